/*
 * Declares the sACN output as a DMX interface that overrides send, which takes one block and a
 * universe index.
 */
#pragma once

#include "CDMXInterface.h"

// sACN (E1.31) output over UDP multicast.
class CSACNInterface : public CDMXInterface
{
public:
    CSACNInterface();
    ~CSACNInterface() override;

    bool send (const juce::uint8* block, int universeIndex) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSACNInterface)
};
