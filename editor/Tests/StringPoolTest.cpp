// JUCE's string pool, as patched to find its strings through a hash index: every form of one text gives the
// one pooled string (an Identifier compares by that string's address), and the pool stays right across its
// garbage collection and across a pool that takes the place of a destroyed one.
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{
const char* addressOf (const juce::String& pooled) { return pooled.getCharPointer().getAddress(); }

// The text in each of the four forms the pool takes.
juce::StringArray pooledForms (juce::StringPool& pool, const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    const juce::String::CharPointerType start (bytes);
    juce::StringArray forms;
    forms.add (pool.getPooledString (text));
    forms.add (pool.getPooledString (juce::String (text.toStdString())));
    forms.add (pool.getPooledString (bytes));
    forms.add (pool.getPooledString (juce::StringRef (text)));
    forms.add (pool.getPooledString (start, start + (int) text.length()));
    return forms;
}

TEST (StringPool, EveryFormOfATextGivesTheOnePooledString)
{
    juce::StringPool pool;
    const juce::String texts[] = { "a", "b", "ab", "ba", "k1", "k10", juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9"), juce::String::repeatedString ("x", 5000) };
    std::vector<const char*> seen;
    // Many names first, so that the index grows and is built again several times in between.
    for (int i = 0; i < 20000; ++i)
        pool.getPooledString ("name" + juce::String (i));
    for (const auto& text : texts)
    {
        const auto forms = pooledForms (pool, text);
        for (const auto& form : forms)
        {
            EXPECT_EQ (text, form);
            EXPECT_EQ (addressOf (forms[0]), addressOf (form)) << text;
        }
        for (auto* other : seen)
            EXPECT_NE (other, addressOf (forms[0])) << text;
        seen.push_back (addressOf (forms[0]));
    }
    for (int i = 0; i < 20000; i += 997)
        EXPECT_EQ (addressOf (pool.getPooledString ("name" + juce::String (i))), addressOf (pool.getPooledString (juce::String ("name") + juce::String (i))));

    // A range ends at its first 0 byte, as the string made of it does.
    const char withZero[] = { 'a', 'b', 0, 'c' };
    const juce::String::CharPointerType start (withZero);
    EXPECT_EQ (addressOf (pool.getPooledString ("ab")), addressOf (pool.getPooledString (start, start + 4)));
    EXPECT_EQ (addressOf (pool.getPooledString ("a")), addressOf (pool.getPooledString (start, start + 1)));
}

TEST (StringPool, GarbageCollectionKeepsTheStringsStillHeld)
{
    juce::StringPool pool;
    juce::StringArray held;
    for (int i = 0; i < 5000; ++i)
    {
        const auto pooled = pool.getPooledString ("member" + juce::String (i));
        if (i % 3 == 0)
            held.add (pooled);
    }
    pool.garbageCollect();
    for (int i = 0; i < 5000; ++i)
    {
        const auto again = pool.getPooledString ("member" + juce::String (i));
        if (i % 3 == 0)
        {
            EXPECT_EQ (addressOf (held[i / 3]), addressOf (again)) << i;
        }
        else
        {
            // Let go by the pool and pooled anew: one string again for every form.
            EXPECT_EQ (addressOf (again), addressOf (pool.getPooledString (("member" + juce::String (i)).toRawUTF8()))) << i;
        }
    }
}

// A pool made where a destroyed one was starts empty, whatever the other held.
TEST (StringPool, APoolInThePlaceOfADestroyedOneStartsEmpty)
{
    std::optional<juce::StringPool> pool;
    for (int round = 0; round < 3; ++round)
    {
        pool.emplace();
        const auto first = pool->getPooledString ("shared");
        const auto count = first.getReferenceCount();
        EXPECT_EQ (2, count) << "a new string, held by the pool and this caller: round " << round;
        for (int i = 0; i < 100 * (round + 1); ++i)
            pool->getPooledString ("round" + juce::String (round) + "-" + juce::String (i));
        EXPECT_EQ (addressOf (first), addressOf (pool->getPooledString ("shared")));
        pool.reset();
    }
}
} // namespace
