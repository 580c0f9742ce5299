#pragma once

#include <juce_core/juce_core.h>

class CChangeBroadcaster;

// Receiver of the console's text-message notification. Always called on the message thread.
// A listener must remove itself from every broadcaster before it is destroyed.
class CChangeListener
{
public:
    virtual ~CChangeListener() = default;
    virtual void changeMessage (CChangeBroadcaster* source, const juce::String message) = 0;
};
