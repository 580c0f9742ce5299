#pragma once

#include "CChangeBroadcaster.h"

// The programmer: selection and values that the operator is setting up. The second change broadcaster.
class CProgrammer : public CChangeBroadcaster
{
public:
    CProgrammer() = default;

    // Default fade times of programmer changes and of recorded cues, in seconds.
    float programmerTime = 0.0f;
    float cueTime = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CProgrammer)
};
