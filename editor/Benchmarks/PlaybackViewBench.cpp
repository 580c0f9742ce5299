#include "CDMXView.h"
#include "CGroupView.h"
#include "RenderRig.h"

#include <benchmark/benchmark.h>

// What the largest object grid (256 groups, every slot filled) and the DMX monitor cost the message
// thread per refresh. The monitor refreshes at most five times a second; "of_period" is its time per
// refresh as a share of the 25 ms render period.

namespace
{
constexpr juce::int64 startMs = 1000000;

void fillGroups (CEngine& engine)
{
    for (int id = 1; id <= CGroupView::numSlots; ++id)
    {
        auto* group = new CGroup (id);
        group->setName ("Group " + juce::String (id) + " with a longer name");
        engine.addGroup (group);
    }
}

// A rebuild of all 256 cells and the grid layout, as the word "group" causes.
void BM_GroupGridRefresh (benchmark::State& state)
{
    auto rig = RenderRig::build (false, RenderRig::Shape::dimmers);
    fillGroups (*rig.engine);
    {
        CGroupView view;
        view.setSize (1600, 900);
        for (auto _ : state)
            view.refresh();
    }
    CEngine::deleteInstance();
}
BENCHMARK (BM_GroupGridRefresh)->Unit (benchmark::kMillisecond);

// The rebuild followed by the repaint of the visible cells.
void BM_GroupGridRefreshAndPaint (benchmark::State& state)
{
    auto rig = RenderRig::build (false, RenderRig::Shape::dimmers);
    fillGroups (*rig.engine);
    {
        CGroupView view;
        view.setSize (1600, 900);
        for (auto _ : state)
        {
            view.refresh();
            auto image = view.createComponentSnapshot (view.getLocalBounds());
            benchmark::DoNotOptimize (image);
        }
    }
    CEngine::deleteInstance();
}
BENCHMARK (BM_GroupGridRefreshAndPaint)->Unit (benchmark::kMillisecond);

// One monitor refresh of a universe whose every channel fades: the frame read and 512 cells updated;
// with `paint` also the repaint of a full-screen monitor. The render tick runs outside the timed part.
void BM_DMXMonitorRefresh (benchmark::State& state, bool paint)
{
    auto rig = RenderRig::build (true, RenderRig::Shape::dimmers);
    {
        CDMXView view;
        view.setSize (1600, 900);
        juce::int64 now = startMs;
        double total = 0.0;
        for (auto _ : state)
        {
            rig.engine->markDirty();
            rig.engine->tick (now += CEngine::renderPeriodMs);
            const auto started = juce::Time::getHighResolutionTicks();
            view.refresh();
            if (paint)
            {
                auto image = view.createComponentSnapshot (view.getLocalBounds());
                benchmark::DoNotOptimize (image);
            }
            const auto seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started);
            state.SetIterationTime (seconds);
            total += seconds;
        }
        if (state.iterations() > 0)
            state.counters["of_period"] = total / (double) state.iterations() / (CEngine::renderPeriodMs / 1000.0);
    }
    CEngine::deleteInstance();
}
// Reading takes microseconds and the untimed render far longer: a fixed count keeps the run to seconds.
BENCHMARK_CAPTURE (BM_DMXMonitorRefresh, read, false)->UseManualTime()->Unit (benchmark::kMicrosecond)->Iterations (2000);
BENCHMARK_CAPTURE (BM_DMXMonitorRefresh, read_and_paint, true)->UseManualTime()->Unit (benchmark::kMillisecond);
} // namespace
