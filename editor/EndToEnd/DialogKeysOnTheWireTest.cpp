// The running console with the demo show, keys pressed in its dialog windows as the operator presses them:
// Black Out and All Off reach the wire from each of them (the cue list table's "Cue Name" and Timing editors,
// a "Create new ..." prompt, the question about a settings code page's text), while the dialog stays open.
// And the script typed into Settings > Controllers: in the show that Ctrl+S saves, or asked about on Exit; and
// Black Out and All Off pressed while code that never ends is tried, or right behind what starts the try, on
// each road that takes code.
// And the system's file dialog (zenity, here a stand-in that stays up until the test ends it), which is
// another program's window: the keys pressed in the console's window under it reach the wire, and once it has
// closed, Space is Go again, also where the workspace holds a Sequence Editor panel, whose buttons take no key.
#include "DemoConsoleTest.h"
#include "DesktopFileDialogs.h"
#include "PollUntil.h"
#include "ProcessStatus.h"

#include <algorithm>

namespace
{
// Window positions of the demo show's main window (1160 by 780): the cue list table of the first workspace,
// the settings list and the controller page.
constexpr int nameCellX = 150, timingCellX = 360, firstCueY = 416;
constexpr int listX = 110, generalRowY = 84, controllersRowY = 174;
constexpr int plusX = 1092, plusY = 111, editorX = 690, editorY = 334;

// A script line that a controller takes: a number alone, which only digits and signs can type.
const char* const typedLine = "12345 + 67890";

struct Dialog
{
    const char* name;
    // What the operator does to open it, on the main window.
    std::function<bool (XDisplayClient&, XDisplayClient::WindowID)> open;
    const char* title;
};

// Settings > Controllers, then "+" (the "Create new controller profile" prompt).
bool promptForController (XDisplayClient& x, XDisplayClient::WindowID window)
{
    return x.pressKeys (window, "F12") && x.click (window, listX, controllersRowY) && x.click (window, plusX, plusY);
}

const std::vector<Dialog>& dialogs()
{
    static const std::vector<Dialog> all {
        { "CueName", [] (XDisplayClient& x, XDisplayClient::WindowID w) { return x.rightClick (w, nameCellX, firstCueY); },
          "Data Entry" },
        { "Timing", [] (XDisplayClient& x, XDisplayClient::WindowID w) { return x.rightClick (w, timingCellX, firstCueY); },
          "Timing" },
        { "CreateNew", promptForController, "Data Entry" },
    };
    return all;
}

std::string dialogName (const ::testing::TestParamInfo<Dialog>& info)
{
    return info.param.name;
}

// The demo show's console with its Art-Net output heard, and the checks of the keys on the wire.
class KeysOnTheWire : public DemoConsoleTest
{
protected:
    KeysOnTheWire() : DemoConsoleTest (170) {}

    void SetUp() override
    {
        DemoConsoleTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire& w) { return w.allDimmersAre (0); }, TestDeadline::hangMs))
            << "no Art-Net from the console\n" << console->getLog();
    }

    // The spots' circles (a page executer) stop moving the second universe: five hearings alike.
    bool spotsStand()
    {
        int alike = 0;
        auto last = wire->getUniverse (1);
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
        while (alike < 5 && juce::Time::getMillisecondCounter() < end)
        {
            wire->hear();
            alike = wire->getUniverse (1) == last ? alike + 1 : 0;
            last = wire->getUniverse (1);
        }
        return alike >= 5;
    }

    bool dimmersAre (int level)
    {
        return wire->hearUntil ([level] (const ArtNetWire& w) { return w.allDimmersAre (level); }, TestDeadline::hangMs);
    }

    // The first cue up (the dimmers at 153) and the spots circling, then the dialog opened.
    XDisplayClient::WindowID openWithShowRunning (const Dialog& dialog)
    {
        if (! x.pressKeys (window, "space") || ! dimmersAre (153))
            return 0;
        const auto circling = wire->getUniverse (1);
        if (! wire->hearUntil ([&circling] (const ArtNetWire& w) { return w.getUniverse (1) != circling; }, TestDeadline::hangMs))
            return 0;
        if (! dialog.open (x, window))
            return 0;
        return waitForDialog (TestDeadline::hangMs);
    }

    // Black Out and back, then All Off, all pressed in the dialog, which stays open.
    void checkSafetyKeys (XDisplayClient::WindowID dialog)
    {
        ASSERT_TRUE (x.pressKeys (dialog, "ctrl+b"));
        EXPECT_TRUE (dimmersAre (0)) << "Black Out from the dialog did not reach the wire";
        ASSERT_TRUE (x.pressKeys (dialog, "ctrl+b"));
        EXPECT_TRUE (dimmersAre (153)) << "Black Out off from the dialog did not reach the wire";
        ASSERT_TRUE (x.pressKeys (dialog, "ctrl+k"));
        EXPECT_TRUE (spotsStand()) << "All Off from the dialog left the spots' circles running";
        EXPECT_TRUE (wire->allDimmersAre (153)) << "All Off touched the main executer";
        EXPECT_TRUE (x.isMapped (dialog)) << "the keys closed the dialog";
    }
};

