// The console's commands reached from their keys, in the running console with the demo show, each seen from
// outside: the dimmers on the wire (Art-Net on a loopback address of the test's own), the saved show file, a
// dialog window, the window's title, the end of the process.
#include "DemoConsoleTest.h"

#include <limits>

namespace
{
using Levels = std::function<bool (const ArtNetWire&)>;

Levels all (int level)
{
    return [level] (const ArtNetWire& w) { return w.allDimmersAre (level); };
}

Levels allWithin (int low, int high)
{
    return [low, high] (const ArtNetWire& w)
    {
        for (const auto d : w.dimmers())
            if (d < low || d > high)
                return false;
        return true;
    };
}

// Only the one dimmer (1..12) at full, the others dark: a subselection's highlight.
Levels onlyFull (int dimmer)
{
    return [dimmer] (const ArtNetWire& w)
    {
        const auto levels = w.dimmers();
        for (int d = 1; d <= (int) levels.size(); ++d)
            if (levels[(size_t) d - 1] != (d == dimmer ? 255 : 0))
                return false;
        return true;
    };
}

juce::String levelsText (const ArtNetWire& w)
{
    juce::StringArray levels;
    for (const auto d : w.dimmers())
        levels.add (juce::String (d));
    return levels.joinIntoString (" ");
}

// What the operator does, in order: xdotool key names, or "type " and the text of a command line.
struct KeyStep
{
    const char* commands;
    std::vector<juce::String> input;
    Levels dimmers;
};

// The demo show's twelve dimmers start at 0; group 1 ("Front light") holds them, and the main executer's
// first cue takes them to 60 % (153), its second to 80 % (204), with fades of a few seconds.
const std::vector<KeyStep>& wireSteps()
{
    static const std::vector<KeyStep> steps {
        { "Select groups..., Dimmer Full", { "ctrl+g", "type 1", "Return", "equal" }, all (255) },
        { "Dimmer -", { "ctrl+minus" }, allWithin (230, 250) },
        { "Dimmer +", { "ctrl+equal" }, all (255) },
        { "Dimmer Zero", { "minus" }, all (0) },
        { "Dimmer Full (keypad)", { "KP_Add" }, all (255) },
        { "Dimmer Zero (keypad)", { "KP_Subtract" }, all (0) },
        { "Dimmer + (keypad)", { "ctrl+KP_Add" }, allWithin (10, 15) },
        // The first Clear drops the selection, the second the values.
        { "Clear", { "Escape", "Escape" }, all (0) },
        { "Select fixtures..., Highlight", { "ctrl+f", "type 1-12", "Return", "ctrl+l" }, all (255) },
        // Stepping through the selection highlights one fixture at a time, from the first.
        { "Next in selection", { "Right" }, onlyFull (1) },
        { "Next in selection", { "Right" }, onlyFull (2) },
        { "Previous in selection", { "Left" }, onlyFull (1) },
        // Clear leaves the subselection, then drops the selection.
        { "Highlight off, Clear", { "ctrl+l", "Escape", "Escape" }, all (0) },
        { "Go", { "space" }, all (153) },
        { "Go", { "space" }, all (204) },
        { "Back", { "shift+space" }, all (153) },
        { "Black Out", { "ctrl+b" }, all (0) },
        { "Black Out off", { "ctrl+b" }, all (153) },
        { "Off", { "alt+space" }, all (0) },
    };
    return steps;
}

class CommandKeys : public DemoConsoleTest
{
protected:
    CommandKeys() : DemoConsoleTest (16) {}

    void SetUp() override
    {
        DemoConsoleTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE (wire->hearUntil (all (0), TestDeadline::hangMs)) << "no Art-Net from the console\n" << console->getLog();
    }

