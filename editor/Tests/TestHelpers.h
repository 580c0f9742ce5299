#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <ostream>

// Lets GoogleTest print juce::String in failure messages. Compare with juce::String on both sides:
// a bare string literal against a juce::String is ambiguous for EXPECT_EQ.
namespace juce
{
inline void PrintTo (const String& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
} // namespace juce

namespace TestHelpers
{
// Pumps the JUCE message loop until the condition holds or the time runs out; returns the condition.
inline bool pumpMessagesUntil (std::function<bool()> condition, int timeoutMs = 2000)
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

// Delivers every message already posted to the message thread.
inline void pumpMessages (int forMs = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (forMs);
}
} // namespace TestHelpers
