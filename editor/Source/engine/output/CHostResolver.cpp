/*
 * Resolves a destination text to an IPv4 address that the render thread reads without a lock,
 * because the address and a resolved flag are packed into one atomic 64-bit value. Numeric text is
 * published at once by setName; a name is handed to a low-priority thread that looks it up and
 * retries until it resolves or is replaced. A generation counter, raised under nameLock by each
 * setName, keeps a lookup of an older name from publishing. setLookup replaces the system lookup
 * for every resolver.
 */
#include "CHostResolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace
{
constexpr juce::uint64 resolvedBit = (juce::uint64) 1 << 32;

juce::CriticalSection& lookupLock()
{
    static juce::CriticalSection lock;
    return lock;
}

CHostResolver::Lookup& replacedLookup()
{
    static CHostResolver::Lookup lookup;
    return lookup;
}

bool systemLookup (const juce::String& name, juce::uint32& hostOrder)
{
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo (name.toRawUTF8(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;

    // The first IPv4 result is used, converted from network to host byte order.
    hostOrder = ntohl (reinterpret_cast<const sockaddr_in*> (found->ai_addr)->sin_addr.s_addr);
    freeaddrinfo (found);
    return true;
}
} // namespace

CHostResolver::CHostResolver() : juce::Thread ("Art-Net name resolver") {}

CHostResolver::~CHostResolver()
{
    // notify wakes a run loop that is waiting for a name or a retry, so it sees the exit request
    // at once.
    signalThreadShouldExit();
    notify();
    // A lookup in progress cannot be interrupted; the system's resolver gives up within its own timeout.
    stopThread (10000);
}

bool CHostResolver::parseIPv4 (const juce::String& text, juce::uint32& hostOrder)
{
    in_addr address {};
    if (inet_pton (AF_INET, text.toRawUTF8(), &address) != 1)
        return false;
    hostOrder = ntohl (address.s_addr);
    return true;
}

void CHostResolver::setLookup (Lookup lookup)
{
    const juce::ScopedLock sl (lookupLock());
    replacedLookup() = std::move (lookup);
}

bool CHostResolver::lookUp (const juce::String& name, juce::uint32& hostOrder)
{
    Lookup lookup;
    {
        const juce::ScopedLock sl (lookupLock());
        // Copied under the lock and called outside it, so a slow lookup does not hold up
        // setLookup.
        lookup = replacedLookup();
    }
    // An empty replacement means the system's resolver is used.
    return lookup ? lookup (name, hostOrder) : systemLookup (name, hostOrder);
}

void CHostResolver::publish (bool resolved, juce::uint32 hostOrder)
{
    packed.store (resolved ? (resolvedBit | hostOrder) : 0);
}

void CHostResolver::setName (const juce::String& name)
{
    juce::uint32 address = 0;
    const bool numeric = parseIPv4 (name, address);
    {
        const juce::ScopedLock sl (nameLock);
        ++generation;
        // A numeric name leaves nothing pending; an empty name also publishes an unresolved
        // address.
        pendingName = numeric ? juce::String() : name;
        // Published under the lock, so that a lookup of the previous name can no longer overwrite it.
        publish (numeric, address);
    }

    if (! numeric && name.isNotEmpty())
    {
        // The thread is started on the first name that needs a lookup.
        if (! isThreadRunning())
            startThread (juce::Thread::Priority::low);
        notify();
    }
}

bool CHostResolver::getAddress (juce::uint32& hostOrder) const
{
    const auto value = packed.load();
    if ((value & resolvedBit) == 0)
        return false;
    hostOrder = (juce::uint32) (value & 0xffffffffu);
    return true;
}

void CHostResolver::run()
{
    while (! threadShouldExit())
    {
        juce::String name;
        juce::uint64 nameGeneration = 0;
        {
            const juce::ScopedLock sl (nameLock);
            name = pendingName;
            nameGeneration = generation;
        }

        // Nothing pending: sleep until setName notifies.
        if (name.isEmpty())
        {
            wait (-1);
            continue;
        }

        juce::uint32 address = 0;
        const bool resolved = lookUp (name, address);
        {
            const juce::ScopedLock sl (nameLock);
            // A result for a replaced name is dropped, and the loop takes up the newer name.
            if (nameGeneration != generation)
                continue; // renamed meanwhile: look the new name up
            if (resolved)
            {
                publish (true, address);
                // Clearing the pending name sends the thread back to sleep until the next setName.
                pendingName.clear();
                continue;
            }
        }

        // A failed lookup is tried again after retryIntervalMs, or sooner when setName notifies.
        wait (retryIntervalMs);
    }
}
