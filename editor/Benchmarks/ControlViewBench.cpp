#include "BenchProfile.h"
#include "CControlView.h"
#include "CEngine.h"
#include "CFixture.h"

#include <benchmark/benchmark.h>

// The control pages on the message thread: rebuilt on every "selection" with 500 fixtures selected, and
// every knob of a page refreshed on every "dmxOutput" (up to one per 25 ms render). "of_period" is the time
// of one rebuild or refresh as a fraction of the 25 ms render period.

namespace
{
constexpr int numSelected = 500;

const char* const parameterTypes[] = { "dimmer.dimmer", "pos.pan", "pos.tilt", "color.red", "color.green",
                                       "color.blue", "color.white", "color.amber", "focus.zoom", "focus.focus",
                                       "gobo.gobo1", "beam.iris", "beam.frost", "beam.prism1", "control.reset",
                                       "dimmer.strobe" };
constexpr int numParameters = (int) (sizeof (parameterTypes) / sizeof (parameterTypes[0]));

CEngine* buildSelection()
{
    auto* engine = BenchProfile::freshEngineWithSelection (parameterTypes, numParameters, numSelected);
    // Programmer values on every parameter, so the knobs show the programmer's colour.
    for (int i = 0; i < numParameters; ++i)
        engine->getProgrammer().setValue (0.5f, parameterTypes[i]);
    engine->tick (1000000);
    return engine;
}

std::unique_ptr<CControlView> makePage (int page)
{
    // Page 0 is the shell's list page; others are categories.
    if (page == 0)
        return std::make_unique<CControlView> (juce::StringArray { "dimmer.dimmer", "pos.pan", "pos.tilt", "focus.zoom",
                                                                   "focus.focus", "beam.frost", "color.color1" });
    return std::make_unique<CControlView> (page);
}

void report (benchmark::State& state, double seconds)
{
    if (state.iterations() > 0)
        state.counters["of_period"] = seconds / (double) state.iterations() / (CEngine::renderPeriodMs / 1000.0);
}

void BM_ControlPageRebuildOnSelection (benchmark::State& state)
{
    buildSelection();
    auto page = makePage ((int) state.range (0));
    page->setBounds (0, 0, 1600, 170);
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto started = juce::Time::getHighResolutionTicks();
        page->changeMessage (nullptr, "selection");
        seconds += juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started);
    }
    state.counters["views"] = page->getNumParameterViews();
    state.counters["fixtures"] = numSelected;
    report (state, seconds);
    page.reset();
    CEngine::deleteInstance();
}
BENCHMARK (BM_ControlPageRebuildOnSelection)->Arg (0)->Arg (1)->Arg (3)->Unit (benchmark::kMillisecond);

// Every other refresh finds a new value (set and rendered outside the timing), as while a fader moves.
void BM_ControlPageRefreshOnOutput (benchmark::State& state)
{
    auto* engine = buildSelection();
    auto page = makePage ((int) state.range (0));
    page->setBounds (0, 0, 1600, 170);
    double seconds = 0.0;
    juce::int64 now = 2000000;
    int step = 0;
    for (auto _ : state)
    {
        if ((++step & 1) == 0)
        {
            state.PauseTiming();
            engine->getProgrammer().setValue ((float) (step % 100) / 100.0f, "dimmer.dimmer");
            engine->tick (now += CEngine::renderPeriodMs);
            state.ResumeTiming();
        }
        const auto started = juce::Time::getHighResolutionTicks();
        page->changeMessage (engine, "dmxOutput");
        seconds += juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started);
    }
    state.counters["views"] = page->getNumParameterViews();
    report (state, seconds);
    page.reset();
    CEngine::deleteInstance();
}
// The untimed render between refreshes costs far more than the refresh: a fixed count keeps the run to seconds.
BENCHMARK (BM_ControlPageRefreshOnOutput)->Arg (0)->Arg (1)->Arg (3)->Unit (benchmark::kMicrosecond)->Iterations (2000);
} // namespace
