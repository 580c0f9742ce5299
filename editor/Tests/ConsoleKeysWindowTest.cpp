// Where the console's command keys go from each kind of window of the console: the main window with no
// focus, a text field, the command line and the code editor in it, and each kind of dialog window, modal,
// (the data-entry prompt of "Cue Name", "Create new ..." and "Rename", the Timing editor, a dialog window, the
// saving box, the question about a code page's text, a confirmation, the save question). Black Out and All
// Off reach the console from every one of them; every other command key stays with a dialog. The real main
// window on the demo show, its commands taken by the test; the keys handed to the windows as the X window
// system delivers them, through the framework's own dispatch. Return in a single-line settings field ends the
// entry and gives the keys back to the console. And keys that wait in the X queue for a dialog as it goes.
#include "CCodePageQuestion.h"
#include "CCommandKeys.h"
#include "CCommandLineView.h"
#include "CConfirmation.h"
#include "CControllerSettings.h"
#include "CACNSettings.h"
#include "CArtnetSettings.h"
#include "CGeneralSettings.h"
#include "CMobileSettings.h"
#include "CSerialSettings.h"
#include "CScriptThread.h"
#include "CCueListContentView.h"
#include "CCuelistOptionDialog.h"
#include "CDataEntryDialog.h"
#include "CSaveQuestion.h"
#include "CSavingBox.h"
#include "DemoMainWindowTest.h"
#include "PerformedCommands.h"
#include "QueuedXKeys.h"
#include "ViewTestKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int ctrl = juce::ModifierKeys::commandModifier;

struct CommandKey
{
    const char* name;
    juce::KeyPress key;
    int command;
    // Whether a dialog passes it on to the console: the safety keys.
    bool fromDialogs;
};

// As X delivers them: Ctrl with a letter carries the control character.
const CommandKey commandKeys[] = {
    { "Black Out (Ctrl+B)", { 'b', juce::ModifierKeys (ctrl), 2 }, CCommandTable::blackOut, true },
    { "All Off (Ctrl+K)", { 'k', juce::ModifierKeys (ctrl), 11 }, CCommandTable::allOff, true },
    { "Save (Ctrl+S)", { 's', juce::ModifierKeys (ctrl), 19 }, CCommandTable::saveProject, false },
    { "Workspace 1 (F1)", { juce::KeyPress::F1Key, {}, 0 }, CCommandTable::firstWorkspace, false },
    { "Settings (F12)", { juce::KeyPress::F12Key, {}, 0 }, CCommandTable::settings, false },
    { "Go (Space)", { ' ', {}, ' ' }, CCommandTable::go, false },
};

class ConsoleKeysWindow : public DemoMainWindowTest
{
protected:
    void SetUp() override
    {
        DemoMainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // Every command of the console, with its keys, as the application registers them.
        CMainMenu::getInstance()->registerAllCommandsForTarget (&performed);
        CMainMenu::getInstance()->getCommandManager()->setFirstCommandTarget (&performed);
        // The questions are the real windows.
        CConfirmation::setHandler ({});
        CSaveQuestion::setHandler ({});
        CCodePageQuestion::setHandler ({});
        CDataEntryDialog::setHandler ({});
    }

    void TearDown() override
    {
        CMainMenu::getInstance()->getCommandManager()->setFirstCommandTarget (nullptr);
        DemoMainWindowTest::TearDown();
    }

    CMainComponent& main() { return *window->getMainComponent(); }

    // The commands the key performed, handed to the window that has the focus (or to the one given).
    std::vector<int> press (const juce::KeyPress& key, juce::Component& windowHeard)
    {
        performed.performed.clear();
        windowHeard.getPeer()->handleKeyPress (key);
        TestHelpers::deliverPendingMessages();
        return { performed.performed.begin(), performed.performed.end() };
    }

    // The component has the focus, and the framework's later word of it has been delivered.
    static bool focus (juce::Component& component)
    {
        component.grabKeyboardFocus();
        return TestHelpers::pumpMessagesUntil ([&component] { return component.hasKeyboardFocus (false); })
               && TestHelpers::deliverPendingMessages();
    }

    PerformedCommands performed;
};

// A kind of dialog window: opened either modally without blocking (then closed by the test), or by a call
// that waits for the answer (then the test acts from inside its loop).
struct DialogKind
{
    const char* name;
    std::function<void (CMainComponent&)> open;
    bool waits;
};

CCueListContentView* cueTable (CMainComponent& main)
{
    main.getWorkspaceTabs().setCurrentTabIndex (0);
    return ViewTestKit::findChildOfType<CCueListContentView> (main);
}

