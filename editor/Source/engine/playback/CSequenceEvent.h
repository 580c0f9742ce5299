#pragma once

#include <juce_core/juce_core.h>

// One executer action on a sequence's timeline: a button press or release, or a fader move, possibly a
// recorded one that is replayed value by value.
class CSequenceEvent
{
public:
    struct TimedValue
    {
        double offset; // seconds from the event's time
        float value;
    };

    CSequenceEvent() = default;
    CSequenceEvent (const CSequenceEvent& other);
    virtual ~CSequenceEvent();

    // The offset of the last timed value, or 1 second without any.
    double getDuration() const;

    bool fromJSON (const juce::var& json);
    juce::var toJSON() const;

    // Orders events by time for every sorted event list.
    static int compareElements (const CSequenceEvent* a, const CSequenceEvent* b);

    double time = 0.0;
    float lane = 0.5f;
    int buttonMode = 0;
    int faderMode = 0;
    int executerID = 0;
    // A button event presses at 0 and releases above 0; a fader event holds the fader value, the final
    // one of a recorded move.
    float argument = 0.0f;
    juce::Array<TimedValue> timedValues;
    // The timed value applied last during the current replay.
    int lastApplied = -1;

    // "0.00,0.500 0.37,0.612": pairs of offset and value, as the file stores them.
    juce::String getTimedValuesText() const;
    void setTimedValuesFromText (const juce::String& text);

private:
    CSequenceEvent& operator= (const CSequenceEvent&) = delete;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CSequenceEvent)
    JUCE_LEAK_DETECTOR (CSequenceEvent)
};