class DialogKeysOnTheWire : public KeysOnTheWire, public ::testing::WithParamInterface<Dialog>
{
};
} // namespace

TEST_P (DialogKeysOnTheWire, BlackOutAndAllOffReachTheWire)
{
    const auto dialog = openWithShowRunning (GetParam());
    ASSERT_NE (0u, dialog) << GetParam().name << " did not open\n" << console->getLog();
    EXPECT_EQ (juce::String (GetParam().title), x.getTitle (dialog));
    checkSafetyKeys (dialog);
    EXPECT_TRUE (answer (dialog, "Escape"));
}

INSTANTIATE_TEST_SUITE_P (EachDialog, DialogKeysOnTheWire, ::testing::ValuesIn (dialogs()), dialogName);

namespace
{
// A controller added in Settings > Controllers with a line typed at the end of its script, not saved with
// the page's Save.
class TypedScript : public DialogKeysOnTheWire
{
protected:
    bool typeIntoANewController()
    {
        if (! promptForController (x, window))
            return false;
        const auto prompt = waitForDialog (TestDeadline::hangMs);
        if (prompt == 0 || ! answer (prompt, "Return"))
            return false;
        return x.click (window, editorX, editorY) && x.pressKeys (window, "ctrl+End Return")
               && x.typeText (window, typedLine);
    }

    bool showFileHolds (const char* text)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
        while (juce::Time::getMillisecondCounter() < end)
        {
            if (show.loadFileAsString().contains (text))
                return true;
            juce::Thread::sleep (20);
        }
        return false;
    }
};
} // namespace

TEST_F (TypedScript, CtrlSSavesItIntoTheShowAndExitThenEndsTheConsole)
{
    ASSERT_TRUE (typeIntoANewController());
    ASSERT_TRUE (x.pressKeys (window, "ctrl+s"));
    EXPECT_TRUE (showFileHolds (typedLine)) << "the show was saved without the typed script\n" << console->getLog();
    ASSERT_TRUE (x.pressKeys (window, "alt+F4"));
    ASSERT_TRUE (console->waitForExit (TestDeadline::hangMs)) << "Exit asked although everything was saved";
    EXPECT_EQ (0, console->getExitCode()) << console->getLog();
    EXPECT_TRUE (show.loadFileAsString().contains (typedLine));
}