const std::vector<DialogKind>& dialogKinds()
{
    static const std::vector<DialogKind> kinds {
        { "data-entry prompt (Cue Name, Create new ..., Rename)",
          [] (CMainComponent&) { CDataEntryDialog::show ("Cue Name", "Name", "Intro", nullptr, nullptr); }, false },
        { "Timing editor", [] (CMainComponent& main)
          {
              if (auto* table = cueTable (main))
                  table->createTimingWindow ("Dimmer", 2.0f, 0.0f, 0)->enterModalState (true, nullptr, true);
          }, false },
        { "dialog window (Cuelist Options)", [] (CMainComponent&)
          {
              juce::DialogWindow::LaunchOptions options;
              options.content.setOwned (new CCuelistOptionDialog (CEngine::getInstance()->getCueList (1)));
              options.dialogTitle = "Cuelist Options";
              options.resizable = false;
              options.launchAsync();
          }, false },
        { "Saving box", [] (CMainComponent&) { CSavingBox::run ("Saving \"demo.dmx\" ...", [] { return false; }); }, true },
        { "question about a code page's text",
          [] (CMainComponent&) { CCodePageQuestion::ask ("the controller \"Surface\""); }, true },
        { "confirmation", [] (CMainComponent&) { CConfirmation::ask ("Confirm", "Are you sure?"); }, true },
        { "save question", [] (CMainComponent&) { CSaveQuestion::ask(); }, true },
    };
    return kinds;
}
} // namespace

TEST_F (ConsoleKeysWindow, EveryCommandKeyFromTheMainWindowReachesItsCommandOrTheField)
{
    // The places of the main window: with no focus every key is a command; a field keeps Space.
    struct Place
    {
        const char* name;
        std::function<juce::Component*()> focused;
    };
    const Place places[] = {
        { "main window, no focus", [this]() -> juce::Component*
          {
              juce::Component::unfocusAllComponents();
              return TestHelpers::deliverPendingMessages() ? window.get() : nullptr;
          } },
        { "text field (Art-Net address)", [this]() -> juce::Component*
          {
              auto* page = showSettingsPage<CArtnetSettings> (6);
              return page != nullptr && focus (page->getAddressEditor()) ? &page->getAddressEditor() : nullptr;
          } },
        { "command line", [this]() -> juce::Component*
          {
              auto* line = dynamic_cast<CCommandLineView*> (&main().getCommandLine());
              if (line == nullptr)
                  return nullptr;
              if (! line->isVisible())
                  line->show (0);
              auto* field = CCommandKeys::getFocusedField();
              return TestHelpers::deliverPendingMessages() && field != nullptr && line->isParentOf (field) ? field : nullptr;
          } },
        { "code editor (Controllers)", [this]() -> juce::Component*
          {
              auto* page = showSettingsPage<CControllerSettings> (3);
              auto* code = page != nullptr ? ViewTestKit::findChildOfType<juce::CodeEditorComponent> (*page) : nullptr;
              return code != nullptr && focus (*code) ? code : nullptr;
          } },
    };

    for (const auto& place : places)
    {
        for (const auto& c : commandKeys)
        {
            SCOPED_TRACE (juce::String (c.name) + " from the " + place.name);
            auto* focused = place.focused();
            ASSERT_NE (nullptr, focused);
            const bool typed = focused != window.get() && c.command == CCommandTable::go;
            EXPECT_EQ (typed ? std::vector<int>() : std::vector<int> { c.command }, press (c.key, *window));
        }
        if (auto* line = dynamic_cast<CCommandLineView*> (&main().getCommandLine()); line->isVisible())
            line->hide();
    }
}

TEST_F (ConsoleKeysWindow, FromEveryDialogWindowBlackOutAndAllOffReachTheConsoleAndNoOtherKey)
{
    for (const auto& kind : dialogKinds())
    {
        for (const auto& c : commandKeys)
        {
            SCOPED_TRACE (juce::String (c.name) + " from the " + kind.name);
            bool heard = false;
            std::vector<int> commands;
            // Acts once the dialog is modal and shown, then closes it. Whether the window system has given it
            // the focus yet or not, the keys go to it: to what has the focus in it, or to the dialog itself as
            // the modal window that blocks the focused component.
            auto whileOpen = [&]
            {
                const bool shown = TestHelpers::pumpMessagesUntil ([] {
                    auto* modal = juce::Component::getCurrentlyModalComponent();
                    return modal != nullptr && modal->isShowing();
                });
                auto* modal = juce::Component::getCurrentlyModalComponent();
                if (shown && TestHelpers::deliverPendingMessages())
                {
                    heard = true;
                    commands = press (c.key, *modal->getTopLevelComponent());
                }
                if (auto* still = juce::Component::getCurrentlyModalComponent())
                    still->exitModalState (0);
            };
            if (kind.waits)
            {
                juce::MessageManager::callAsync (whileOpen);
                kind.open (main());
            }
            else
            {
                kind.open (main());
                whileOpen();
            }
            ASSERT_TRUE (heard) << "the dialog did not open";
            EXPECT_EQ (c.fromDialogs ? std::vector<int> { c.command } : std::vector<int>(), commands);
            ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
        }
    }
}

