// Every menu of the main menu bar open, the about box, the offer of an auto-saved copy and the notices of a start:
// windows of their own on the desktop, shown for real under the virtual X server and photographed there.
#include "ScreenshotScenes.h"

#include "CApplication.h"
#include "CCommandLinePath.h"
#include "CCommandTable.h"
#include "CCopyNameLock.h"
#include "CMainMenu.h"
#include "CNotice.h"
#include "CProjectFile.h"
#include "CSingleInstance.h"
#include "DemoShow.h"

namespace
{
// Describes every command as the application and the main component do, so each item has its name,
// its key and its place.
class AllCommands : public juce::ApplicationCommandTarget
{
public:
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& ids) override { CCommandTable::getApplicationCommands (ids, true); }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        CCommandTable::describe (id, info);
        if (id == CCommandTable::copy || id == CCommandTable::paste)
            info.setActive (false);
    }
    bool perform (const InvocationInfo&) override { return false; }
};

CMainMenu& mainMenu()
{
    static AllCommands target;
    auto* menu = CMainMenu::getInstance();
    auto* manager = menu->getCommandManager();
    if (manager->getNumCommands() == 0)
    {
        menu->registerAllCommandsForTarget (&target);
        manager->setFirstCommandTarget (&target);
    }
    return *menu;
}

// Shows whatever `open` puts on the desktop, photographs the first new window that passes `wanted`, and
// closes it with `close`.
std::unique_ptr<juce::Component> photographNewWindow (const std::function<void()>& open,
                                                      const std::function<bool (juce::Component&)>& wanted,
                                                      const std::function<void (juce::Component&)>& close)
{
    auto& desktop = juce::Desktop::getInstance();
    juce::Array<juce::Component*> before;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        before.add (desktop.getComponent (i));

    // Ready once it is shown at its size with its contents; a busy machine may take seconds for the first.
    const auto ready = [&wanted] (juce::Component& c)
    {
        return c.isVisible() && c.getPeer() != nullptr && ! c.getLocalBounds().isEmpty() && c.getNumChildComponents() > 0
               && wanted (c);
    };
    open();
    juce::Component::SafePointer<juce::Component> window;
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (window == nullptr && juce::Time::getMillisecondCounter() < deadline)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); ! before.contains (c) && ready (*c))
                window = c;
    }
    // Photographed at once: a menu of a process the display does not see in front closes itself soon.
    if (window == nullptr)
        return nullptr;
    const auto image = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
    if (window != nullptr)
        close (*window);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    auto picture = std::make_unique<juce::ImageComponent>();
    picture->setImage (image, juce::RectanglePlacement::stretchToFit);
    picture->setSize (image.getWidth(), image.getHeight());
    return picture;
}

// A menu closes itself within milliseconds while none of the process's windows holds the keyboard focus, as
// when the operator switches to another program. A window of the tool's own holds it while a menu is shown,
// as the main window does in the console.
class FocusedHost : public juce::Component
{
public:
    FocusedHost()
    {
        setWantsKeyboardFocus (true);
        setBounds (0, 0, 200, 80);
        addToDesktop (0);
        setVisible (true);
    }

    bool waitForFocus()
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        while (juce::Time::getMillisecondCounter() < deadline)
        {
            if (auto* peer = getPeer(); peer != nullptr && peer->isFocused() && hasKeyboardFocus (false))
                return true;
            toFront (true);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }
        return false;
    }
};

std::unique_ptr<juce::Component> openMenu (const juce::String& name)
{
    auto& menu = mainMenu();
    const auto index = menu.getMenuBarNames().indexOf (name);
    if (index < 0)
        return nullptr;
    FocusedHost host;
    if (! host.waitForFocus())
        return nullptr;
    return photographNewWindow ([&menu, index, name]
                                {
                                    menu.getMenuForIndex (index, name).showMenuAsync (
                                        juce::PopupMenu::Options().withTargetScreenArea ({ 100, 100, 1, 1 }));
                                },
                                [] (juce::Component&) { return true; },
                                [] (juce::Component&) { juce::PopupMenu::dismissAllActiveMenus(); });
}

std::unique_ptr<juce::Component> openAboutBox()
{
    mainMenu();
    return photographNewWindow ([] { CApplication::showAboutBox(); },
                                [] (juce::Component& c) { return dynamic_cast<juce::AlertWindow*> (&c) != nullptr; },
                                [] (juce::Component& c) { c.exitModalState (0); });
}

// A question as the confirmation box shows it: no icon, OK and Cancel.
std::unique_ptr<juce::Component> openQuestion (const juce::String& title, const juce::String& message)
{
    return photographNewWindow ([title, message]
                                {
                                    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                                                      .withIconType (juce::MessageBoxIconType::NoIcon)
                                                                      .withTitle (title)
                                                                      .withMessage (message)
                                                                      .withButton ("OK")
                                                                      .withButton ("Cancel"),
                                                                  nullptr);
                                },
                                [] (juce::Component& c) { return dynamic_cast<juce::AlertWindow*> (&c) != nullptr; },
                                [] (juce::Component& c) { c.exitModalState (0); });
}

