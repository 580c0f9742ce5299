// The object grids, the cue list table and its options, and the DMX output monitor, on the demo show.
#include "ScreenshotScenes.h"

#include "CCueListContentView.h"
#include "CCueListView.h"
#include "CCuelistOptionDialog.h"
#include "CDMXView.h"
#include "CEffectView.h"
#include "CEngine.h"
#include "CGroupView.h"
#include "CPresetView.h"
#include "CSequenceView.h"
#include "DemoShow.h"
#include "ThemeColours.h"

namespace
{
// Owns one view, fills itself with a colour fixed at construction and insets the view by 5 pixels
// on each side; a 620×280 scene gives the view 610×270 at (5, 5).
struct Backdrop : juce::Component
{
    // The content is dereferenced at once, so it must not be null.
    Backdrop (std::unique_ptr<juce::Component> c, juce::Colour colour) : content (std::move (c)), background (colour)
    {
        addAndMakeVisible (*content);
    }
    void paint (juce::Graphics& g) override { g.fillAll (background); }
    void resized() override { content->setBounds (getLocalBounds().reduced (5)); }
    std::unique_ptr<juce::Component> content;
    juce::Colour background;
};

// Puts a view on the panel colour and returns it as a plain component, the type each builder hands
// back.
std::unique_ptr<juce::Component> onPanel (std::unique_ptr<juce::Component> content)
{
    return std::make_unique<Backdrop> (std::move (content), getPanelColour());
}

// The demo show with the main list fading into its second cue, rendered part of the way.
void loadDemoMidFade()
{
    DemoShow::load();
    // The timer is stopped so that only the two ticks below advance the engine, and the fade stays
    // where they leave it.
    auto* engine = CEngine::getInstance();
    engine->stopTimer();
    // Without a main executer or a cue list on it, no cue is started and the ticks render the show
    // as loaded.
    if (auto main = engine->getMainExecuter())
        if (auto list = main->getCueList())
            list->goToCueIndex (1, -1.0f);
    // Both ticks use one time read here, so they are exactly 600 ms apart however long the first
    // tick takes.
    const auto now = juce::Time::currentTimeMillis();
    engine->markDirty();
    engine->tick (now);
    engine->markDirty();
    engine->tick (now + 600);
    // Reports are delivered only after both ticks, so they describe the state 600 ms into the
    // fade.
    for (auto& list : engine->getCueLists())
        if (list != nullptr)
            list->deliverRenderReports();
    // Sequences 1 and 3 are added only when missing, so a show that already has them keeps its
    // own.
    if (engine->getSequence (1) == nullptr)
        engine->addSequence (new CSequence (1, "Opening"));
    if (engine->getSequence (3) == nullptr)
        engine->addSequence (new CSequence (3, "Finale with a long name"));
}

// Each builder reloads the demo show, so no scene depends on what an earlier scene left in the
// engine.
const ScreenshotScene::Registrar cueListGrid { "grid-cuelist", { 0, 0, 620, 280 }, []
{
    loadDemoMidFade();
    return onPanel (std::make_unique<CCueListView>());
} };

const ScreenshotScene::Registrar effectGrid { "grid-effect", { 0, 0, 620, 280 }, []
{
    loadDemoMidFade();
    return onPanel (std::make_unique<CEffectView>());
} };

const ScreenshotScene::Registrar groupGrid { "grid-group", { 0, 0, 620, 280 }, []
{
    loadDemoMidFade();
    return onPanel (std::make_unique<CGroupView>());
} };

const ScreenshotScene::Registrar presetGrid { "grid-preset-color", { 0, 0, 620, 280 }, []
{
    loadDemoMidFade();
    auto view = std::make_unique<CPresetView>();
    view->setOption (3);
    return onPanel (std::move (view));
} };

const ScreenshotScene::Registrar sequenceGrid { "grid-sequence", { 0, 0, 620, 280 }, []
{
    loadDemoMidFade();
    return onPanel (std::make_unique<CSequenceView>());
} };

const ScreenshotScene::Registrar cueListContent { "cuelist-content", { 0, 0, 1000, 260 }, []
{
    loadDemoMidFade();
    auto view = std::make_unique<CCueListContentView>();
    // 990×250 is what the 5-pixel inset of the 1000×260 scene gives the view.
    view->setSize (990, 250);
    // Rows count from zero, so this selects the third row.
    view->getTable().selectRow (2);
    return onPanel (std::move (view));
} };

const ScreenshotScene::Registrar cueListOptions { "cuelist-options", { 0, 0, 400, 300 }, []
{
    loadDemoMidFade();
    auto dialog = std::make_unique<CCuelistOptionDialog> (CEngine::getInstance()->getCueList (DemoShow::mainList));
    // The dialog sits on the window background, not on the panel colour that onPanel uses.
    auto backdrop = std::make_unique<Backdrop> (std::move (dialog), getBackgroundColour());
    // The explicit conversion makes the lambda return the same type as the other builders.
    return std::unique_ptr<juce::Component> (std::move (backdrop));
} };

const ScreenshotScene::Registrar dmxMonitor { "dmx-monitor", { 0, 0, 1000, 560 }, []
{
    loadDemoMidFade();
    return onPanel (std::make_unique<CDMXView>());
} };
} // namespace
