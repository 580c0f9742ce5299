// The main window's content on the demo show: every workspace tab, the control tabs, the status line and the
// notice of sound tracks not found beside the show, and the window on the virtual X server after the first
// open and after a reopen.
#include "ScreenshotScenes.h"

#include "CEngine.h"
#include "CMainComponent.h"
#include "CMainMenu.h"
#include "CMainWindow.h"
#include "CSettings.h"
#include "DemoShow.h"

namespace
{
juce::File shotsFolder()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tavlo-shell-shots");
    folder.createDirectory();
    return folder;
}

// A copy of the demo show with its sound track beside it, so that nothing the console writes reaches the
// test data.
juce::File demoCopy()
{
    const auto copy = shotsFolder().getChildFile ("demo.dmx");
    DemoShow::file().copyFileTo (copy);
    DemoShow::folder().getChildFile ("soundtrack.wav").copyFileTo (shotsFolder().getChildFile ("soundtrack.wav"));
    return copy;
}

std::unique_ptr<juce::Component> mainOnDemo (int workspace, int controlTab)
{
    auto main = std::make_unique<CMainComponent> (demoCopy());
    auto& tabs = main->getWorkspaceTabs();
    tabs.setCurrentTabIndex (juce::jlimit (0, tabs.getNumTabs() - 1, workspace));
    main->getControlTabs().setCurrentTabIndex (controlTab);
    return main;
}

const ScreenshotScene::Registrar workspace1 { "main-window-workspace-1", { 0, 0, 1200, 800 }, [] { return mainOnDemo (0, 0); } };
const ScreenshotScene::Registrar workspace2 { "main-window-workspace-2", { 0, 0, 1200, 800 }, [] { return mainOnDemo (1, 0); } };
const ScreenshotScene::Registrar settings { "main-window-settings", { 0, 0, 1200, 800 }, [] { return mainOnDemo (99, 0); } };
const ScreenshotScene::Registrar controls { "main-window-controls", { 0, 0, 1200, 800 }, [] { return mainOnDemo (0, 1); } };
const ScreenshotScene::Registrar status { "main-window-status", { 0, 0, 1200, 800 }, []
{
    auto main = mainOnDemo (0, 0);
    auto* engine = CEngine::getInstance();
    auto& programmer = engine->getProgrammer();
    for (int id = DemoShow::firstDimmer; id < DemoShow::firstDimmer + 4; ++id)
        programmer.select (id);
    programmer.nextSubselection();
    programmer.setFanMode (4);
    programmer.toggleHighlight();
    engine->toggleBlackout();
    auto* shell = static_cast<CMainComponent*> (main.get());
    shell->getMasterFader().setValue (0.0, juce::sendNotificationSync);
    shell->updateStatus();
    shell->getHUDLabel().setText ("Cue Added", juce::dontSendNotification);
    shell->getHUDLabel().setVisible (true);
    return main;
} };
// A show of the library whose opener lies in the library's music folder, named as files written before named
// it (relative to the "projectFolder" setting), and whose second sequence names a track that is not there.
const ScreenshotScene::Registrar trackNotice { "main-window-sound-track-notice", { 0, 0, 1200, 800 }, []
{
    const auto library = shotsFolder().getChildFile ("library");
    const auto music = library.getChildFile ("music");
    music.createDirectory();
    DemoShow::folder().getChildFile ("soundtrack.wav").copyFileTo (music.getChildFile ("opener.wav"));
    const auto sets = library.getChildFile ("sets");
    sets.createDirectory();

    auto project = DemoShow::parse();
    auto sequences = project["sequences"];
    sequences["1"].getDynamicObject()->setProperty ("audioFile", "../music/opener.wav");
    auto finale = sequences["1"].getDynamicObject()->clone();
    finale->setProperty ("name", "Finale");
    finale->setProperty ("audioFile", "audio/finale-with-the-long-name-the-band-gave-it-2026-mix.wav");
    sequences.getDynamicObject()->setProperty ("2", juce::var (finale.get()));
    const auto show = library.getChildFile ("shows/spring-gala-in-the-main-hall/gala.dmx");
    show.getParentDirectory().createDirectory();
    show.replaceWithText (juce::JSON::toString (project));

    CSettings::getInstance()->setValue ("projectFolder", sets.getFullPathName());
    auto main = std::make_unique<CMainComponent> (show);
    CSettings::getInstance()->removeValue ("projectFolder");
    return main;
} };

// The main window's content as the window on the virtual X server lays it out (its menu bar above it),
// painted off screen once the steps have run.
struct WindowContent : juce::Component
{
    explicit WindowContent (const std::function<void (std::unique_ptr<CMainWindow>&)>& steps)
    {
        std::unique_ptr<CMainWindow> window;
        steps (window);
        settle();
        auto* content = window->getMainComponent();
        setSize (content->getWidth(), content->getHeight());
        picture = content->createComponentSnapshot (content->getLocalBounds(), true, 1.0f);
        window = nullptr;
        CMainMenu::deleteInstance();
    }

    static void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (300); }
    void paint (juce::Graphics& g) override { g.drawImageAt (picture, 0, 0); }

    juce::Image picture;
};

// The demo show opened, then saved by the console.
void openAndSave (std::unique_ptr<CMainWindow>& window)
{
    window = std::make_unique<CMainWindow> ("TavloDMX", demoCopy());
    WindowContent::settle();
    window->getMainComponent()->saveProjectFile (false, {});
    window->getMainComponent()->waitForSaves();
    WindowContent::settle();
}

const ScreenshotScene::Registrar firstOpen { "main-window-first-open", {}, []
{
    return std::make_unique<WindowContent> ([] (auto& window) { window = std::make_unique<CMainWindow> ("TavloDMX", demoCopy()); });
} };

// File > Open of the same file, and a restart that opens the last project: both draw what the first open drew.
const ScreenshotScene::Registrar reopened { "main-window-after-reopen", {}, []
{
    return std::make_unique<WindowContent> ([] (auto& window) {
        openAndSave (window);
        auto* main = window->getMainComponent();
        main->openProject (main->getProjectFile());
    });
} };

const ScreenshotScene::Registrar restarted { "main-window-after-restart", {}, []
{
    return std::make_unique<WindowContent> ([] (auto& window) {
        openAndSave (window);
        window = nullptr;
        window = std::make_unique<CMainWindow> ("TavloDMX", juce::File());
    });
} };
} // namespace