    bool perform (const std::vector<juce::String>& input)
    {
        juce::Image withoutLine;
        for (size_t i = 0; i < input.size(); ++i)
        {
            // The operator sees the command line open before typing, the typed line before Return, and the
            // line close before the next key.
            const bool opensLine = i + 1 < input.size() && input[i + 1].startsWith ("type ");
            const bool types = input[i].startsWith ("type ");
            const bool closesLine = i > 0 && input[i - 1].startsWith ("type ");
            // A slow console may still be painting the last step when the line opens: the line's band is
            // compared with the window once it has settled, never with a frame caught half-painted.
            const auto before = opensLine ? settledWindow() : types ? x.grab (window) : juce::Image();
            if (opensLine)
                withoutLine = before;
            const bool done = types ? x.typeText (window, input[i].fromFirstOccurrenceOf ("type ", false, false))
                                    : x.pressKeys (window, input[i]);
            if (! done)
                return false;
            if (opensLine && ! waitForWindow ([&] (const juce::Image& now) { return bandDifference (now, before) > 100; }))
                return false;
            // The line, still open, shows the typed text: its field changed in more columns than the caret's.
            if (types)
            {
                const auto field = lineRows (before, withoutLine);
                if (! waitForWindow ([&] (const juce::Image& now)
                                     { return lineRows (now, withoutLine) == field && changedColumns (now, before, field) > caretWidth; }))
                    return false;
            }
            if (closesLine && ! waitForWindow ([&] (const juce::Image& now) { return bandDifference (now, withoutLine) <= 100; }))
                return false;
        }
        return true;
    }

    // The window once two grabs a moment apart agree in the command line's band (or as last seen, should
    // it never settle before the deadline).
    juce::Image settledWindow()
    {
        auto last = x.grab (window);
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
        while (juce::Time::getMillisecondCounter() < end)
        {
            juce::Thread::sleep (100);
            auto now = x.grab (window);
            if (bandDifference (now, last) == 0)
                return now;
            last = now;
        }
        return last;
    }

    // The command line's band: under the menu bar, the left half of the window.
    static juce::Range<int> band (const juce::Image& window)
    {
        return { window.getHeight() * 3 / 100, window.getHeight() * 8 / 100 };
    }

    // Pixels that differ in the command line's band; every one when the window's size changed.
    static int bandDifference (const juce::Image& now, const juce::Image& reference)
    {
        if (now.getBounds() != reference.getBounds())
            return std::numeric_limits<int>::max();
        int changed = 0;
        for (int y = band (now).getStart(); y < band (now).getEnd(); ++y)
            for (int px = 0; px < now.getWidth() / 2; px += 2)
                if (now.getPixelAt (px, y) != reference.getPixelAt (px, y))
                    ++changed;
        return changed;
    }

    // The rows of the band that the open line's field covers: those that changed across most of their
    // width when it opened. Not the menu bar's edge above it, whose title flashes for a moment after a
    // command key.
    static juce::Range<int> lineRows (const juce::Image& open, const juce::Image& withoutLine)
    {
        juce::Range<int> rows;
        if (open.getBounds() != withoutLine.getBounds())
            return rows;
        for (int y = band (open).getStart(); y < band (open).getEnd(); ++y)
        {
            int changed = 0;
            for (int px = 0; px < open.getWidth() / 2; ++px)
                if (open.getPixelAt (px, y) != withoutLine.getPixelAt (px, y))
                    ++changed;
            if (changed > open.getWidth() / 4)
                rows = rows.isEmpty() ? juce::Range<int> (y, y + 1) : rows.getUnionWith (juce::Range<int> (y, y + 1));
        }
        return rows;
    }

    // The text caret is two pixels wide: its blinking alone changes no more columns of the field. A typed
    // character changes more, however thin ("1"), and moves the caret.
    static constexpr int caretWidth = 2;

    // The columns of the field's rows (left half of the window) in which any pixel differs; every one when
    // the window's size changed.
    static int changedColumns (const juce::Image& now, const juce::Image& reference, juce::Range<int> rows)
    {
        if (now.getBounds() != reference.getBounds())
            return std::numeric_limits<int>::max();
        int changed = 0;
        for (int px = 0; px < now.getWidth() / 2; ++px)
            for (int y = rows.getStart(); y < rows.getEnd(); ++y)
                if (now.getPixelAt (px, y) != reference.getPixelAt (px, y))
                {
                    ++changed;
                    break;
                }
        return changed;
    }