TEST_F (TypedScript, ExitAsksAboutItAndTheSafetyKeysReachTheWireFromTheQuestion)
{
    const Dialog exitQuestion { "Exit", [this] (XDisplayClient& client, XDisplayClient::WindowID w)
                                { return typeIntoANewController() && client.pressKeys (w, "alt+F4"); }, "Unsaved Text" };
    const auto question = openWithShowRunning (exitQuestion);
    ASSERT_NE (0u, question) << "Exit did not ask about the typed script; the console "
                             << (console->isRunning() ? "still runs" : "has ended") << "\n" << console->getLog();
    EXPECT_EQ (juce::String ("Unsaved Text"), x.getTitle (question));
    checkSafetyKeys (question);

    // Save takes the script into the controller; the show's own question follows, and Yes writes it.
    ASSERT_TRUE (answer (question, "Return"));
    const auto saveQuestion = waitForDialog (TestDeadline::hangMs);
    ASSERT_NE (0u, saveQuestion) << console->getLog();
    EXPECT_EQ (juce::String ("Tavlo DMX"), x.getTitle (saveQuestion));
    ASSERT_TRUE (answer (saveQuestion, "y"));
    ASSERT_TRUE (console->waitForExit (TestDeadline::hangMs)) << console->getLog();
    EXPECT_EQ (0, console->getExitCode()) << console->getLog();
    EXPECT_TRUE (show.loadFileAsString().contains (typedLine)) << "the typed script is not in the show";
}

namespace
{
// The one list of the demo show whose time to go off is 2 s: the spots' circles.
const char* const spotCirclesOffTime = "\"offTime\": 2,";
// Code that never ends, typed key by key after a new controller's script.
const char* const endlessLoopKeys = "w h i l e parenleft 1 parenright braceleft braceright";
// The page's Save below the controller's code, in the main window.
constexpr int pageSaveX = 880, pageSaveY = 552;
// The console's thread that tries code: it gains processor time only while code runs, and the endless loop
// runs without pause. Two clock ticks are more than any other script of the row takes.
const char* const scriptThreadName = "Scripts";
constexpr juce::int64 tryTicks = 2;

// The keys, and after them the keys pressed right behind them (none when empty).
juce::String followedBy (const char* keys, const juce::String& behind)
{
    return behind.isEmpty() ? juce::String (keys) : keys + (" " + behind);
}

// A road that has the code typed into Settings > Controllers tried: it starts the try and returns at once.
// Keys given to it are pressed right behind its last click or key, in the same window.
struct TryRoad
{
    const char* name;
    std::function<bool (XDisplayClient&, XDisplayClient::WindowID, const std::function<XDisplayClient::WindowID()>&,
                        const juce::String& keysBehind)> start;
};

// A key the console hears whatever it waits for, and what its work looks like on the wire at once.
struct SafetyKey
{
    const char* name;
    const char* keys;
    std::function<bool (const ArtNetWire&)> shows;
    bool blacksOut;
};

// When the key is pressed: once the try is seen running from outside, or right behind the click or key that
// starts the try (before the console may have begun it, or while its question closes).
enum class Moment
{
    whileTried,
    rightBehind
};

using TryRow = std::tuple<TryRoad, SafetyKey, Moment>;

bool allAre (const std::vector<int>& levels, int level)
{
    return std::all_of (levels.begin(), levels.end(), [level] (int each) { return each == level; });
}

bool noneIsOff (const std::vector<int>& levels)
{
    return std::all_of (levels.begin(), levels.end(), [] (int each) { return each > 0; });
}

const std::vector<TryRoad>& tryRoads()
{
    static const std::vector<TryRoad> all {
        // Clicked twice: the second click, while the first try runs, starts no second try.
        { "PageSave", [] (XDisplayClient& x, XDisplayClient::WindowID w, const auto&, const juce::String& behind)
          {
              return x.click (w, pageSaveX, pageSaveY) && x.click (w, pageSaveX, pageSaveY)
                     && (behind.isEmpty() || x.pressKeys (w, behind));
          } },
        { "CtrlS", [] (XDisplayClient& x, XDisplayClient::WindowID w, const auto&, const juce::String& behind)
          { return x.pressKeys (w, followedBy ("ctrl+s", behind)); } },
        // Another settings page asked for: the question about the text, answered with its Save; keys behind
        // it reach the question as it closes.
        { "UnsavedTextSave", [] (XDisplayClient& x, XDisplayClient::WindowID w, const auto& waitForQuestion, const juce::String& behind)
          {
              if (! x.click (w, listX, generalRowY))
                  return false;
              const auto question = waitForQuestion();
              return question != 0 && x.getTitle (question) == "Unsaved Text" && x.pressKeys (question, followedBy ("Return", behind));
          } },
        { "ExportProject", [] (XDisplayClient& x, XDisplayClient::WindowID w, const auto&, const juce::String& behind)
          { return x.pressKeys (w, followedBy ("ctrl+alt+s", behind)); } },
        { "ExportFixtures", [] (XDisplayClient& x, XDisplayClient::WindowID w, const auto&, const juce::String& behind)
          { return x.pressKeys (w, followedBy ("ctrl+shift+s", behind)); } },
    };
    return all;
}

const std::vector<SafetyKey>& safetyKeys()
{
    // Black Out darkens every dimmer. All Off takes the spots' circles off, intensity first: their dimmers go
    // dark at once (the list's off time is 0 here), and only half a second later their heads begin to move
    // home, which the first look at the wire must not wait for.
    static const std::vector<SafetyKey> all {
        { "BlackOut", "ctrl+b", [] (const ArtNetWire& w) { return w.allDimmersAre (0); }, true },
        { "AllOff", "ctrl+k", [] (const ArtNetWire& w) { return allAre (w.spotDimmers(), 0); }, false },
    };
    return all;
}

void PrintTo (const TryRoad& road, std::ostream* out)
{
    *out << road.name;
}

void PrintTo (const SafetyKey& key, std::ostream* out)
{
    *out << key.name;
}

void PrintTo (Moment moment, std::ostream* out)
{
    *out << (moment == Moment::whileTried ? "while tried" : "right behind");
}

std::string tryRowName (const ::testing::TestParamInfo<TryRow>& info)
{
    return std::string (std::get<0> (info.param).name) + "_" + std::get<1> (info.param).name
           + (std::get<2> (info.param) == Moment::rightBehind ? "_RightBehind" : "");
}

// The first cue up and the spots circling, an endless loop typed into a new controller's code, then tried on
// one of the roads that take code: Black Out or All Off pressed while the try runs, or right behind what
// starts it, reaches the wire before the try ends (the box that reports it), and the box says that the code
// ran out of time.
class KeysWhileCodeIsTried : public DemoConsoleTest, public ::testing::WithParamInterface<TryRow>
{
protected:
    KeysWhileCodeIsTried() : DemoConsoleTest (171) {}

