/*
 * Holds the state every DMX output shares across threads: the enabled and connected flags, a
 * one-shot refresh request, the tick's send clock, per-universe last-send times and the last send
 * error. whyNotSending turns that state into a short reason for the settings pages.
 */
#include "CDMXInterface.h"

#include "CEngine.h"

#include <cstring>

CDMXInterface::CDMXInterface() = default;

CDMXInterface::~CDMXInterface() = default;

bool CDMXInterface::fromJSON (juce::var) { return false; }

void CDMXInterface::toJSON (juce::DynamicObject*) {}

void CDMXInterface::setEnabled (bool shouldBeEnabled)
{
    // Only a change from disabled to enabled requests a refresh; enabling twice, or disabling,
    // does not.
    if (enabled.exchange (shouldBeEnabled) != shouldBeEnabled && shouldBeEnabled)
        refreshRequested.store (true);
}

void CDMXInterface::setConnected (bool isNowConnected)
{
    // exchange makes a repeat of the current state a no-op, so only a real connect requests a
    // refresh and marks the engine dirty.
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

void CDMXInterface::recordSendResult (int errorNumber)
{
    // Read first: the render thread writes this for every packet, and a store would dirty the line each time.
    if (lastSendError.load (std::memory_order_relaxed) != errorNumber)
        lastSendError.store (errorNumber, std::memory_order_relaxed);
}

juce::String CDMXInterface::whyNotSending() const
{
    // Reasons are checked in order: disabled, then connection, then configuration, and only then
    // the last send's error, so a missing destination hides an older failure.
    if (! isEnabled())
        return "disabled";
    if (! isConnected())
        return whyNotConnected();
    if (const auto missing = whatIsMissing(); missing.isNotEmpty())
        return missing;
    // The system's text for the error number, lowercased to match the other reasons.
    if (const auto error = lastSendError.load(); error != 0)
        return juce::String (std::strerror (error)).toLowerCase();
    return {};
}
