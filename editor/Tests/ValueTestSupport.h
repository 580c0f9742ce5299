#pragma once

#include "CCueList.h"
#include "CEngine.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace ValueTestSupport
{
// A fresh engine per test with its timer stopped: the tests drive the clock themselves.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh engine: a test of another kind run earlier in the same process may have left one behind.
        CEngine::deleteInstance();
        engine = CEngine::getInstance();
        engine->stopTimer();
    }

    void TearDown() override { CEngine::deleteInstance(); }

    CEngine* engine = nullptr;
};

inline juce::var parse (const juce::String& json)
{
    juce::var result;
    const auto outcome = juce::JSON::parse (json, result);
    EXPECT_TRUE (outcome.wasOk()) << outcome.getErrorMessage() << " in " << json;
    return result;
}

// A profile value with the given footprint and parameter entries (a JSON array text).
inline juce::var profileJSON (int footprint, const juce::String& parameters, const juce::String& extra = {})
{
    return parse ("{\"cookie\": \"tavlodmx-profile\", \"version\": \"3.0\", \"brand\": \"Acme\", \"model\": \"Par\", "
                  "\"footprint\": " + juce::String (footprint) + ", \"parameters\": " + parameters
                  + (extra.isEmpty() ? juce::String() : ", " + extra) + "}");
}

// Records the progress reports that changes send to their cue list.
class RecordingCueList : public CCueList
{
public:
    using CCueList::CCueList;

    void setCueProgress (int cueID, float progress) override { reports.emplace_back (cueID, progress); }

    std::vector<std::pair<int, float>> reports;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (RecordingCueList)
};
} // namespace ValueTestSupport