    // The spots' circles go off at once, without their 2 s fade: their dimmers are dark as soon as All Off
    // has acted.
    void prepareShow() override
    {
        const auto text = show.loadFileAsString();
        ASSERT_TRUE (text.contains (spotCirclesOffTime));
        ASSERT_TRUE (show.replaceWithText (text.replace (spotCirclesOffTime, "\"offTime\": 0,")));
    }

    void SetUp() override
    {
        DemoConsoleTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire& w) { return w.allDimmersAre (0); }, TestDeadline::hangMs))
            << "no Art-Net from the console\n" << console->getLog();
    }

    bool dimmersAre (int level)
    {
        return wire->hearUntil ([level] (const ArtNetWire& w) { return w.allDimmersAre (level); }, TestDeadline::hangMs);
    }

    bool typeTheEndlessLoop()
    {
        if (! promptForController (x, window))
            return false;
        const auto prompt = waitForDialog (TestDeadline::hangMs);
        if (prompt == 0 || ! answer (prompt, "Return"))
            return false;
        return x.click (window, editorX, editorY) && x.pressKeys (window, "ctrl+End Return")
               && x.pressKeys (window, endlessLoopKeys);
    }

    juce::int64 scriptTicks() { return ProcessStatus::getThreadTicks (console->getPID(), scriptThreadName); }

    bool boxIsUp() { return ! x.windowsOf (console->getPID(), [this] (XDisplayClient::WindowID w) { return isBox (w); }).empty(); }

    bool isBox (XDisplayClient::WindowID w)
    {
        const auto title = x.getTitle (w);
        return w != window && title.isNotEmpty() && title != "menu" && title != "Unsaved Text";
    }

    // Hears until the key's work shows on the wire; false when it never did. `beforeTheBox` tells whether it
    // showed while the try still ran: the box is looked for as soon as the packet that shows the work has
    // come, so a box that came before that packet is always seen.
    bool keyShows (const SafetyKey& key, bool& beforeTheBox)
    {
        const bool shown = wire->hearEachUntil ([this, &key] (const ArtNetTestListener::Packet&) { return key.shows (*wire); },
                                                TestDeadline::hangMs);
        beforeTheBox = shown && ! boxIsUp();
        return shown;
    }
};
} // namespace

