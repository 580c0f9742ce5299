#pragma once

#include "CSACNPacket.h"
#include "CUDPDMXInterface.h"

#include <atomic>
#include <optional>

// sACN (E1.31) output: every universe handed over goes as a data packet to its own multicast group. Bound to
// an adapter, the multicast leaves through that adapter; unbound, the system's routes decide.
class CSACNInterface : public CUDPDMXInterface
{
public:
    static constexpr int port = 5568;
    static constexpr int defaultPriority = 100;
    static constexpr int maxPriority = 200;

    CSACNInterface();

    // Closes, then binds port 5568 on the adapter's address (empty: all local addresses). Returns whether
    // the interface is now connected; on failure getLastError says why.
    bool bind (const juce::String& adapterAddress);

    // Applies to the next packet of every universe.
    juce::uint8 getPriority() const { return priority.load(); }
    void setPriority (juce::uint8 newPriority) { priority.store (newPriority); }

    // The multicast group of a universe index 0..7: 239.255.0.(index + 1).
    static juce::String getGroupAddress (int universeIndex);

    bool send (const juce::uint8* block, int universeIndex) override;
    bool fromJSON (juce::var settings) override;
    void toJSON (juce::DynamicObject* settings) override;

    // The "sACN" section of a project's settings, as read, the priority already clamped into 0..200;
    // nothing when there is no such section.
    struct Settings
    {
        bool enabled = false;
        juce::uint8 priority = (juce::uint8) defaultPriority;
        juce::String address;
    };
    static std::optional<Settings> readSettings (const juce::var& settings);

private:
    std::atomic<juce::uint8> priority { (juce::uint8) defaultPriority };

    // Touched only by send.
    CSACNPacket packet;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSACNInterface)
};
