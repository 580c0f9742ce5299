#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <string>

// Loopback addresses of a test's own, so that tests run side by side (ctest -j) and beside other programs
// never share an address and port. All of 127.0.0.0/8 is loopback. A suite takes a block (the second
// byte, 1..19 here); each of its tests takes the third byte from its position in the suite, which is the
// same in every process that runs it.
namespace TestAddresses
{
// The position among the suite's test names in sorted order. Not the run order: --gtest_shuffle runs a
// suite in another order in every process, and two processes would hand one position to two tests.
inline int positionOfCurrentTest()
{
    const auto* unitTest = ::testing::UnitTest::GetInstance();
    const auto* info = unitTest->current_test_info();
    const auto* suite = unitTest->current_test_suite();
    if (info == nullptr || suite == nullptr)
        return 0;
    const std::string name = info->name();
    int position = 0;
    for (int i = 0; i < suite->total_test_count(); ++i)
        if (suite->GetTestInfo (i)->name() < name)
            ++position;
    return position;
}

inline juce::String address (int block, int host)
{
    return "127." + juce::String (block) + "." + juce::String (positionOfCurrentTest() + 1) + "." + juce::String (host);
}

// The console's side (.1) and the side of a stand-in node (.2).
inline juce::String console (int block) { return address (block, 1); }
inline juce::String node (int block) { return address (block, 2); }
} // namespace TestAddresses
