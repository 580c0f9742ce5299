#include "CFixtureView.h"
#include "CLayout.h"
#include "CLayoutView.h"
#include "FixtureColumns.h"
#include "RenderRig.h"
#include "RepaintProbe.h"

#include <benchmark/benchmark.h>

// What the fixture list and the layout cost the message thread when "dmxOutput" arrives, with 4096
// one-channel fixtures whose every value fades (each render changes every value). The engine's tick runs
// outside the timed part; "of_period" is the view's time per "dmxOutput" as a share of the 25 ms render
// period.

namespace
{
constexpr juce::int64 startMs = 1000000;
constexpr int viewWidth = 1600, viewHeight = 900;

RenderRig::Rig buildNamedRig()
{
    auto rig = RenderRig::build (true, RenderRig::Shape::dimmers);
    for (auto& fixture : rig.engine->getFixtures())
        fixture->setName ("Dimmer " + juce::String (fixture->getID()));
    return rig;
}

// Runs the loop: a render tick untimed, then the view's work timed.
template <class ViewWork>
void runOnOutput (benchmark::State& state, RenderRig::Rig& rig, ViewWork&& work)
{
    juce::int64 now = startMs;
    double total = 0.0;
    for (auto _ : state)
    {
        rig.engine->tick (now += CEngine::renderPeriodMs);
        const auto started = juce::Time::getHighResolutionTicks();
        work();
        const auto seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started);
        state.SetIterationTime (seconds);
        total += seconds;
    }
    state.counters["fixtures"] = rig.numFixtures;
    if (state.iterations() > 0)
        state.counters["of_period"] = total / (double) state.iterations() / (CEngine::renderPeriodMs / 1000.0);
}

// The word's own handling: a time check and the catch-up timer (the list repaints at most ten times a second).
void BM_FixtureListOutputMessage (benchmark::State& state)
{
    auto rig = buildNamedRig();
    {
        CFixtureView view;
        view.setSize (viewWidth, viewHeight);
        runOnOutput (state, rig, [&] { view.changeMessage (rig.engine, "dmxOutput"); });
    }
    CEngine::deleteInstance();
}
// The timed part takes well under a microsecond and the untimed tick hundreds of them: left to reach its
// minimum of timed time, the run would last hours. A fixed count keeps it to seconds.
BENCHMARK (BM_FixtureListOutputMessage)->UseManualTime()->Unit (benchmark::kMicrosecond)->Iterations (2000);

// One repaint of a full-screen list (the visible rows, every value changed), as each allowed repaint costs.
void BM_FixtureListRepaint (benchmark::State& state)
{
    auto rig = buildNamedRig();
    {
        CFixtureView view;
        view.setSize (viewWidth, viewHeight);
        runOnOutput (state, rig, [&]
        {
            auto image = view.createComponentSnapshot (view.getLocalBounds());
            benchmark::DoNotOptimize (image);
        });
    }
    CEngine::deleteInstance();
}
BENCHMARK (BM_FixtureListRepaint)->UseManualTime()->Unit (benchmark::kMillisecond);

// The refresh that "dmxOutput" leads to, at most ten times a second: the category cells in view whose text
// changed repaint (here every dimmer cell), and the window paints through a clip of those areas.
void BM_FixtureListOutputRefresh (benchmark::State& state)
{
    auto rig = buildNamedRig();
    {
        CFixtureView view;
        view.setSize (viewWidth, viewHeight);
        auto& probe = RepaintProbe::attach (view);
        juce::Image image (juce::Image::ARGB, viewWidth, viewHeight, true);
        double repainted = 0.0;
        runOnOutput (state, rig, [&]
        {
            probe.reset();
            view.repaintForOutput();
            juce::Graphics g (image);
            g.reduceClipRegion (probe.areas);
            view.paintEntireComponent (g, false);
            for (auto& area : probe.areas)
                repainted += (double) area.getWidth() * area.getHeight();
        });
        if (state.iterations() > 0)
            state.counters["repainted_px"] = repainted / (double) state.iterations();
    }
    CEngine::deleteInstance();
}
BENCHMARK (BM_FixtureListOutputRefresh)->UseManualTime()->Unit (benchmark::kMillisecond);

// Sorting all rows by one column, as a click on its header does; half the fixtures are selected.
void BM_FixtureListSort (benchmark::State& state, const juce::String& column)
{
    auto rig = buildNamedRig();
    for (int id = 1; id <= rig.numFixtures; id += 2)
        rig.engine->getProgrammer().select (id, false);
    {
        CFixtureView view;
        view.setSize (viewWidth, viewHeight);
        bool forwards = true;
        for (auto _ : state)
        {
            view.getTable().getHeader().setSortColumnId (FixtureColumns::columnID (column), forwards);
            view.sortOrderChanged (FixtureColumns::columnID (column), forwards);
            forwards = ! forwards;
        }
        state.counters["fixtures"] = rig.numFixtures;
    }
    CEngine::deleteInstance();
}
BENCHMARK_CAPTURE (BM_FixtureListSort, select, FixtureColumns::select)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_FixtureListSort, id, FixtureColumns::id)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_FixtureListSort, name, FixtureColumns::name)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_FixtureListSort, type, FixtureColumns::type)->Unit (benchmark::kMillisecond);

// A layout with every fixture placed in a grid, shown full screen.
struct LayoutBench
{
    explicit LayoutBench (RenderRig::Rig& rig)
    {
        auto* layout = new CLayout (1);
        for (int id = 1; id <= rig.numFixtures; ++id)
            layout->addFixture (id, { ((id - 1) % 64) * 55, ((id - 1) / 64) * 55 });
        rig.engine->addLayout (layout);
        view.setBounds (0, 0, viewWidth, viewHeight);
        view.setOption (0);
    }

    CLayoutView view;
};

// "dmxOutput" on the layout: every cell reads its fixture's state and repaints when it changed.
void BM_LayoutOutputMessage (benchmark::State& state)
{
    auto rig = buildNamedRig();
    {
        LayoutBench bench (rig);
        auto& content = bench.view.getContent();
        runOnOutput (state, rig, [&] { content.changeMessage (rig.engine, "dmxOutput"); });
    }
    CEngine::deleteInstance();
}
BENCHMARK (BM_LayoutOutputMessage)->UseManualTime()->Unit (benchmark::kMillisecond);

// The same followed by what the window then paints: the light of every cell in view (all changed), through
// a clip region made of those areas, as the window's repaint manager builds it.
void BM_LayoutOutputMessageAndRepaint (benchmark::State& state)
{
    auto rig = buildNamedRig();
    {
        LayoutBench bench (rig);
        auto& content = bench.view.getContent();
        juce::Image image (juce::Image::ARGB, viewWidth, viewHeight, true);
        const auto viewArea = bench.view.getViewport().getBounds();
        runOnOutput (state, rig, [&]
        {
            content.changeMessage (rig.engine, "dmxOutput");
            juce::RectangleList<int> dirty;
            for (auto* cell : content.getCells())
                if (cell->getParentComponent() != nullptr)
                    dirty.add (bench.view.getLocalArea (cell, cell->getLightArea()).getIntersection (viewArea));
            juce::Graphics g (image);
            g.reduceClipRegion (dirty);
            bench.view.paintEntireComponent (g, false);
        });
        state.counters["cells_in_view"] = content.getNumChildComponents() - 1;
    }
    CEngine::deleteInstance();
}
BENCHMARK (BM_LayoutOutputMessageAndRepaint)->UseManualTime()->Unit (benchmark::kMillisecond);
} // namespace
