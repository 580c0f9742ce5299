/*
 * Holds the shared defaults for the outputs: JSON that loads nothing, the connected flag and the
 * per-universe send times.
 */
#include "CDMXInterface.h"

#include "CEngine.h"

CDMXInterface::CDMXInterface() = default;

CDMXInterface::~CDMXInterface() = default;

bool CDMXInterface::fromJSON (juce::var) { return false; }

void CDMXInterface::toJSON (juce::DynamicObject*) {}

void CDMXInterface::setConnected (bool isNowConnected)
{
    // exchange hands back the previous flag, so an unchanged state returns at once; only a change
    // to connected marks the engine dirty.
    if (connected.exchange (isNowConnected) == isNowConnected)
        return;

    if (isNowConnected)
        CEngine::getInstance()->markDirty();
}

juce::int64 CDMXInterface::getLastSendTime (int universeIndex) const
{
    // A universe never recorded reads as the map's default, 0.
    const juce::ScopedLock sl (lastSendTimes.getLock());
    return lastSendTimes[universeIndex];
}

void CDMXInterface::setLastSendTime (int universeIndex, juce::int64 timeMs)
{
    const juce::ScopedLock sl (lastSendTimes.getLock());
    lastSendTimes.set (universeIndex, timeMs);
}
