#pragma once

#include "CChangeBroadcaster.h"
#include "CChangeListener.h"

#include <juce_events/juce_events.h>

#include <vector>

// A listener that keeps every message it is handed, with its sender and whether it arrived on the
// message thread.
class MessageRecorder : public CChangeListener
{
public:
    struct Received
    {
        CChangeBroadcaster* source;
        juce::String message;
        bool onMessageThread;
    };

    void changeMessage (CChangeBroadcaster* source, const juce::String message) override
    {
        received.push_back ({ source, message, juce::MessageManager::existsAndIsCurrentThread() });
    }

    juce::StringArray messages() const
    {
        juce::StringArray words;
        for (const auto& r : received)
            words.add (r.message);
        return words;
    }

    int count() const { return (int) received.size(); }
    void clear() { received.clear(); }

    std::vector<Received> received;
};
