#pragma once

#include "ArtNetTestListener.h"

#include <functional>
#include <vector>

// What the console sends to a stand-in node, as the latest channels of the demo show's two universes.
class ArtNetWire
{
public:
    explicit ArtNetWire (const juce::String& nodeAddress) : listener (nodeAddress) {}

    bool isBound() const { return listener.isBound(); }

    // What arrives within 150 ms: a running effect keeps the line busy, so this never waits for quiet.
    void hear();
    // Hears until `holds` is true of what was heard, up to the time; false when it never was.
    bool hearUntil (const std::function<bool (const ArtNetWire&)>& holds, int timeoutMs);
    // Hands every packet of universe 0 or 1 to `enough` as it arrives, until it says enough or the time is
    // out (then false): for what shows on the wire for one frame only.
    bool hearEachUntil (const std::function<bool (const ArtNetTestListener::Packet&)>& enough, int timeoutMs);
    bool hasHeard() const { return ! universes[0].empty(); }
    // Drops what already arrived, then true when nothing more comes within quietMs (for a sender that ended;
    // a packet that was still on its way when it ended is dropped too).
    bool staysQuiet (int quietMs);

    // Universe 0 or 1 as last heard, its Art-Net packet whole.
    const std::vector<juce::uint8>& getUniverse (int universe) const { return universes[universe == 1 ? 1 : 0]; }
    // Channel 1..512 of universe 0 or 1 as last heard; -1 when none was.
    int channel (int universe, int c) const;
    // The demo show's twelve dimmers: universe 1, channels 1 to 12 (the pars' colour chase runs beside them).
    std::vector<int> dimmers() const;
    bool allDimmersAre (int level) const;
    // The dimmers of the demo show's six spots: universe 2, the sixth of each spot's 16 channels.
    std::vector<int> spotDimmers() const;

private:
    ArtNetTestListener listener;
    std::vector<juce::uint8> universes[2];
};
