#include "BenchProfile.h"
#include "CCueList.h"
#include "CEngine.h"
#include "CExecuter.h"
#include "CExecuterCustomView.h"
#include "CExecuterView.h"
#include "CExecutersView.h"
#include "CFixture.h"
#include "CCueListContentView.h"
#include "CLookAndFeel.h"
#include "CPanelView.h"
#include "RepaintProbe.h"

#include <benchmark/benchmark.h>

// What a repaint of the executer surfaces costs on the message thread while every executer of page 1
// runs a crossfading cue list: each executer's broadcast makes its view update, and the views paint.
// Measured: the ten views' update and one full paint of the strip (900 x 220), or of a bank panel in
// its frame (860 x 245), at a new point of the fades every time.

namespace
{
const char* const parameterTypes[] = { "dimmer.dimmer", "color.red", "color.green", "color.blue" };
constexpr int footprint = (int) std::size (parameterTypes);
constexpr int fixturesPerList = 24;
constexpr int numLists = 10;
constexpr juce::int64 startMs = 1000000;
constexpr float fadeSeconds = 30.0f;

juce::var cueAt (int firstFixture, float level)
{
    auto* data = new juce::DynamicObject();
    for (int fixture = firstFixture; fixture < firstFixture + fixturesPerList; ++fixture)
    {
        auto* changes = new juce::DynamicObject();
        for (auto* type : parameterTypes)
        {
            auto* change = new juce::DynamicObject();
            change->setProperty ("endValue", level);
            change->setProperty ("fadeInTime", fadeSeconds);
            change->setProperty ("fadeOutTime", fadeSeconds);
            changes->setProperty (type, juce::var (change));
        }
        data->setProperty (juce::String (fixture), juce::var (changes));
    }
    auto* cue = new juce::DynamicObject();
    cue->setProperty ("name", level > 0.5f ? "Full" : "Half");
    cue->setProperty ("data", juce::var (data));
    return juce::var (cue);
}

// Ten lists on page 1, each crossfading from its first cue into its second.
CEngine* buildShow()
{
    CEngine::deleteInstance();
    auto* engine = CEngine::getInstance();
    engine->stopTimer();
    BenchProfile::addOneChannelPerParameter (*engine, parameterTypes, footprint);
    for (int id = 1; id <= numLists * fixturesPerList; ++id)
        engine->addFixture (new CFixture (id, 1, 1 + (id - 1) * footprint / 512, 1 + ((id - 1) * footprint) % 512));

    for (int l = 1; l <= numLists; ++l)
    {
        auto* list = new CCueList (l);
        engine->addCueList (list);
        auto* cues = new juce::DynamicObject();
        const int first = (l - 1) * fixturesPerList + 1;
        cues->setProperty (juce::String (1 << 16), cueAt (first, 0.5f));
        cues->setProperty (juce::String (2 << 16), cueAt (first, 1.0f));
        auto* json = new juce::DynamicObject();
        json->setProperty ("name", "List " + juce::String (l));
        json->setProperty ("dimmer", 1.0);
        json->setProperty ("cues", juce::var (cues));
        list->fromJSON (juce::var (json));
        engine->getExecuter (1, l)->setCueList (l);
    }
    engine->getMainExecuter()->setCueList (1);

    for (auto& list : engine->getCueLists())
        list->goToCueIndex (0, 0.0f);
    engine->markDirty();
    engine->tick (startMs);
    for (auto& list : engine->getCueLists())
        list->go();
    engine->markDirty();
    engine->tick (startMs + 1);
    return engine;
}

// Moves the fades on and hands their progress to the lists, as the render thread and the lists' timers do.
void advance (CEngine& engine, juce::int64& now)
{
    now = startMs + 2 + (now - startMs + 25) % (juce::int64) (fadeSeconds * 1000.0f - 100.0f);
    engine.markDirty();
    engine.tick (now);
    for (auto& list : engine.getCueLists())
        list->deliverRenderReports();
}

template <typename View>
void repaintLoop (benchmark::State& state, View& view, const juce::OwnedArray<CExecuterView>& views, CEngine& engine)
{
    juce::int64 now = startMs + 1;
    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    for (auto _ : state)
    {
        state.PauseTiming();
        advance (engine, now);
        state.ResumeTiming();
        for (auto* executerView : views)
            executerView->update();
        juce::Graphics g (image);
        view.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}

void ExecuterStripRepaint (benchmark::State& state)
{
    CLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    auto* engine = buildShow();
    {
        CExecuterCustomView strip;
        strip.setSize (900, 220);
        repaintLoop (state, strip, strip.getExecuterViews(), *engine);
    }
    CEngine::deleteInstance();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
BENCHMARK (ExecuterStripRepaint)->Unit (benchmark::kMicrosecond);

void ExecuterBankRepaint (benchmark::State& state)
{
    CLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    auto* engine = buildShow();
    {
        auto* bank = new CExecutersView();
        CPanelView frame (bank);
        frame.setSize (860, 245);
        repaintLoop (state, frame, bank->getExecuterViews(), *engine);
    }
    CEngine::deleteInstance();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
BENCHMARK (ExecuterBankRepaint)->Unit (benchmark::kMicrosecond);
// What one render's reports cost the strip as it is shown: the main executer's and each executer's broadcast
// reach the views (ten with a crossfading list, ten without), the refresh that gathers them updates the
// views, and the window paints only the areas they asked to repaint. "repainted_px" is that area.
void ExecuterStripReports (benchmark::State& state)
{
    CLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    auto* engine = buildShow();
    {
        CExecuterCustomView strip;
        strip.setSize (900, 220);
        auto& probe = RepaintProbe::attach (strip);
        auto main = engine->getMainExecuter();
        juce::Image image (juce::Image::ARGB, strip.getWidth(), strip.getHeight(), true);
        juce::int64 now = startMs + 1;
        double repainted = 0.0;
        for (auto _ : state)
        {
            state.PauseTiming();
            advance (*engine, now);
            probe.reset();
            state.ResumeTiming();
            for (auto* view : strip.getExecuterViews())
            {
                view->changeListenerCallback (main.get());
                if (auto executer = view->getExecuter(); executer != nullptr)
                    view->changeListenerCallback (executer.get());
            }
            for (auto* view : strip.getExecuterViews())
                if (view->isUpdatePending())
                    view->update();
            juce::Graphics g (image);
            g.reduceClipRegion (probe.areas);
            strip.paintEntireComponent (g, true);
            for (auto& area : probe.areas)
                repainted += (double) area.getWidth() * area.getHeight();
        }
        if (state.iterations() > 0)
            state.counters["repainted_px"] = repainted / (double) state.iterations();
    }
    CEngine::deleteInstance();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
BENCHMARK (ExecuterStripReports)->Unit (benchmark::kMicrosecond);
// The cue list view's part of a frame while its list crossfades: its rows repainted through a clip made of
// their areas and, as in a window where other views repaint in the same frame, of the cells of a value
// column beside and below them.
void CueListContentRowsRepaint (benchmark::State& state)
{
    CLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    auto* engine = buildShow();
    {
        CCueListContentView view;
        view.setOption (1);
        view.setBounds (0, 0, 1000, 700);
        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        juce::int64 now = startMs + 1;
        for (auto _ : state)
        {
            state.PauseTiming();
            advance (*engine, now);
            state.ResumeTiming();
            juce::RectangleList<int> dirty;
            for (int row = 0; row < view.getTable().getNumRows(); ++row)
                dirty.add (view.getLocalArea (&view.getTable(), view.getTable().getRowPosition (row, true)));
            for (int cell = 0; cell < 20; ++cell)
                dirty.add ({ 800, 100 + cell * 28, 140, 20 });
            juce::Graphics g (image);
            g.reduceClipRegion (dirty);
            view.paintEntireComponent (g, true);
            benchmark::DoNotOptimize (image.getPixelAt (10, 10));
        }
    }
    CEngine::deleteInstance();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
BENCHMARK (CueListContentRowsRepaint)->Unit (benchmark::kMicrosecond);
} // namespace
