#include "CDMXInterface.h"

#include "CEngine.h"

CDMXInterface::CDMXInterface() = default;

CDMXInterface::~CDMXInterface() = default;

bool CDMXInterface::fromJSON (juce::var) { return false; }

void CDMXInterface::toJSON (juce::DynamicObject*) {}

void CDMXInterface::setEnabled (bool shouldBeEnabled)
{
    if (enabled.exchange (shouldBeEnabled) != shouldBeEnabled && shouldBeEnabled)
        refreshRequested.store (true);
}

void CDMXInterface::setConnected (bool isNowConnected)
{
    if (connected.exchange (isNowConnected) == isNowConnected)
        return;

    if (isNowConnected)
    {
        refreshRequested.store (true);
        CEngine::getInstance()->markDirty();
    }
}

juce::int64 CDMXInterface::getLastSendTime (int universeIndex) const
{
    if (! juce::isPositiveAndBelow (universeIndex, numUniverses))
        return 0;
    return lastSendTimes[universeIndex].load();
}

void CDMXInterface::recordSend (int universeIndex)
{
    if (juce::isPositiveAndBelow (universeIndex, numUniverses))
        lastSendTimes[universeIndex].store (sendClockMs.load());
}