TEST_F (ConsoleKeysWindow, AFieldOfADialogKeepsTheKeysItTypesWith)
{
    // Shown at once after the start: the main window's own taking of the focus a second after the start
    // leaves the dialog's field with it.
    CDataEntryDialog::show ("Cue Name", "Name", "", nullptr, nullptr);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([] { return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr; }));
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([this] { return ! main().isFocusAtStartPending(); }));
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    auto* field = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    ASSERT_NE (nullptr, field) << "the dialog's field lost the focus";
    auto& dialog = *field->getTopLevelComponent();
    for (const auto& key : { juce::KeyPress ('a', {}, 'a'), juce::KeyPress (' ', {}, ' '), juce::KeyPress ('=', {}, '='),
                             juce::KeyPress ('-', {}, '-') })
        EXPECT_TRUE (press (key, dialog).empty()) << key.getTextDescription();
    EXPECT_EQ (juce::String ("a =-"), field->getText());
    EXPECT_EQ (std::vector<int> { CCommandTable::blackOut }, press ({ 'b', juce::ModifierKeys (ctrl), 2 }, dialog));
    EXPECT_EQ (juce::String ("a =-"), field->getText()) << "Black Out typed into the field";
    dialog.exitModalState (0);
}

TEST_F (ConsoleKeysWindow, ReturnInEverySingleLineSettingsFieldGivesTheKeysBackToTheConsole)
{
    // A slider's text box opens its field when clicked.
    const auto openBox = [] (juce::Slider& slider) -> juce::Component*
    {
        auto* box = ViewTestKit::findChildOfType<juce::Label> (slider);
        if (box == nullptr)
            return nullptr;
        box->showEditor();
        return box->getCurrentTextEditor();
    };
    struct Field
    {
        const char* name;
        std::function<juce::Component*()> open;
    };
    const Field fields[] = {
        { "Art-Net address", [this]() -> juce::Component*
          {
              auto* page = showSettingsPage<CArtnetSettings> (6);
              return page != nullptr && focus (page->getAddressEditor()) ? &page->getAddressEditor() : nullptr;
          } },
        { "cloud service", [this]() -> juce::Component*
          {
              auto* page = showSettingsPage<CMobileSettings> (4);
              return page != nullptr && focus (page->getServiceEditor()) ? &page->getServiceEditor() : nullptr;
          } },
        { "sACN priority box", [this, openBox]() -> juce::Component*
          {
              auto* page = showSettingsPage<CACNSettings> (5);
              return page != nullptr ? openBox (page->getPrioritySlider()) : nullptr;
          } },
        { "serial universe box", [this, openBox]() -> juce::Component*
          {
              auto* page = showSettingsPage<CSerialSettings> (7);
              return page != nullptr ? openBox (page->getUniverseSlider()) : nullptr;
          } },
        { "programmer fade box", [this, openBox]() -> juce::Component*
          {
              auto* page = showSettingsPage<CGeneralSettings> (0);
              return page != nullptr ? openBox (page->getProgrammerFadeSlider()) : nullptr;
          } },
        { "BPM box", [this, openBox]() -> juce::Component* { return openBox (main().getSpeedFader()); } },
    };

    for (const auto& field : fields)
    {
        SCOPED_TRACE (field.name);
        juce::Component::SafePointer<juce::Component> typing (field.open());
        ASSERT_NE (nullptr, typing.getComponent());
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return typing != nullptr && typing->hasKeyboardFocus (false); }));
        ASSERT_TRUE (TestHelpers::deliverPendingMessages());
        const auto shown = dynamic_cast<juce::TextEditor&> (*typing).getText();

        EXPECT_TRUE (press ({ juce::KeyPress::returnKey, {}, '\r' }, *window).empty());
        EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return typing == nullptr || ! typing->hasKeyboardFocus (false); }))
            << "the field kept the keys";
        EXPECT_EQ (std::vector<int> { CCommandTable::go }, press ({ ' ', {}, ' ' }, *window)) << "Space was not Go";
        if (auto* still = dynamic_cast<juce::TextEditor*> (typing.getComponent()))
        {
            EXPECT_EQ (shown, still->getText());
        }
    }
}

