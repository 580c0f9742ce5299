#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Hands the window events that wait in Xlib's own queue to the windows. JUCE reads X events only when the
// display's connection becomes readable; an X call made on the message thread (a round trip, or the search
// for a paint's completion event at each frame) may already have moved a key press from the connection into
// Xlib's queue, and on a still window nothing would read it until some other X event arrives. A glance at
// the queue a few times a second delivers it.
class CXEventQueueDrain : private juce::Timer
{
public:
    CXEventQueueDrain();
    ~CXEventQueueDrain() override;

    // Delivers whatever waits in the queue now; true if anything waited.
    static bool deliverQueuedEvents();

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CXEventQueueDrain)
};
