#include "BenchProfile.h"
#include "CCue.h"
#include "CCueList.h"
#include "CEngine.h"
#include "CFixture.h"
#include "CProgrammer.h"

#include <benchmark/benchmark.h>

#include <memory>

// Keys the operator presses live on a large selection. "of_period" is the wall time of one operation as a
// fraction of the 25 ms render period.

namespace
{
constexpr int numSelected = 500;
constexpr juce::int64 startMs = 1000000;

// 16 parameters of one channel each.
const char* const parameterTypes[] = { "dimmer.dimmer", "pos.pan", "pos.tilt", "color.red", "color.green",
                                       "color.blue", "color.white", "color.amber", "focus.zoom", "focus.focus",
                                       "gobo.gobo1", "beam.iris", "beam.frost", "beam.prism", "control.control",
                                       "dimmer.strobe" };
constexpr int numParameters = (int) (sizeof (parameterTypes) / sizeof (parameterTypes[0]));

// A fresh engine (timer stopped) with 500 fixtures of 16 parameters, all of them selected. Fixtures past
// the 4096 channels of the image share channels with earlier ones; the programmer does not care.
CEngine* buildSelection()
{
    return BenchProfile::freshEngineWithSelection (parameterTypes, numParameters, numSelected);
}

void report (benchmark::State& state, double seconds, int itemsPerIteration = numSelected)
{
    state.SetItemsProcessed (state.iterations() * itemsPerIteration);
    state.counters["fixtures"] = numSelected;
    if (state.iterations() > 0)
        state.counters["of_period"] = seconds / (double) state.iterations() / (CEngine::renderPeriodMs / 1000.0);
}

// One value on every selected fixture. A render tick between the presses (not timed) drops the values
// they overtake, as the running engine does.
void runPresses (benchmark::State& state, int fanMode)
{
    auto* engine = buildSelection();
    auto& programmer = engine->getProgrammer();
    juce::int64 now = startMs;
    float level = 0.0f;
    double seconds = 0.0;

    for (auto _ : state)
    {
        programmer.setFanMode (fanMode);
        level = level >= 1.0f ? 0.0f : level + 0.01f;

        const auto started = juce::Time::getHighResolutionTicks();
        programmer.setValue (level, "dimmer.dimmer");
        seconds += juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started);

        state.PauseTiming();
        engine->tick (now += CEngine::renderPeriodMs);
        state.ResumeTiming();
    }

    report (state, seconds);
    CEngine::deleteInstance();
}

void BM_ProgrammerSetValueOn500Fixtures (benchmark::State& state) { runPresses (state, 0); }
BENCHMARK (BM_ProgrammerSetValueOn500Fixtures)->Unit (benchmark::kMicrosecond);

// The same with a fan across the selection.
void BM_ProgrammerFanValueOn500Fixtures (benchmark::State& state) { runPresses (state, 2); }
BENCHMARK (BM_ProgrammerFanValueOn500Fixtures)->Unit (benchmark::kMicrosecond);
// Every parameter of every selected fixture holds a programmer value.
CEngine* buildFullProgrammer()
{
    auto* engine = buildSelection();
    float level = 0.1f;
    for (auto* type : parameterTypes)
    {
        engine->getProgrammer().setValue (level, type);
        level += 0.05f;
    }
    engine->tick (startMs);
    return engine;
}

// Recording 500 fixtures x 16 parameters into a new cue ("Insert new cue" on the main executer's list).
// The cue is deleted again between the presses (not timed).
void BM_ProgrammerRecordCueOf500FixturesBy16Parameters (benchmark::State& state)
{
    auto* engine = buildFullProgrammer();
    engine->addCueList (new CCueList (1));
    engine->getMainExecuter()->setCueList (1);
    auto list = engine->getCueList (1);
    auto& programmer = engine->getProgrammer();
    double seconds = 0.0;

    for (auto _ : state)
    {
        const auto started = juce::Time::getHighResolutionTicks();
        const bool added = programmer.addCue();
        seconds += juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started);

        state.PauseTiming();
        if (! added || list->getNumCues() != 1)
            state.SkipWithError ("no cue was recorded");
        else if (list->getCue (0)->getData().getFixtureIDs().size() != numSelected)
            state.SkipWithError ("the cue misses fixtures");
        list->deleteCue (list->getCue (0)->getID());
        state.ResumeTiming();
    }

    report (state, seconds, numSelected * numParameters);
    CEngine::deleteInstance();
}
BENCHMARK (BM_ProgrammerRecordCueOf500FixturesBy16Parameters)->Unit (benchmark::kMillisecond);

// Recording the same programmer again into an existing cue ("Update current cue" records into it).
void BM_ProgrammerRecordAgainIntoACue (benchmark::State& state)
{
    buildFullProgrammer();
    auto cue = std::make_unique<CCue> (65536, 1);
    double seconds = 0.0;

    for (auto _ : state)
    {
        const auto started = juce::Time::getHighResolutionTicks();
        cue->update();
        seconds += juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started);
    }

    report (state, seconds, numSelected * numParameters);
    cue.reset();
    CEngine::deleteInstance();
}
BENCHMARK (BM_ProgrammerRecordAgainIntoACue)->Unit (benchmark::kMillisecond);
} // namespace