namespace
{
// A key event as it comes from the X server.
struct XKey
{
    unsigned long symbol;
    bool press;
    int modifiers;
};

// Keys queued for a dialog as it goes, and the commands they perform.
struct GoingCase
{
    const char* name;
    std::vector<XKey> keys;
    std::vector<int> commands;
};

const GoingCase goingCases[] = {
    { "Black Out", { { 'b', true, ctrl } }, { CCommandTable::blackOut } },
    { "All Off", { { 'k', true, ctrl } }, { CCommandTable::allOff } },
    { "Black Out and All Off", { { 'b', true, ctrl }, { 'b', false, ctrl }, { 'k', true, ctrl } },
      { CCommandTable::blackOut, CCommandTable::allOff } },
    { "Black Out behind Escape", { { QueuedXKeys::escapeKey, true, 0 }, { 'b', true, ctrl } }, { CCommandTable::blackOut } },
    { "Save and Escape, which stay with the dialog", { { 's', true, ctrl }, { QueuedXKeys::escapeKey, true, 0 } }, {} },
    { "the release of Black Out alone", { { 'b', false, ctrl } }, {} },
};

// The question about a code page's text, as its Save answers it, and the window as the console hears it.
class GoingDialogWindow : public ConsoleKeysWindow
{
protected:
    void openQuestion()
    {
        question = std::make_unique<CCodePageQuestion> ("the controller \"Surface\"");
        question->enterModalState (true);
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([this] { return question->isShowing() && question->getPeer() != nullptr; }));
        ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    }

    // The keys sent to the question and waiting in the queue, then the question goes before the message loop
    // has handed them to it.
    void closeWithKeysQueued (const std::vector<XKey>& keys)
    {
        for (const auto& key : keys)
            ASSERT_TRUE (QueuedXKeys::queue (*question, key.symbol, key.press, key.modifiers));
        performed.performed.clear();
        performed.count = 0;
        question->exitModalState (1);
        question = nullptr;
    }

    std::unique_ptr<CCodePageQuestion> question;
};
} // namespace

// The framework drops the events still queued for a window with it. Black Out and All Off pressed just as a
// dialog goes (the question's Save, then Black Out) reach the console at the next message all the same;
// every other key goes with the dialog, as before.
TEST_F (GoingDialogWindow, BlackOutAndAllOffPressedAsADialogGoesReachTheConsole)
{
    for (const auto& going : goingCases)
    {
        SCOPED_TRACE (going.name);
        openQuestion();
        closeWithKeysQueued (going.keys);
        ASSERT_TRUE (TestHelpers::deliverPendingMessages());
        EXPECT_EQ (going.commands, std::vector<int> (performed.performed.begin(), performed.performed.end()));
    }
}

// The question's Save starts a try of the code at once: the key pressed as it went acts during the try.
TEST_F (GoingDialogWindow, AllOffPressedAsADialogGoesActsInTheWaitForATryThatFollows)
{
    openQuestion();
    closeWithKeysQueued ({ { 'k', true, ctrl } });

    CScriptThread thread;
    bool performedInTheWait = false;
    {
        const CScriptThread::WaitChoresScope safetyKeysHeard;
        // The try: code that runs until the command has been performed, or as long as only a hang takes.
        thread.perform (nullptr, [&]
        {
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
            while (performed.count.load() == 0 && juce::Time::getMillisecondCounter() < end)
                juce::Thread::sleep (1);
            performedInTheWait = performed.count.load() > 0;
        });
    }
    EXPECT_TRUE (performedInTheWait) << "All Off waited for the try to end";
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (std::vector<int> { CCommandTable::allOff }, std::vector<int> (performed.performed.begin(), performed.performed.end()));
}

// A modifier released as a dialog goes (Ctrl of Ctrl+K, let go just after the question's Save) is not taken
// as still held: Space after it is Go, not Ctrl+Space. The pointer rests on the main window beside the
// question, so that no pointer crossing as the question goes tells the framework the modifiers either.
TEST_F (GoingDialogWindow, AModifierReleasedAsADialogGoesIsNotTakenAsStillHeld)
{
    XdoTool::moveTo (window->getScreenPosition() + juce::Point<int> (20, 60));
    ASSERT_TRUE (QueuedXKeys::queue (*window, QueuedXKeys::controlKey, true, 0));
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([] { return juce::ModifierKeys::currentModifiers.isCtrlDown(); }));
    openQuestion();
    closeWithKeysQueued ({ { QueuedXKeys::controlKey, false, ctrl } });
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    EXPECT_FALSE (juce::ModifierKeys::currentModifiers.isCtrlDown());
}
