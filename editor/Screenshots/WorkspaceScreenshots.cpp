// Workspaces with their panels, the executer strip, a bank panel and the main executer, with the demo show
// playing: the main list crossfading into its second cue, the colour chase running and the spot circles on.
#include "ScreenshotScenes.h"

#include "CCueList.h"
#include "CEngine.h"
#include "CExecuterCustomView.h"
#include "CMainExecuterView.h"
#include "CPanelView.h"
#include "CTabbedView.h"
#include "DemoShow.h"
#include "ThemeColours.h"

namespace
{
// Loads the demo show and plays it to a point in the middle of fades, with the render clock in the scene's
// hands so that every picture shows the same moment.
void playDemoShow()
{
    auto* engine = CEngine::getInstance();
    engine->stopTimer();
    DemoShow::load();
    const auto start = juce::Time::currentTimeMillis();
    engine->markDirty();
    engine->tick (start);

    if (auto main = engine->getCueList (DemoShow::mainList); main != nullptr)
    {
        main->go();
        engine->markDirty();
        engine->tick (start + 25);
        main->go();
    }
    if (auto chase = engine->getCueList (DemoShow::chaseList); chase != nullptr && ! chase->isRunning())
        chase->go();
    for (auto t = start + 50; t <= start + 1600; t += 25)
    {
        engine->markDirty();
        engine->tick (t);
    }
    for (auto& list : engine->getCueLists())
        if (list != nullptr)
            list->deliverRenderReports();
}

// A view on the workspace background, built once the show plays.
template <typename View>
struct DemoScene : juce::Component
{
    explicit DemoScene (std::function<View*()> make, int margin = 0) : inset (margin)
    {
        playDemoShow();
        view.reset (make());
        addAndMakeVisible (view.get());
    }

    void paint (juce::Graphics& g) override { g.fillAll (getBackgroundColour()); }
    void resized() override { view->setBounds (getLocalBounds().reduced (inset)); }

    std::unique_ptr<View> view;
    int inset;
};

CTabbedView* makeTabs()
{
    auto* tabs = new CTabbedView();
    tabs->loadWorkspaces (DemoShow::parse());
    return tabs;
}

const ScreenshotScene::Registrar workspace { "workspace-show", { 0, 0, 1200, 640 }, [] {
    return std::make_unique<DemoScene<CTabbedView>> (makeTabs);
} };

const ScreenshotScene::Registrar bankWorkspace { "workspace-executers", { 0, 0, 900, 560 }, [] {
    return std::make_unique<DemoScene<CTabbedView>> ([] {
        auto* tabs = makeTabs();
        tabs->setCurrentTabIndex (1);
        return tabs;
    });
} };

const ScreenshotScene::Registrar bank { "executer-bank", { 0, 0, 880, 265 }, [] {
    return std::make_unique<DemoScene<CPanelView>> ([] {
        return new CPanelView (juce::JSON::parse (R"({"type": "executers", "option": 0})"));
    }, 10);
} };

const ScreenshotScene::Registrar strip { "executer-strip", { 0, 0, 940, 230 }, [] {
    return std::make_unique<DemoScene<CExecuterCustomView>> ([] { return new CExecuterCustomView(); });
} };

const ScreenshotScene::Registrar mainExecuter { "main-executer", { 0, 0, 280, 400 }, [] {
    return std::make_unique<DemoScene<CMainExecuterView>> ([] { return new CMainExecuterView(); }, 10);
} };
} // namespace
