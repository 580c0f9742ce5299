/*
 * Drives playback from scripts and checks the results down to the DMX bytes: lists are built as
 * JSON by scriptedCue and listWithNumbers and added through the rig's addList, then cue scripts,
 * the "dmx" functions and a controller script act on them. ScriptPlayback puts a fresh script
 * engine with the test's probe on top of the playback rig, and evaluate hands back what one
 * expression gave. Time moves only through renderAt and renderAndDeliver, so every byte checked
 * belongs to a millisecond the test names.
 */
#include "CScriptEngine.h"
#include "PlaybackRig.h"
#include "ScriptProbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using juce::String;
using juce::StringArray;

namespace
{
// One cue's JSON for fixture 1: a dimmer level with a fade in and out, a trigger and a script.
String scriptedCue (float dimmer, float fade, int trigger = 0, const String& script = {})
{
    // JSON::toString quotes and escapes the script, so any script text fits as a JSON string
    // value.
    return "{\"trigger\": " + String (trigger) + ", \"script\": " + juce::JSON::toString (script)
           + ", \"data\": {\"1\": {\"dimmer.dimmer\": {\"endValue\": " + String (dimmer) + ", \"fadeInTime\": "
           + String (fade) + ", \"fadeOutTime\": " + String (fade) + "}}}}";
}

// A list's JSON whose cues carry the given numbers (whole cue numbers 1, 2, 3 ...).
String listWithNumbers (const juce::Array<int>& numbers, const StringArray& cues)
{
    StringArray members;
    for (int i = 0; i < cues.size(); ++i)
        members.add ("\"" + String (numbers[i] << 16) + "\": " + cues[i]);
    return "{\"autoStart\": true, \"autoOff\": true, \"offTime\": 1, \"priority\": 50, \"htp\": true, \"dimmer\": 1, "
           "\"cues\": {" + members.joinIntoString (", ") + "}}";
}

// The playback rig with a fresh script engine that knows the test's probe.
class ScriptPlayback : public PlaybackTest
{
protected:
    void SetUp() override
    {
        PlaybackTest::SetUp();
        // Made after the rig's SetUp so that no globals or registered objects from an earlier test
        // are left, and the probe is known as "probe".
        CScriptEngine::deleteInstance();
        scripts = CScriptEngine::getInstance();
        scripts->registerNativeObject ("probe", probe.get());
    }

    void TearDown() override
    {
        // Removed before the rig's own TearDown, the reverse of the order SetUp used.
        CScriptEngine::deleteInstance();
        PlaybackTest::TearDown();
    }

    juce::var evaluate (const String& expression)
    {
        // Cleared first so that last() gives this expression's value; a failed script leaves it
        // empty, and last() then gives a void var.
        probe->taken.clear();
        EXPECT_TRUE (scripts->execute ("probe.take (" + expression + ");")) << scripts->getLastError();
        return probe->last();
    }

