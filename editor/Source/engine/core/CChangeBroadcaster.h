#pragma once

#include "CChangeListener.h"

#include <juce_events/juce_events.h>

// Sends short text messages to its listeners. Every send posts one message per listener to the message
// thread; nothing is merged. A message is dropped at delivery when its sender has been destroyed or its
// listener has left the set in the meantime.
class CChangeBroadcaster
{
public:
    CChangeBroadcaster();
    virtual ~CChangeBroadcaster();

    void addListener (CChangeListener* listener);
    void removeListener (CChangeListener* listener);
    void removeAllListeners();

    // May be called from any thread.
    void sendChangeMessage (const juce::String message);
    void sendChangeMessage (const juce::String message, CChangeListener* except);

    class VChangeMessage : public juce::MessageManager::MessageBase
    {
    public:
        VChangeMessage (CChangeBroadcaster* source, const juce::String& message, CChangeListener* target);
        void messageCallback() override;

    private:
        juce::WeakReference<CChangeBroadcaster> source;
        juce::String message;
        CChangeListener* target;
    };

private:
    bool hasListener (CChangeListener* listener) const;

    // Listener membership changes only on the message thread; the lock keeps a send from another
    // thread from walking the set while it changes.
    juce::SortedSet<CChangeListener*> listeners;
    juce::CriticalSection lock;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CChangeBroadcaster)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CChangeBroadcaster)
};
