/*
 * Each send posts one message per listener, and at delivery the message checks again that its
 * sender still exists and still holds that listener before it calls it, so late messages are
 * simply dropped.
 */
#include "CChangeBroadcaster.h"

CChangeBroadcaster::CChangeBroadcaster()
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() != nullptr);
}

CChangeBroadcaster::~CChangeBroadcaster()
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() != nullptr);
    // Messages still queued from this broadcaster find their weak reference null and are dropped.
    masterReference.clear();
}

void CChangeBroadcaster::addListener (CChangeListener* listener)
{
    // Null is refused, so a null except in sendChangeMessage never matches a listener and skips
    // nobody.
    if (listener == nullptr)
        return;

    const juce::ScopedLock sl (lock);
    listeners.add (listener);
}

void CChangeBroadcaster::removeListener (CChangeListener* listener)
{
    const juce::ScopedLock sl (lock);
    listeners.removeValue (listener);
}

void CChangeBroadcaster::removeAllListeners()
{
    const juce::ScopedLock sl (lock);
    listeners.clear();
}

void CChangeBroadcaster::sendChangeMessage (const juce::String message)
{
    sendChangeMessage (message, nullptr);
}

void CChangeBroadcaster::sendChangeMessage (const juce::String message, CChangeListener* except)
{
    const juce::ScopedLock sl (lock);

    for (int i = listeners.size(); --i >= 0;)
    {
        auto* listener = listeners.getUnchecked (i);
        // The lock is held while posting, so the walk sees a fixed set even when another thread
        // adds or removes a listener.
        if (listener != except)
            (new VChangeMessage (this, message, listener))->post();
    }
}

bool CChangeBroadcaster::hasListener (CChangeListener* listener) const
{
    const juce::ScopedLock sl (lock);
    return listeners.contains (listener);
}

CChangeBroadcaster::VChangeMessage::VChangeMessage (CChangeBroadcaster* sourceToUse, const juce::String& text,
                                                    CChangeListener* targetToUse)
    : source (sourceToUse), message (text), target (targetToUse)
{
}

void CChangeBroadcaster::VChangeMessage::messageCallback()
{
    auto* sender = source.get();
    // hasListener takes the sender's lock, so a listener removed after the post but before
    // delivery is never called.
    if (sender != nullptr && sender->hasListener (target))
        target->changeMessage (sender, message);
}
