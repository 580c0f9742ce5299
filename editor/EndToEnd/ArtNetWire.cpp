#include "ArtNetWire.h"

void ArtNetWire::hear()
{
    const auto end = juce::Time::getMillisecondCounter() + 150;
    while (juce::Time::getMillisecondCounter() < end)
    {
        auto packet = listener.receive (50);
        if (packet.universe() == 0 || packet.universe() == 1)
            universes[packet.universe()] = packet.bytes;
    }
}

bool ArtNetWire::hearUntil (const std::function<bool (const ArtNetWire&)>& holds, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    for (;;)
    {
        hear();
        if (hasHeard() && holds (*this))
            return true;
        if (juce::Time::getMillisecondCounter() > end)
            return false;
    }
}

bool ArtNetWire::hearEachUntil (const std::function<bool (const ArtNetTestListener::Packet&)>& enough, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (juce::Time::getMillisecondCounter() < end)
    {
        auto packet = listener.receive (50);
        if (packet.universe() != 0 && packet.universe() != 1)
            continue;
        universes[packet.universe()] = packet.bytes;
        if (enough (packet))
            return true;
    }
    return false;
}

int ArtNetWire::channel (int universe, int c) const
{
    if (universe < 0 || universe > 1)
        return -1;
    return ArtNetTestListener::Packet { universes[universe] }.channel (c);
}

std::vector<int> ArtNetWire::dimmers() const
{
    std::vector<int> levels;
    for (int c = 1; c <= 12; ++c)
        levels.push_back (channel (0, c));
    return levels;
}

std::vector<int> ArtNetWire::spotDimmers() const
{
    std::vector<int> levels;
    for (int spot = 0; spot < 6; ++spot)
        levels.push_back (channel (1, spot * 16 + 6));
    return levels;
}

bool ArtNetWire::allDimmersAre (int level) const
{
    for (const auto d : dimmers())
        if (d != level)
            return false;
    return true;
}

bool ArtNetWire::staysQuiet (int quietMs)
{
    // On a busy machine a packet sent just before the sender ended may reach the socket a moment later: it
    // is dropped as what already arrived, and the quiet is looked for again. A sender still running sends
    // again within the time, every time.
    for (int look = 0; look < 3; ++look)
    {
        listener.collect();
        if (listener.receive (quietMs).bytes.empty())
            return true;
    }
    return false;
}