    CScriptEngine* scripts = nullptr;
    ScriptProbe::Ptr probe { new ScriptProbe() };
};

TEST_F (ScriptPlayback, CueScriptsShareGlobalsAndAnErrorDoesNotStopTheList)
{
    // The first cue sets a global, and the second reads it (41 + 1 gives "42") and then fails on
    // an unknown object; its trigger of 1 lets the third still follow on after the single go().
    auto* list = addList (1, listWithNumbers ({ 1, 2, 3 }, {
        scriptedCue (0.2f, 0.0f, 0, "var seen = 41;"),
        scriptedCue (0.4f, 0.0f, 1, "probe.take (seen + 1); nothing.here ();"),
        scriptedCue (0.6f, 0.0f, 1, "probe.take (\"third\");"),
    }));

    list->go();
    // Renders at 0, 25, 50, 75 and 100 ms, delivering messages after each, so that the follow cues
    // can run.
    for (int ms = 0; ms <= 100; ms += 25)
        renderAndDeliver (ms);

    EXPECT_EQ (2, list->getCurrentCueIndex()) << "the follow cue after the failing script still ran";
    EXPECT_EQ (StringArray ({ "42", "third" }), probe->texts());
    EXPECT_TRUE (scripts->getLastError().contains ("here")) << scripts->getLastError();
    renderAt (125);
    // The third cue's level: 0.6 * 255 gives 153.
    EXPECT_EQ (153, dmx (1, dimmerChannel));
}

// goToCue takes the place in the list, not the cue number; the bytes follow the cue's own fade.
TEST_F (ScriptPlayback, GoToCueByPlaceReachesTheDMXBytes)
{
    // Cue numbers 2, 5 and 9 sit at places 1, 2 and 3; the third cue has a one-second fade.
    addList (7, listWithNumbers ({ 2, 5, 9 }, { scriptedCue (0.2f, 0.0f), scriptedCue (0.6f, 0.0f), scriptedCue (1.0f, 1.0f) }));
    auto list = engine->getCueList (7);

    struct Case
    {
        const char* call;
        bool result;
        int currentIndex;
    };
    // Places 0 and 4 are outside the three cues, list 8 does not exist, and missing, non-numeric
    // or huge arguments are refused. Each refusal leaves the list at -1, not started; place 2
    // gives index 1.
    const Case cases[] = {
        { "dmx.goToCue (7, 0)", false, -1 },
        { "dmx.goToCue (7, 4)", false, -1 },
        { "dmx.goToCue (8, 1)", false, -1 },
        { "dmx.goToCue (7)", false, -1 },
        { "dmx.goToCue ()", false, -1 },
        { "dmx.goToCue (\"seven\", 1)", false, -1 },
        { "dmx.goToCue (7, 1e300)", false, -1 },
        { "dmx.goToCue (7, 2)", true, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.call);
        EXPECT_EQ (juce::var (c.result), evaluate (c.call));
        EXPECT_EQ (c.currentIndex, list->getCurrentCueIndex());
    }

    renderAt (0);
    EXPECT_EQ (153, dmx (1, dimmerChannel)) << "cue 5, the second place, at once";

    EXPECT_EQ (juce::var (true), evaluate ("dmx.goToCue (7, 3)"));
    renderAt (1000);
    renderAt (1500);
    // The fade starts at the 1000 ms render, so at 1500 ms it is half way: (0.6 + 1.0) / 2 * 255
    // gives 204.
    EXPECT_EQ (204, dmx (1, dimmerChannel)) << "half way from 0.6 to 1 over the cue's own second";
    renderAt (2000);
    EXPECT_EQ (255, dmx (1, dimmerChannel));

    EXPECT_EQ (juce::var (true), evaluate ("dmx.goToCue (\"7\", 1)")) << "a number in text converts";
    renderAt (2025);
    renderAt (2525);
    // Half way down from 1.0 to 0.2 is 0.6, which gives 153; the fade ends at 0.2, which gives 51.
    EXPECT_EQ (153, dmx (1, dimmerChannel)) << "back to the first place: the last cue fades out over its own second";
    renderAt (3025);
    EXPECT_EQ (51, dmx (1, dimmerChannel));
}

// The executer functions, one row per call, with the executer and list state after it.
TEST_F (ScriptPlayback, ExecuterFunctions)
{
    auto* list = addList (1, listWithNumbers ({ 1, 2 }, { scriptedCue (0.4f, 0.0f), scriptedCue (0.8f, 0.0f) }));
    auto executer = engine->getExecuter (1, 1);
    auto main = engine->getMainExecuter();
    ASSERT_NE (nullptr, executer.get());

    struct Case
    {
        const char* call;
        juce::var result;
        std::function<void()> before;
        int currentIndex;  // of list 1 after the call
        float level;       // of list 1 after the call
    };
    auto nothing = [] {};
    // Binds executer 1.1 to list 1. The rows expect status 0 while it is unbound, 1 when it is
    // bound, and 2 once its list runs.
    auto bind = [&] { executer->setCueList (1); };
    // The rows run in order, and each acts on the state that the rows above it left behind. A
    // fader must first come near the list's level to catch it: 0.5 from 1.0 is ignored and 0.95 is
    // taken.
    const std::vector<Case> cases = {
        { "dmx.getExecStatus (1, 1)", 0, nothing, -1, 1.0f },
        { "dmx.getExecStatus (1, 1)", 1, bind, -1, 1.0f },
        { "dmx.pressExecButton (1, 1, 1)", true, nothing, 0, 1.0f },
        { "dmx.getExecStatus (1, 1)", 2, nothing, 0, 1.0f },
        { "dmx.pressExecButton (1, 1, 1, false)", true, nothing, 0, 1.0f },
        { "dmx.pressExecButton (1, 1, 1, true)", true, nothing, 1, 1.0f },
        { "dmx.pressExecButton (1, 1, 2)", true, nothing, 0, 1.0f },   // Back
        { "dmx.pressExecButton (1, 11, 1)", false, nothing, 0, 1.0f },
        { "dmx.pressExecButton (21, 1, 1)", false, nothing, 0, 1.0f },
        { "dmx.pressExecButton (0, 2, 1)", false, nothing, 0, 1.0f },
        { "dmx.pressExecButton (1, 1)", false, nothing, 0, 1.0f },
        { "dmx.pressExecButton (1, 1, 4)", false, nothing, 0, 1.0f },
        { "dmx.pressExecButton (1, 1, \"go\")", false, nothing, 0, 1.0f },
        { "dmx.getExecFader (1, 1)", 1.0, nothing, 0, 1.0f },
        { "dmx.setExecFader (1, 1, 0.5)", true, nothing, 0, 1.0f },    // too far from 1: not caught
        { "dmx.setExecFader (1, 1, 0.95)", true, nothing, 0, 0.95f },
        { "dmx.setExecFader (1, 1, 0.5)", true, nothing, 0, 0.5f },
        { "dmx.getExecFader (1, 1)", 0.5, nothing, 0, 0.5f },
        { "dmx.setExecFader (1, 1)", false, nothing, 0, 0.5f },
        { "dmx.setExecFader (1, 1, \"loud\")", false, nothing, 0, 0.5f },
        { "dmx.setExecFader (1, 0, 0.5)", false, nothing, 0, 0.5f },
        { "dmx.setExecFader (1, 1, 1e300)", true, nothing, 0, 1.0f },  // caught already: any move counts, limited to 1
        { "dmx.getExecFader (1)", 0, nothing, 0, 1.0f },
        { "dmx.getExecFader (1, 12)", 0, nothing, 0, 1.0f },
        { "dmx.getExecStatus ()", 0, nothing, 0, 1.0f },
        { "dmx.getExecStatus (0, 1)", 0, nothing, 0, 1.0f },
        { "dmx.getExecStatus (0, 1)", 1, [&] { main->setControlMode (2); }, 0, 1.0f },
        { "dmx.turnOffAllExecuters ()", true, nothing, -1, 1.0f },
        { "dmx.getExecStatus (1, 1)", 1, nothing, -1, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.call);
        c.before();
        EXPECT_EQ (c.result, evaluate (c.call));
        EXPECT_EQ (c.currentIndex, list->getCurrentCueIndex());
        EXPECT_FLOAT_EQ (c.level, list->getDimmer());
    }
}

// A surface's button and fader drive an executer end to end, and the surface hears its status.
TEST_F (ScriptPlayback, ControllerDrivesAnExecuterToTheDMXBytes)
{
    addList (1, listWithNumbers ({ 1 }, { scriptedCue (0.8f, 0.0f) }));
    // Executer 2.3 is bound to list 1, and messages are delivered before the controller is added.
    engine->getExecuter (2, 3)->setCueList (1);
    TestHelpers::deliverPendingMessages();

    // A note presses executer 2.(note - 59), so note 62 presses 2.3; the controller number picks
    // the executer, and the value 0..127 becomes a fader level of 0..1.
    const auto added = scripts->addController ("Surface",
        "function midiNoteOn (ch, note, velocity) { dmx.pressExecButton (2, note - 60 + 1, 1); }\n"
        "function midiController (ch, number, value) { dmx.setExecFader (2, number, value / 127); }\n"
        "function executerStatusChanged (page, index) { probe.take (page + \".\" + index + \" \" + dmx.getExecStatus (page, index)); }\n");
    ASSERT_TRUE (added.wasOk()) << added.getErrorMessage();
    auto* surface = scripts->getController ("Surface");

    // The status reaches the script through a message, so the test pumps until "2.3 2", running,
    // has arrived.
    surface->handleIncomingMidiMessage (nullptr, juce::MidiMessage::noteOn (1, 62, (juce::uint8) 127));
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([this] { return probe->texts().contains ("2.3 2"); }))
        << probe->texts().joinIntoString (", ");
    renderAt (0);
    // 0.8 * 255 gives 204.
    EXPECT_EQ (204, dmx (1, dimmerChannel));

    // The fader at full catches the list's level; then half way down.
    surface->handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (1, 3, 127));
    surface->handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (1, 3, 64));
    TestHelpers::deliverPendingMessages();
    // 64 / 127 is about 0.504, which the fader now sets after catching at full.
    EXPECT_FLOAT_EQ (64.0f / 127.0f, engine->getCueList (1)->getDimmer());
    renderAt (25);
    // 0.8 * 0.504 * 255 is about 102.8, which rounds to 103.
    EXPECT_EQ (juce::roundToInt (0.8f * 64.0f / 127.0f * 255.0f), dmx (1, dimmerChannel));
}
} // namespace
