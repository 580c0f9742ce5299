#include "CEngine.h"
#include "CJSONText.h"

#include <benchmark/benchmark.h>

// Opening a rig of one-channel fixtures, 1,000 to 16,000 of them (beyond 4,096 they overlap and conflict):
// the project is parsed and read into an emptied engine, as the loader does, while the output is held.
namespace
{
juce::String rigText (int numFixtures)
{
    juce::MemoryOutputStream text;
    text << ("{\"profiles\": {\"1\": {\"cookie\": \"tavlodmx-profile\", \"version\": \"3.0\", \"footprint\": 1, "
                       "\"parameters\": [{\"type\": \"dimmer.dimmer\", \"channel\": 1, \"default\": 1}]}}, \"fixtures\": {");
    for (int i = 0; i < numFixtures; ++i)
        text << (i > 0 ? ", " : "") << "\"" << (i + 1) << "\": {\"profile\": 1, \"universe\": " << 1 + (i / 512) % 8
             << ", \"address\": " << 1 + i % 512 << "}";
    text << "}}";
    return text.toString();
}
} // namespace

static void BM_ProjectLoadFixtures (benchmark::State& state)
{
    auto* engine = CEngine::getInstance();
    engine->stopTimer();
    const auto text = rigText ((int) state.range (0));
    for (auto _ : state)
    {
        juce::var project;
        CJSONText::parse (text, project);
        engine->clearAll();
        engine->fromJSON (project);
    }
    engine->clearAll();
}
BENCHMARK (BM_ProjectLoadFixtures)->Arg (1000)->Arg (4000)->Arg (16000)->Unit (benchmark::kMillisecond)->Iterations (3);
