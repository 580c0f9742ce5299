// The main window's content on the demo show: every workspace tab, the control tabs and the status line, and
// the window on the virtual X server after the first open and after a reopen.
#include "ScreenshotScenes.h"

#include "CEngine.h"
#include "CMainComponent.h"
#include "CMainMenu.h"
#include "CMainWindow.h"
#include "DemoShow.h"

namespace
{
// A copy of the demo show, so that nothing the console writes reaches the test data.
juce::File demoCopy()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tavlo-shell-shots");
    folder.createDirectory();
    const auto copy = folder.getChildFile ("demo.dmx");
    DemoShow::file().copyFileTo (copy);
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
