// Reading a project whose text holds one object of many members: the time must grow with the number of
// members, not with its square, or opening such a file freezes the console.
#include "CJSONText.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
std::string projectWithOneLargeObject (int members)
{
    std::string text = "{\"cookie\": \"tavlodmx\", \"version\": 197382, \"notes\": {";
    for (int i = 0; i < members; ++i)
        text += (i > 0 ? ", \"k" : "\"k") + std::to_string (i) + "\": 0";
    return text + "}}";
}
} // namespace

static void BM_JSONReadObjectOfManyMembers (benchmark::State& state)
{
    const auto members = (int) state.range (0);
    const auto text = projectWithOneLargeObject (members);
    for (auto _ : state)
    {
        // Each read adds its names anew, as when a file is first opened: the names an earlier read left in
        // JUCE's string pool go first.
        state.PauseTiming();
        juce::StringPool::getGlobalPool().garbageCollect();
        state.ResumeTiming();
        juce::var project;
        const auto result = CJSONText::parse (text.data(), text.size(), project);
        if (result.failed() || project["notes"].getDynamicObject()->getProperties().size() != members)
            state.SkipWithError ("the text was not read whole");
        benchmark::DoNotOptimize (project);
    }
    state.counters["bytes"] = (double) text.size();
}
BENCHMARK (BM_JSONReadObjectOfManyMembers)->Arg (10000)->Arg (100000)->Arg (300000)->Unit (benchmark::kMillisecond)->Iterations (3);