// The question a start asks when a show's auto-saved copy is newer than its file, for a copy of the demo show in a folder of the tool's own. With movedShow, the copy was made
// for the show before its folder was renamed.
std::unique_ptr<juce::Component> openAutoSavedCopyOffer (bool movedShow)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tavlo-offer-shots");
    folder.createDirectory();
    const auto show = folder.getChildFile ("demo.dmx");
    const auto copy = folder.getChildFile ("copy.dmx");
    DemoShow::file().copyFileTo (show);
    DemoShow::file().copyFileTo (copy);
    show.setLastModificationTime (juce::Time (2026, 11, 14, 21, 5, 12));
    copy.setLastModificationTime (juce::Time (2026, 11, 14, 21, 45, 3));
    const auto madeFor = movedShow ? folder.getSiblingFile ("tavlo-offer-shots-2025").getChildFile ("demo.dmx") : juce::File();
    return openQuestion ("Auto Saved Project Found", CProjectFile::describeAutoSavedCopy (show, copy, madeFor));
}

// A notice as CNotice shows it.
std::unique_ptr<juce::Component> openNotice (const juce::String& message)
{
    return photographNewWindow ([message] { CNotice::show (CNotice::information, "TavloDMX", message); },
                                [] (juce::Component& c) { return dynamic_cast<juce::AlertWindow*> (&c) != nullptr; },
                                [] (juce::Component& c) { c.exitModalState (0); });
}

// An empty size keeps the size of the window photographed.
const ScreenshotScene::Registrar file { "menu-file", {}, [] { return openMenu ("File"); } };
const ScreenshotScene::Registrar edit { "menu-edit", {}, [] { return openMenu ("Edit"); } };
const ScreenshotScene::Registrar programmer { "menu-programmer", {}, [] { return openMenu ("Programmer"); } };
const ScreenshotScene::Registrar executer { "menu-executer", {}, [] { return openMenu ("Executer"); } };
const ScreenshotScene::Registrar cue { "menu-cue", {}, [] { return openMenu ("Cue"); } };
const ScreenshotScene::Registrar view { "menu-view", {}, [] { return openMenu ("View"); } };
const ScreenshotScene::Registrar help { "menu-help", {}, [] { return openMenu ("Help"); } };
const ScreenshotScene::Registrar about { "about-box", {}, [] { return openAboutBox(); } };
const ScreenshotScene::Registrar offer { "auto-saved-copy-offer", {}, [] { return openAutoSavedCopyOffer (false); } };
const ScreenshotScene::Registrar movedOffer { "auto-saved-copy-offer-moved-show", {}, [] { return openAutoSavedCopyOffer (true); } };
const ScreenshotScene::Registrar notTaken { "notice-arguments-not-opened", {}, []
{
    return openNotice (CCommandLinePath::describeNotTaken ({ "second show.dmx", "caf\xe9.dmx", "tour\n.dmx" }, 12));
} };
const ScreenshotScene::Registrar keptApart { "notice-show-open-in-another-console", {}, []
{
    return openNotice (CCopyNameLock::describeKeptApart (juce::File ("/home/operator/.config/TavloDMX/backup/0b1c2d3e4f5a6b7c8d9e0f1a2b3c4d5e-2.dmx")));
} };
const ScreenshotScene::Registrar addedExtension { "question-name-without-extension-beside-another-show", {}, []
{
    return openQuestion (CProjectFile::replaceTitle,
                         CProjectFile::describeAddedExtension (juce::File ("/home/operator/shows/rescue"),
                                                               juce::File ("/home/operator/shows/rescue.dmx")));
} };
const ScreenshotScene::Registrar fixturesOverShow { "question-fixtures-only-export-onto-the-shows-file", {}, []
{
    return openQuestion (CProjectFile::fixturesOnlyTitle,
                         CProjectFile::describeFixturesOnlyOverShow (juce::File ("/home/operator/shows/tour 2026/opening night.dmx")));
} };
const ScreenshotScene::Registrar lastProjectGone { "notice-last-project-not-found", {}, []
{
    return openNotice (CProjectFile::describeMissingLastProject (juce::File ("/home/operator/shows/tour 2026/opening night.dmx")));
} };
const ScreenshotScene::Registrar textAfterEnd { "notice-text-after-the-end-of-the-show", {}, []
{
    return openNotice (CProjectFile::describeTextAfterEnd (juce::File ("/home/operator/shows/tour 2026/opening night.dmx"), { 2811, 2 }));
} };
const ScreenshotScene::Registrar autoSaveFailed { "notice-auto-save-failed", {}, []
{
    return openNotice (CProjectFile::describeAutoSaveFailure ("No space left on device"));
} };
const ScreenshotScene::Registrar dialogNameNotText { "notice-dialog-name-not-text", {}, []
{
    return openNotice (CProjectFile::describeLoadFailure (CCommandLinePath::notText ("/home/operator/shows/caf\xe9.dmx")));
} };
const ScreenshotScene::Registrar noSingleConsole { "notice-no-single-console", {}, []
{
    return openNotice (CSingleInstance::describeNoSingleConsole ("the socket @TavloDMX-0b1c2d3e4f5a6b7c8d9e0f1a2b3c4d5e is held by a program of another user"));
} };
} // namespace