TEST_P (KeysWhileCodeIsTried, ReachTheWireBeforeTheTryEndsAndTheBoxSaysTheCodeRanOutOfTime)
{
    const auto& [road, key, moment] = GetParam();
    ASSERT_TRUE (x.pressKeys (window, "space") && dimmersAre (153)) << console->getLog();
    const auto circling = wire->getUniverse (1);
    ASSERT_TRUE (wire->hearUntil ([&circling] (const ArtNetWire& w) { return w.getUniverse (1) != circling; }, TestDeadline::hangMs));
    ASSERT_TRUE (typeTheEndlessLoop()) << console->getLog();
    // Neither key's work is on the wire yet: the dimmers up and the spots lit.
    ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire& w) { return w.allDimmersAre (153) && noneIsOff (w.spotDimmers()); },
                                  TestDeadline::hangMs)) << console->getLog();

    const auto ticksBeforeTheTry = scriptTicks();
    ASSERT_GE (ticksBeforeTheTry, 0) << console->getLog();
    const bool behind = moment == Moment::rightBehind;
    ASSERT_TRUE (road.start (x, window, [this] { return waitForDialog (TestDeadline::hangMs); }, behind ? key.keys : ""))
        << console->getLog();
    if (! behind)
    {
        // Pressed once the try is seen from outside: the script thread computes.
        ASSERT_TRUE (pollUntil ([&] { return scriptTicks() >= ticksBeforeTheTry + tryTicks; }))
            << "the code was not tried\n" << console->getLog();
        ASSERT_TRUE (x.pressKeys (window, key.keys));
    }
    bool beforeTheBox = false;
    EXPECT_TRUE (keyShows (key, beforeTheBox)) << key.name << " never reached the wire\n" << console->getLog();
    EXPECT_TRUE (beforeTheBox) << key.name << " waited for the try to end";
    if (! key.blacksOut)
    {
        EXPECT_TRUE (wire->allDimmersAre (153)) << "All Off touched the main executer";
    }

    const auto box = x.waitForWindow (console->getPID(), TestDeadline::hangMs, [this] (XDisplayClient::WindowID w) { return isBox (w); });
    ASSERT_NE (0u, box) << "no box about the code\n" << console->getLog();
    EXPECT_EQ (juce::String ("Script ran out of time"), x.getTitle (box));
    ASSERT_TRUE (answer (box, "Return"));

    // The console goes on with the lights as the key left them: no second try holds it, and Go reaches the
    // wire.
    wire->hear();
    EXPECT_TRUE (key.shows (*wire)) << "the lights did not stay as " << key.name << " left them";
    if (key.blacksOut)
    {
        ASSERT_TRUE (x.pressKeys (window, "ctrl+b"));
        EXPECT_TRUE (dimmersAre (153)) << console->getLog();
    }
    const auto before = wire->dimmers();
    ASSERT_TRUE (x.pressKeys (window, "space"));
    EXPECT_TRUE (wire->hearUntil ([&before] (const ArtNetWire& w) { return w.dimmers() != before; }, TestDeadline::hangMs))
        << "Go did not reach the wire after the box\n" << console->getLog();
    EXPECT_FALSE (boxIsUp()) << "a second box came: a second try ran";
}

INSTANTIATE_TEST_SUITE_P (EachRoad, KeysWhileCodeIsTried,
                          ::testing::Combine (::testing::ValuesIn (tryRoads()), ::testing::ValuesIn (safetyKeys()),
                                              ::testing::Values (Moment::whileTried, Moment::rightBehind)),
                          tryRowName);

