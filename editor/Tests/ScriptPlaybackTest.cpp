#include "CScriptEngine.h"
#include "PlaybackRig.h"
#include "ScriptProbe.h"

#include <gtest/gtest.h>

using juce::String;
using juce::StringArray;

namespace
{
// One cue's JSON for fixture 1: a dimmer level with a fade in and out, a trigger and a script.
String scriptedCue (float dimmer, float fade, int trigger = 0, const String& script = {})
{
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
        CScriptEngine::deleteInstance();
        scripts = CScriptEngine::getInstance();
        scripts->registerNativeObject ("probe", probe.get());
    }

    void TearDown() override
    {
        CScriptEngine::deleteInstance();
        PlaybackTest::TearDown();
    }

    juce::var evaluate (const String& expression)
    {
        probe->taken.clear();
        EXPECT_TRUE (scripts->execute ("probe.take (" + expression + ");")) << scripts->getLastError();
        return probe->last();
    }

    CScriptEngine* scripts = nullptr;
    ScriptProbe::Ptr probe { new ScriptProbe() };
};

TEST_F (ScriptPlayback, CueScriptsShareGlobalsAndAnErrorDoesNotStopTheList)
{
    auto* list = addList (1, listWithNumbers ({ 1, 2, 3 }, {
        scriptedCue (0.2f, 0.0f, 0, "var seen = 41;"),
        scriptedCue (0.4f, 0.0f, 1, "probe.take (seen + 1); nothing.here ();"),
        scriptedCue (0.6f, 0.0f, 1, "probe.take (\"third\");"),
    }));

    list->go();
    for (int ms = 0; ms <= 100; ms += 25)
        renderAndDeliver (ms);

    EXPECT_EQ (2, list->getCurrentCueIndex()) << "the follow cue after the failing script still ran";
    EXPECT_EQ (StringArray ({ "42", "third" }), probe->texts());
    EXPECT_TRUE (scripts->getLastError().contains ("here")) << scripts->getLastError();
    renderAt (125);
    EXPECT_EQ (153, dmx (1, dimmerChannel));
}

// goToCue takes the place in the list, not the cue number; the bytes follow the cue's own fade.
TEST_F (ScriptPlayback, GoToCueByPlaceReachesTheDMXBytes)
{
    addList (7, listWithNumbers ({ 2, 5, 9 }, { scriptedCue (0.2f, 0.0f), scriptedCue (0.6f, 0.0f), scriptedCue (1.0f, 1.0f) }));
    auto list = engine->getCueList (7);

    struct Case
    {
        const char* call;
        bool result;
        int currentIndex;
    };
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
    EXPECT_EQ (204, dmx (1, dimmerChannel)) << "half way from 0.6 to 1 over the cue's own second";
    renderAt (2000);
    EXPECT_EQ (255, dmx (1, dimmerChannel));

    EXPECT_EQ (juce::var (true), evaluate ("dmx.goToCue (\"7\", 1)")) << "a number in text converts";
    renderAt (2025);
    renderAt (2525);
    EXPECT_EQ (153, dmx (1, dimmerChannel)) << "back to the first place: the last cue fades out over its own second";
    renderAt (3025);
    EXPECT_EQ (51, dmx (1, dimmerChannel));
}
} // namespace
