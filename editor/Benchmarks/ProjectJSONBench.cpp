#include "LargeShow.h"
#include "CJSONText.h"

#include <benchmark/benchmark.h>

// Saving and opening a large show: 8 full universes of 16-channel fixtures, 100 cue lists of 20 cues that
// each set the dimmer of every fixture, and 50 effects. Save is toJSON plus writing the text; open is
// parsing the text plus fromJSON into an emptied engine.

namespace
{
using LargeShow::loadedEngine;

juce::String saveText (CEngine& engine)
{
    auto* project = new juce::DynamicObject();
    const juce::var keep (project);
    engine.toJSON (project, false);
    return juce::JSON::toString (keep);
}
} // namespace

static void BM_ProjectSaveLargeShow (benchmark::State& state)
{
    auto& engine = loadedEngine();
    for (auto _ : state)
        benchmark::DoNotOptimize (saveText (engine).length());
}
BENCHMARK (BM_ProjectSaveLargeShow)->Unit (benchmark::kMillisecond)->Iterations (3);

static void BM_ProjectOpenLargeShow (benchmark::State& state)
{
    auto& engine = loadedEngine();
    const auto text = saveText (engine);
    for (auto _ : state)
    {
        juce::var project;
        CJSONText::parse (text, project);
        engine.clearAll();
        engine.fromJSON (project);
    }
}
BENCHMARK (BM_ProjectOpenLargeShow)->Unit (benchmark::kMillisecond)->Iterations (3);