namespace
{
struct FileDialog
{
    const char* name;
    const char* keys;
    bool forSaving;
    // Open asks first about the show, which Go has changed: answered No.
    bool asksToSaveFirst;
};

void PrintTo (const FileDialog& dialog, std::ostream* os)
{
    *os << dialog.name;
}

// The console on a desktop whose file dialog is zenity, shown by a key and left up.
class FileDialogKeysOnTheWire : public KeysOnTheWire
{
protected:
    void prepareShow() override
    {
        const auto folder = home.getChildFile ("desktop");
        ASSERT_TRUE (folder.createDirectory());
        desktop = std::make_unique<DesktopFileDialogs> (folder, DesktopFileDialogs::Tools::zenityAlone);
        ASSERT_TRUE (desktop->holdOpen());
    }

    void prepareConsole() override
    {
        console->setEnvironment ("PATH", desktop->getPath().toStdString());
        console->setEnvironment ("KDE_FULL_SESSION", std::nullopt);
    }

    void TearDown() override
    {
        // A dialog a failed test left up is cancelled, so that the stand-in ends.
        if (desktop != nullptr)
            desktop->release();
        KeysOnTheWire::TearDown();
    }

    std::unique_ptr<DesktopFileDialogs> desktop;
};

class EachFileDialog : public FileDialogKeysOnTheWire, public ::testing::WithParamInterface<FileDialog>
{
};

const FileDialog fileDialogs[] = {
    { "Open", "ctrl+o", false, true },
    { "ExportProject", "ctrl+alt+s", true, false },
    { "ExportFixtures", "ctrl+shift+s", true, false },
};

std::string fileDialogName (const ::testing::TestParamInfo<FileDialog>& info)
{
    return info.param.name;
}
} // namespace

TEST_P (EachFileDialog, BlackOutAndAllOffReachTheWireFromTheConsoleUnderIt)
{
    const auto& dialog = GetParam();
    ASSERT_TRUE (x.pressKeys (window, "space"));
    ASSERT_TRUE (dimmersAre (153));
    const auto circling = wire->getUniverse (1);
    ASSERT_TRUE (wire->hearUntil ([&circling] (const ArtNetWire& w) { return w.getUniverse (1) != circling; }, TestDeadline::hangMs));
    const auto before = show.loadFileAsString();

    ASSERT_TRUE (x.pressKeys (window, dialog.keys));
    if (dialog.asksToSaveFirst)
    {
        const auto question = waitForDialog (TestDeadline::hangMs);
        ASSERT_NE (0u, question) << console->getLog();
        EXPECT_EQ (juce::String ("Tavlo DMX"), x.getTitle (question));
        ASSERT_TRUE (answer (question, "n"));
    }
    ASSERT_TRUE (pollUntil ([this] { return desktop->runs().size() == 1; }))
        << "the dialog was not shown\n" << console->getLog();
    EXPECT_EQ (dialog.forSaving, desktop->arguments().contains (" --save")) << desktop->arguments();
    checkSafetyKeys (window);

    // Cancelled: the console goes on with the show as it was, and takes keys as before.
    desktop->release();
    ASSERT_TRUE (x.pressKeys (window, "ctrl+b"));
    EXPECT_TRUE (dimmersAre (0)) << "Black Out after the dialog did not reach the wire";
    EXPECT_EQ (juce::String ("demo - TavloDMX"), x.getTitle (window));
    EXPECT_EQ (juce::StringArray ("zenity"), desktop->runs());
    EXPECT_EQ (before, show.loadFileAsString());
}

INSTANTIATE_TEST_SUITE_P (EachDialog, EachFileDialog, ::testing::ValuesIn (fileDialogs), fileDialogName);

