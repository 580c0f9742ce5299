#pragma once

#include "CDMXInterface.h"

// Art-Net output: ArtDmx packets over UDP.
class CArtNetInterface : public CDMXInterface
{
public:
    CArtNetInterface();
    ~CArtNetInterface() override;

    bool send (const juce::uint8* block, int universeIndex) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CArtNetInterface)
};
