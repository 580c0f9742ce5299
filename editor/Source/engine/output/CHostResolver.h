#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

// Turns a destination name into an IPv4 address on a thread of its own, so that neither the message
// thread nor the render thread waits for a name lookup. A name that does not resolve (the network is not
// up yet, the node is not known yet) is tried again every retryIntervalMs until it does or the name
// changes. The render thread reads the current address without waiting.
class CHostResolver : private juce::Thread
{
public:
    static constexpr int retryIntervalMs = 1000;

    // Looks a name up; true with the address in host byte order. Replaceable for tests.
    using Lookup = std::function<bool (const juce::String& name, juce::uint32& hostOrder)>;

    CHostResolver();
    ~CHostResolver() override;

    // A dotted IPv4 address takes effect at once; any other name has no address until it resolves; an
    // empty name has none.
    void setName (const juce::String& name);

    // The address of the current name, in host byte order; false while it has none. Never waits.
    bool getAddress (juce::uint32& hostOrder) const;

    // Replaces the lookup of every resolver (an empty function restores the system's).
    static void setLookup (Lookup lookup);

    static bool parseIPv4 (const juce::String& text, juce::uint32& hostOrder);

private:
    void run() override;
    static bool lookUp (const juce::String& name, juce::uint32& hostOrder);
    void publish (bool resolved, juce::uint32 hostOrder);

    // Bit 32 set: resolved; the low 32 bits: the address.
    std::atomic<juce::uint64> packed { 0 };

    juce::CriticalSection nameLock;
    juce::String pendingName;
    juce::uint64 generation = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CHostResolver)
};
