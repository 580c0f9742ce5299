#pragma once

#include "CDMXInterface.h"

// Serial DMX output to a USB DMX interface.
class CSerialDMXInterface : public CDMXInterface
{
public:
    CSerialDMXInterface();
    ~CSerialDMXInterface() override;

    bool send (const juce::uint8* block, int universeIndex) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSerialDMXInterface)
};