    // Polls the window until `shows` holds: the command line's field shows over the workspace tabs (under
    // the menu bar, left half), with what was typed. The rest of the window may still be repainting the last
    // step's levels.
    bool waitForWindow (const std::function<bool (const juce::Image&)>& shows)
    {
        // Only a hang takes a minute; a console starved of a core may take seconds to show a line.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
        while (juce::Time::getMillisecondCounter() < end)
        {
            if (shows (x.grab (window)))
                return true;
            juce::Thread::sleep (20);
        }
        return false;
    }
};

TEST_F (CommandKeys, EachKeyReachesItsCommandAsSeenFromOutside)
{
    // "Load current cue into programmer" asks first; with OK the cue's levels stay in the programmer when the
    // executer goes off.
    ASSERT_TRUE (perform ({ "space" }));
    ASSERT_TRUE (wire->hearUntil (all (153), TestDeadline::hangMs));
    ASSERT_TRUE (perform ({ "ctrl+i" }));
    const auto question = waitForDialog (TestDeadline::hangMs);
    ASSERT_NE (0u, question) << "Load current cue into programmer did not ask";
    EXPECT_EQ (juce::String ("Load Cue?"), x.getTitle (question));
    ASSERT_TRUE (answer (question, "Return")) << "OK did not close the question";
    ASSERT_TRUE (perform ({ "alt+space" }));
    // Off without the loaded cue would start fading the dimmers down at once.
    for (int i = 0; i < 8; ++i)
    {
        wire->hear();
        ASSERT_TRUE (wire->allDimmersAre (153)) << "the loaded cue did not hold the dimmers: " << levelsText (*wire);
    }
    ASSERT_TRUE (perform ({ "Escape", "Escape" }));
    ASSERT_TRUE (wire->hearUntil (all (0), TestDeadline::hangMs)) << "Clear did not release the loaded cue";

    for (const auto& step : wireSteps())
    {
        ASSERT_TRUE (perform (step.input)) << step.commands;
        ASSERT_TRUE (wire->hearUntil (step.dimmers, TestDeadline::hangMs))
            << step.commands << ": the dimmers did not follow, they are " << levelsText (*wire) << "\n" << console->getLog();
    }

    // "All Off" switches the page executers off and never the main one: the spots' circles (executer 1.2)
    // stop moving the second universe, while the main executer's dimmers stay.
    ASSERT_TRUE (perform ({ "space" }));
    ASSERT_TRUE (wire->hearUntil (all (153), TestDeadline::hangMs));
    const auto circling = wire->getUniverse (1);
    ASSERT_TRUE (wire->hearUntil ([&circling] (const ArtNetWire& w) { return w.getUniverse (1) != circling; }, TestDeadline::hangMs))
        << "the demo's spot circles should be running";
    ASSERT_TRUE (perform ({ "ctrl+k" }));
    int stillHearings = 0;
    auto last = wire->getUniverse (1);
    const auto stillEnd = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
    while (stillHearings < 5 && juce::Time::getMillisecondCounter() < stillEnd)
    {
        wire->hear();
        stillHearings = wire->getUniverse (1) == last ? stillHearings + 1 : 0;
        last = wire->getUniverse (1);
    }
    EXPECT_GE (stillHearings, 5) << "All Off left the spots' circles running";
    EXPECT_TRUE (wire->allDimmersAre (153)) << "All Off touched the main executer";
}

TEST_F (CommandKeys, BlackOutReachesTheConsoleWhileTheCaretIsInAField)
{
    ASSERT_TRUE (perform ({ "space" }));
    ASSERT_TRUE (wire->hearUntil (all (153), TestDeadline::hangMs));
    // The command line open with a selection typed and not yet entered: the caret stays in its field.
    ASSERT_TRUE (perform ({ "ctrl+f", "type 1-12" }));
    ASSERT_TRUE (x.pressKeys (window, "ctrl+b"));
    ASSERT_TRUE (wire->hearUntil (all (0), TestDeadline::hangMs)) << "Black Out from the field: " << levelsText (*wire);
    ASSERT_TRUE (x.pressKeys (window, "ctrl+b"));
    EXPECT_TRUE (wire->hearUntil (all (153), TestDeadline::hangMs)) << "Black Out off from the field: " << levelsText (*wire);
}

TEST_F (CommandKeys, CueAndFileKeysReachTheShowFileTheDialogsTheTitleAndTheExit)
{
    // "Update current cue" asks first and, with OK, records the programmer's full dimmers into the main
    // executer's current cue ("Preset", at 60 %), which then holds them once the programmer is cleared.
    // "Insert new cue" records them into a new cue, and "Save Project" writes both to the show file.
    const auto cuesIn = [] (const juce::var& project) { return project["cuelists"]["1"]["cues"].getDynamicObject(); };
    const auto presetLevel = [] (const juce::var& project)
    { return (double) project["cuelists"]["1"]["cues"]["65536"]["data"]["1"]["dimmer.dimmer"]["endValue"]; };
    const auto original = juce::JSON::parse (show);
    ASSERT_NE (nullptr, cuesIn (original));
    ASSERT_NEAR (0.6, presetLevel (original), 1.0e-6);
    const int cuesBefore = cuesIn (original)->getProperties().size();
    // The file's time has whole seconds here, too coarse for a save a moment after the copy: its text tells.
    const auto textBefore = show.loadFileAsString();

    ASSERT_TRUE (perform ({ "space" }));
    ASSERT_TRUE (wire->hearUntil (all (153), TestDeadline::hangMs));
    ASSERT_TRUE (perform ({ "ctrl+f", "type 1-12", "Return", "equal" }));
    ASSERT_TRUE (wire->hearUntil (all (255), TestDeadline::hangMs)) << "Dimmer Full: " << levelsText (*wire);
    ASSERT_TRUE (perform ({ "ctrl+u" }));
    const auto confirmation = waitForDialog (TestDeadline::hangMs);
    ASSERT_NE (0u, confirmation) << "Update current cue did not ask";
    EXPECT_EQ (juce::String ("Update cue?"), x.getTitle (confirmation));
    ASSERT_TRUE (answer (confirmation, "Return")) << "OK did not close the question";
    ASSERT_TRUE (perform ({ "Escape", "Escape" }));
    // Without the update the cleared programmer would give the dimmers back to the cue's 60 % at once.
    for (int i = 0; i < 8; ++i)
    {
        wire->hear();
        ASSERT_TRUE (wire->allDimmersAre (255)) << "the updated cue does not hold the dimmers: " << levelsText (*wire);
    }

    ASSERT_TRUE (perform ({ "ctrl+f", "type 1-12", "Return", "equal", "ctrl+r", "Escape", "Escape", "ctrl+s" }));
    juce::var saved;
    const auto savedEnd = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
    while (juce::Time::getMillisecondCounter() < savedEnd)
    {
        if (const auto text = show.loadFileAsString(); text != textBefore)
            if (saved = juce::JSON::parse (text); cuesIn (saved) != nullptr)
                break;
        juce::Thread::sleep (20);
    }
    ASSERT_NE (nullptr, cuesIn (saved)) << "Save Project wrote nothing\n" << console->getLog();
    EXPECT_EQ (cuesBefore + 1, cuesIn (saved)->getProperties().size()) << "Insert new cue added no cue";
    EXPECT_NEAR (1.0, presetLevel (saved), 1.0e-6) << "Update current cue did not record the programmer";

    // "Open Project...", "Export Project..." and "Export only fixtures and settings..." open a file dialog,
    // which Escape closes again.
    for (const auto* keys : { "ctrl+o", "ctrl+alt+s", "ctrl+shift+s" })
    {
        // A key that comes while the last dialog's modal loop is still ending is not taken by a busy console:
        // it is pressed again until a dialog shows. A second press while the dialog is up does nothing, as the
        // file keys do nothing while a question or dialog is up.
        XDisplayClient::WindowID dialog = 0;
        const auto dialogEnd = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
        while (dialog == 0 && juce::Time::getMillisecondCounter() < dialogEnd)
        {
            ASSERT_TRUE (perform ({ keys }));
            dialog = waitForDialog (TestDeadline::hangMs / 12);
        }
        ASSERT_NE (0u, dialog) << keys << " opened no dialog\n" << console->getLog();
        EXPECT_TRUE (answer (dialog, "Escape")) << keys << ": Escape did not close " << x.getTitle (dialog);
    }

    // "New Project" (nothing unsaved: no question) renames the window; "Exit" asks about the new, unsaved
    // project, and No ends the console.
    ASSERT_TRUE (perform ({ "ctrl+n" }));
    const auto titleEnd = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
    while (x.getTitle (window) != "New project - TavloDMX" && juce::Time::getMillisecondCounter() < titleEnd)
        juce::Thread::sleep (20);
    EXPECT_EQ (juce::String ("New project - TavloDMX"), x.getTitle (window));
    ASSERT_TRUE (perform ({ "alt+F4" }));
    const auto question = waitForDialog (TestDeadline::hangMs);
    ASSERT_NE (0u, question) << "Exit did not ask about the unsaved project; the console "
                             << (console->isRunning() ? "still runs" : "has ended") << "\n" << console->getLog();
    EXPECT_EQ (juce::String ("Tavlo DMX"), x.getTitle (question));
    ASSERT_TRUE (answer (question, "n"));
    ASSERT_TRUE (console->waitForExit (TestDeadline::hangMs)) << "Exit did not end the console";
    EXPECT_EQ (0, console->getExitCode()) << console->getLog();
    EXPECT_EQ (cuesBefore + 1, cuesIn (juce::JSON::parse (show))->getProperties().size()) << "No saved the new project over the show";
}
} // namespace