namespace
{
// A dialog of the desktop's, and how the operator brings it up on the main window.
struct DialogThenGo
{
    const char* name;
    std::function<bool (XDisplayClient&, XDisplayClient::WindowID)> open;
    // Answered with the show's own file (Open: the show is opened again); else cancelled.
    bool answeredWithTheShow = false;
};

void PrintTo (const DialogThenGo& dialog, std::ostream* os)
{
    *os << dialog.name;
}

// The Sequence Editor panel's "Audio" button (the sound track's dialog), where the workspace below puts it.
constexpr int audioButtonX = 284, audioButtonY = 398;

const DialogThenGo dialogsThenGo[] = {
    { "Open", [] (XDisplayClient& x, XDisplayClient::WindowID w) { return x.pressKeys (w, "ctrl+o"); } },
    { "OpenTheShowAgain", [] (XDisplayClient& x, XDisplayClient::WindowID w) { return x.pressKeys (w, "ctrl+o"); }, true },
    { "ExportProject", [] (XDisplayClient& x, XDisplayClient::WindowID w) { return x.pressKeys (w, "ctrl+alt+s"); } },
    { "ExportFixtures", [] (XDisplayClient& x, XDisplayClient::WindowID w) { return x.pressKeys (w, "ctrl+shift+s"); } },
    { "SoundTrack", [] (XDisplayClient& x, XDisplayClient::WindowID w) { return x.click (w, audioButtonX, audioButtonY); } },
};

std::string dialogThenGoName (const ::testing::TestParamInfo<DialogThenGo>& info)
{
    return info.param.name;
}

// The demo show with a workspace of the executers and a Sequence Editor panel, on the zenity desktop. The
// dialog's window is the operator's to focus, as on a desktop; the keys after it go to the console's window.
class GoAfterFileDialog : public FileDialogKeysOnTheWire, public ::testing::WithParamInterface<DialogThenGo>
{
protected:
    void prepareShow() override
    {
        FileDialogKeysOnTheWire::prepareShow();
        auto json = juce::JSON::parse (show.loadFileAsString());
        auto* first = json["workspace"][0].getDynamicObject();
        ASSERT_NE (nullptr, first);
        juce::Array<juce::var> panels;
        for (const auto& panel : *json["workspace"][0]["panel"].getArray())
            if (panel["type"] == "executers")
                panels.add (panel);
        auto* editor = new juce::DynamicObject();
        editor->setProperty ("type", "sequenceeditor");
        editor->setProperty ("option", 0);
        editor->setProperty ("bounds", "20 275 1100 226");
        panels.add (juce::var (editor));
        first->setProperty ("panel", panels);
        ASSERT_TRUE (show.replaceWithText (juce::JSON::toString (json)));
    }
};
} // namespace

// The dialog brought up, focused by the operator and cancelled (Open also answered with the show's own file,
// which opens it again): Space then is Go, twice over (the first Space must not leave a panel's button
// holding the keys).
TEST_P (GoAfterFileDialog, SpaceIsGoOnceTheDialogHasClosed)
{
    const auto& dialog = GetParam();
    ASSERT_TRUE (dialog.open (x, window));
    ASSERT_TRUE (pollUntil ([this] { return desktop->runs().size() == 1; })) << "the dialog was not shown\n" << console->getLog();
    const auto dialogWindow = x.openFocusedWindow (juce::String (dialog.name) + " - zenity");
    ASSERT_NE (0u, dialogWindow) << "the dialog's window could not be given the focus";

    if (dialog.answeredWithTheShow)
        desktop->answer (show.getFullPathName().toStdString());
    x.closeWindow (dialogWindow, 0);
    desktop->release();
    ASSERT_TRUE (pollUntil ([this] { return desktop->runsTaken(); })) << "the console did not take the dialog's end";

    ASSERT_TRUE (x.pressKeys (window, "space"));
    EXPECT_TRUE (dimmersAre (153)) << "Space after the dialog did not reach Go\n" << console->getLog();
    const auto firstCue = wire->dimmers();
    ASSERT_TRUE (x.pressKeys (window, "space"));
    EXPECT_TRUE (wire->hearUntil ([&firstCue] (const ArtNetWire& w) { return w.dimmers() != firstCue; }, TestDeadline::hangMs))
        << "the second Space after the dialog did not reach Go\n" << console->getLog();
    EXPECT_EQ (juce::StringArray ("zenity"), desktop->runs());
}

INSTANTIATE_TEST_SUITE_P (EachDialog, GoAfterFileDialog, ::testing::ValuesIn (dialogsThenGo), dialogThenGoName);
