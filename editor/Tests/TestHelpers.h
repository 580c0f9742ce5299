#pragma once

#include "TestDeadline.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <stdlib.h>
#include <string>
#include <memory>
#include <ostream>

// Lets GoogleTest print juce::String in failure messages. Compare with juce::String on both sides:
// a bare string literal against a juce::String is ambiguous for EXPECT_EQ.
namespace juce
{
inline void PrintTo (const String& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo (const StringArray& texts, std::ostream* os)
{
    *os << '{';
    for (int i = 0; i < texts.size(); ++i)
        *os << (i > 0 ? ", \"" : "\"") << texts[i].toStdString() << '"';
    *os << '}';
}
inline void PrintTo (const File& file, std::ostream* os) { *os << file.getFullPathName().toStdString(); }
} // namespace juce

namespace TestHelpers
{
// A fresh, empty folder under the temporary directory. mkdtemp picks and creates the name in one step, so
// tests running side by side in other processes are never handed the same folder.
inline juce::File makeTemporaryFolder (const juce::String& prefix)
{
    const auto base = juce::File::getSpecialLocation (juce::File::tempDirectory);
    base.createDirectory();
    auto pattern = base.getChildFile (prefix + "-XXXXXX").getFullPathName().toStdString();
    if (mkdtemp (pattern.data()) == nullptr)
        return {};
    return juce::File (juce::String (pattern));
}

// Broadcast and multicast leave through the default route: tests that send them run only where every
// address of the machine is a loopback one (a private network namespace).
inline bool onlyLoopbackAddressesHere()
{
    for (const auto& address : juce::IPAddress::getAllAddresses (false))
        if (address.address[0] != 127)
            return false;
    return true;
}

// Pumps the JUCE message loop until the condition holds or the time runs out; returns the condition.
inline bool pumpMessagesUntil (std::function<bool()> condition, int timeoutMs = TestDeadline::hangMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

// Delivers every message posted to the message thread before this call: a marker posted behind them
// arrives last, since the queue is first in, first out.
inline bool deliverPendingMessages (int timeoutMs = TestDeadline::hangMs)
{
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    return pumpMessagesUntil ([delivered] { return *delivered; }, timeoutMs);
}

// Delivers every message already posted to the message thread.
inline void pumpMessages (int forMs = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (forMs);
}
} // namespace TestHelpers
