/*
 * Tests for how the engine's project model writes, reads and round-trips shows. Each test loads
 * JSON through the fixture's load helper, which clears the engine before calling fromJSON, then
 * saves into a fresh object. It then checks key order, values, the listed load problems or the
 * rendered DMX image. playAndRender drives the engine with explicit ticks from a fixed start time,
 * so two renders of the same loaded show can be compared byte for byte. The last test keeps a
 * render thread ticking during loads, plays and saves, and expects the saved text to stay
 * unchanged.
 */
#include "CEngine.h"
#include "CProjectModel.h"
#include "CJSONText.h"
#include "CScriptEngine.h"
#include "TestHelpers.h"
#include "ValueTestSupport.h"
#include "RenderThreadTicker.h"

#include <gtest/gtest.h>


using juce::String;
using ValueTestSupport::parse;

namespace
{
// Fixed start time for every explicit tick; renders are offsets from it, so repeated runs tick at
// the same times.
constexpr juce::int64 t0 = 1700000000000;

// Collects the property names in the order the object stores them, which lets the tests check key
// order as well as counts; a var that is not an object gives an empty array.
juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray keys;
    if (auto* o = object.getDynamicObject())
        for (auto& p : o->getProperties())
            keys.add (p.name.toString());
    return keys;
}

// A show of every kind: two profiles, fixtures over two universes, a group, a preset, an effect, a
// sequence, two cue lists, executer assignments, a layout and a script.
const char* const showJSON = R"({
  "master": 0.8, "speed": 120, "programmerTime": 1.5, "cueTime": 2.5,
  "projectID": "cloud-7", "projectName": "Round trip", "projectUniqueID": "0123456789abcdef0123456789abcdef",
  "settings": {},
  "profiles": {
    "1": {"cookie": "tavlodmx-profile", "version": "3.0", "brand": "Acme", "model": "Spot", "footprint": 4,
          "parameters": [{"type": "dimmer.dimmer", "channel": 1}, {"type": "pos.pan", "channel": 2},
                         {"type": "color.red", "channel": 3}, {"type": "focus.zoom", "channel": 4}]},
    "2": {"cookie": "tavlodmx-profile", "version": "3.0", "brand": "Acme", "model": "Dim", "footprint": 1,
          "parameters": [{"type": "dimmer.dimmer", "channel": 1}]}
  },
  "fixtures": {
    "1": {"profile": 1, "universe": 1, "address": 1, "name": "Spot 1"},
    "2": {"profile": 1, "universe": 1, "address": 5, "name": "Spot 2"},
    "3": {"profile": 2, "universe": 2, "address": 100, "name": "Dim"}
  },
  "groups": {"4": {"name": "Spots", "fixtureIDs": "1, 2"}},
  "presets": {"196609": {"category": 3, "name": "Red", "data": {"1": {"color.red": {"endValue": 1}}}}},
  "effects": {"2": {"name": "Wave", "units": [{"unitID": 3, "targetType": "pos.pan", "speed": 60}]}},
  "sequences": {"1": {"name": "Seq", "events": [{"time": 1.5, "executerID": 1}]}},
  "cuelists": {
    "1": {"name": "Main", "dimmer": 1, "priority": 50, "cues": {
      "65536": {"data": {"1": {"dimmer.dimmer": {"endValue": 0.5}}, "3": {"dimmer.dimmer": {"endValue": 1, "fadeInTime": 2}}}},
      "131072": {"data": {"2": {"dimmer.dimmer": {"endValue": 0.25}}}}}},
    "7": {"name": "Second", "dimmer": 1, "cues": {"65536": {"data": {"2": {"color.red": {"endValue": 0.75}}}}}}
  },
  "executers": {"1": {"cuelistID": 1, "controlMode": 1}, "65537": {"cuelistID": 7, "buttonOnly": true, "controlMode": 1}},
  "layouts": {"3": {"name": "Stage", "zoom": 1.5, "offset": "10,20", "map": {"1": "5, 6", "2": "40, 6"}}},
  "scripts": {"controllers": {"Probe": "var probe = 1;"}}
})";

} // namespace

class ProjectModelTest : public ValueTestSupport::EngineTest
{
protected:
    // Hands the script engine an empty value before the base teardown, so scripts loaded by one
    // test do not stay registered for the next.
    void TearDown() override
    {
        CScriptEngine::getInstance()->fromJSON ({});
        EngineTest::TearDown();
    }

    // The var takes a reference to the new object before toJSON fills it. Passing true gives the
    // fixtures-only export, which leaves the playback sections out.
    juce::var save (bool fixturesOnly = false)
    {
        auto* project = new juce::DynamicObject();
        juce::var result (project);
        engine->toJSON (project, fixturesOnly);
        return result;
    }

    // Clearing first means entries from an earlier load cannot survive into this one. EXPECT
    // rather than ASSERT lets a test still inspect the load problems after a failed load.
    void load (const juce::var& project)
    {
        engine->clearAll();
        EXPECT_TRUE (engine->fromJSON (project));
    }

    // Starts the main cue list, renders over three seconds and returns the whole image.
    juce::MemoryBlock playAndRender()
    {
        // Only cue list 1 is started; a show without it renders whatever its defaults give.
        if (auto* list = engine->getCueList (1).get())
            list->go();
        // Ticks from 0 to 3000 ms inclusive, one render period apart. markDirty before each tick
        // makes every tick render rather than skip an unchanged frame.
        for (juce::int64 ms = 0; ms <= 3000; ms += CEngine::renderPeriodMs)
        {
            engine->markDirty();
            engine->tick (t0 + ms);
        }
        // Copies 8 universes of 512 channels, 4096 bytes, so the image can outlive later ticks.
        return juce::MemoryBlock (engine->getDMXImage(), 8 * 512);
    }
};

TEST_F (ProjectModelTest, ANewEngineWritesEveryKeyInOrderWithItsDefaults)
{
    const auto project = save();
    // projectID and projectName are absent from a new engine's save; they appear only once a
    // loaded show carries them (see the fixtures-only test).
    EXPECT_EQ (juce::StringArray ({ "master", "speed", "programmerTime", "cueTime", "projectUniqueID", "settings",
                                    "profiles", "fixtures", "groups", "presets", "effects", "sequences", "cuelists",
                                    "executers", "layouts", "scripts" }),
               keysOf (project));
    EXPECT_EQ (1.0, (double) project["master"]);
    EXPECT_EQ (60.0, (double) project["speed"]);
    EXPECT_EQ (0.0, (double) project["programmerTime"]);
    EXPECT_EQ (1.0, (double) project["cueTime"]);
    EXPECT_EQ (32, project["projectUniqueID"].toString().length());
    EXPECT_TRUE (project["projectUniqueID"].toString().containsOnly ("0123456789abcdef"));

    const auto executers = keysOf (project["executers"]);
    // Key "1", then 20 pages of 10 executers keyed (page << 16) + n. Page 1 gives 65537 to 65546
    // at indices 1 to 10, page 2 starts with 131073 at index 11, and page 20 ends with 1310730 at
    // index 200: 1 + 200 = 201 keys.
    ASSERT_EQ (201, executers.size());
    EXPECT_EQ (String ("1"), executers[0]);
    EXPECT_EQ (String ("65537"), executers[1]);
    EXPECT_EQ (String ("65546"), executers[10]);
    EXPECT_EQ (String ("131073"), executers[11]);
    EXPECT_EQ (String ((20 << 16) + 10), executers[200]);
    for (auto* key : { "profiles", "fixtures", "groups", "presets", "effects", "sequences", "cuelists", "layouts" })
        EXPECT_EQ (0, keysOf (project[key]).size()) << key;
}

TEST_F (ProjectModelTest, AFixturesOnlyExportLeavesThePlaybackKeysOut)
{
    load (parse (showJSON));
    const auto project = save (true);
    // The fixtures-only export keeps the globals, the project texts, profiles, fixtures and
    // scripts, but drops groups, presets, effects, sequences, cue lists, executers and layouts.
    EXPECT_EQ (juce::StringArray ({ "master", "speed", "programmerTime", "cueTime", "projectID", "projectName",
                                    "projectUniqueID", "settings", "profiles", "fixtures", "scripts" }),
               keysOf (project));
    EXPECT_EQ (3, keysOf (project["fixtures"]).size());
}

TEST_F (ProjectModelTest, AFullShowSurvivesSaveClearLoadAndSaveAgain)
{
    load (parse (showJSON));
    EXPECT_TRUE (engine->getLoadProblems().isEmpty()) << engine->getLoadProblems().joinIntoString ("\n");
    const auto first = save();
    const auto firstText = juce::JSON::toString (first);
    for (auto* key : { "profiles", "fixtures", "groups", "presets", "effects", "sequences", "cuelists", "layouts" })
        EXPECT_LT (0, keysOf (first[key]).size()) << key;
    EXPECT_EQ (2, keysOf (first["cuelists"]["1"]["cues"]).size());
    EXPECT_EQ (1, keysOf (first["scripts"]["controllers"]).size());
    const auto firstImage = playAndRender();
    // Universe 1 channel 1 is Spot 1's dimmer, which cue 65536 of list 1 sets to 0.5, so a working
    // render leaves it nonzero.
    EXPECT_NE (0, (int) firstImage[0]);

    // Once more through text, as a file would carry it.
    juce::var reparsed;
    // Reparsing the saved text covers what a file on disk carries, not only the in-memory var.
    ASSERT_TRUE (CJSONText::parse (firstText, reparsed).wasOk());
    engine->clearAll();
    // The master is reset by hand before the load, so the saved text can only match if the load
    // restores the file's 0.8.
    engine->setMaster (1.0f, false, nullptr);
    load (reparsed);
    EXPECT_TRUE (engine->getLoadProblems().isEmpty()) << engine->getLoadProblems().joinIntoString ("\n");
    EXPECT_EQ (firstText, juce::JSON::toString (save()));
    // Executer key 65537 is (1 << 16) + 1, page 1 executer 1, which the show assigns to cue list
    // 7.
    EXPECT_EQ (7, engine->getExecuter (1, 1)->getCueListID());

    // A brand-new engine with its timer stopped renders only through playAndRender's ticks. An
    // equal image shows the loaded file alone decides the output.
    CEngine::deleteInstance();
    engine = CEngine::getInstance();
    engine->stopTimer();
    load (reparsed);
    EXPECT_EQ (firstImage, playAndRender());
}

TEST_F (ProjectModelTest, GlobalNumbersFollowTheirDefaultsAndLimits)
{
    struct Case { const char* json; float master; float speed; };
    // The table shows that a missing or non-numeric master reads 0 and a master above 1 is held at
    // 1. It also shows a speed of 0, 0.5 or infinity (1e400 overflows a double) falls back to 60,
    // and a speed above 300 is held at 300.
    const Case cases[] = {
        { "{}", 0.0f, 60.0f },
        { R"({"master": 0.5, "speed": 0.5})", 0.5f, 60.0f },
        { R"({"speed": 0})", 0.0f, 60.0f },
        { R"({"speed": 400, "master": 7})", 1.0f, 300.0f },
        { R"({"speed": 1e400, "master": "x"})", 0.0f, 60.0f },
    };
    for (const auto& c : cases)
    {
        juce::var project;
        ASSERT_TRUE (CJSONText::parse (String (c.json), project).wasOk()) << c.json;
        load (project);
        EXPECT_FLOAT_EQ (c.master, engine->getMaster()) << c.json;
        EXPECT_FLOAT_EQ (c.speed, engine->getSpeed()) << c.json;
        EXPECT_FALSE (engine->isLoading()) << c.json;
    }
}

TEST_F (ProjectModelTest, NoTickRendersWhileTheModelLoadsAndScriptsRunWithTheOutputGoing)
{
    // The model loads with the output held; the scripts' top level runs after that, with the whole model
    // in and the output going again (a script may take up to 3 s): a tick from there renders.
    struct Seen { bool loading = false; bool rendered = false; int calls = 0; };
    // Static, so the capture-free native function can reach it; reset on every run so an earlier
    // run's state cannot leak in.
    static Seen seen;
    seen = {};
    juce::DynamicObject::Ptr probe (new juce::DynamicObject());
    probe->setMethod ("tickNow", [] (const juce::var::NativeFunctionArgs&)
    {
        auto* e = CEngine::getInstance();
        ++seen.calls;
        seen.loading = e->isLoading();
        e->markDirty();
        // A tick from inside the script. It shows whether the engine renders at the moment the
        // script's top level runs.
        e->tick (t0);
        for (int i = 0; i < 8 * 512; ++i)
            seen.rendered = seen.rendered || e->getDMXImage()[i] != 0;
        return juce::var();
    });
    CScriptEngine::getInstance()->registerNativeObject ("loadProbe", probe);

    // A dimmer that defaults to full: any render puts it into the image.
    const auto project = parse (R"({"master": 1,
      "profiles": {"1": {"cookie": "tavlodmx-profile", "version": "3.0", "footprint": 1,
                         "parameters": [{"type": "dimmer.dimmer", "channel": 1, "default": 1}]}},
      "fixtures": {"1": {"profile": 1, "universe": 1, "address": 1}},
      "scripts": {"controllers": {"Ticker": "loadProbe.tickNow();"}}})");
    load (project);

    // One call means the script's top level ran exactly once during the load. loading false and a
    // nonzero image mean it ran after the model was complete and the output was live.
    ASSERT_EQ (1, seen.calls);
    EXPECT_FALSE (seen.loading);
    EXPECT_TRUE (seen.rendered) << "the script's tick rendered the loaded fixture";
    EXPECT_FALSE (engine->isLoading());
}

TEST_F (ProjectModelTest, BrokenValuesSkipWhatIsBrokenAndListIt)
{
    struct Case
    {
        const char* name;
        String json;
        const char* problem; // a part of the listed problem
        std::function<void (CEngine&)> check;
    };
    const char* profile = R"({"cookie": "tavlodmx-profile", "version": "3.0", "footprint": 1, "parameters": [{"type": "dimmer.dimmer", "channel": 1}]})";
    // Puts a one-channel profile 1 ahead of the given sections, so fixture cases have a profile to
    // refer to.
    const auto withProfile = [profile] (const String& rest) { return String (R"({"profiles": {"1": )") + profile + "}, " + rest + "}"; };

    // Each case breaks one part and expects only that part skipped and listed, with the rest
    // loaded. For example, "1x" is skipped because its leading digits give id 1, which "1" already
    // took.
    const std::vector<Case> cases = {
        { "not an object", "[1, 2]",
          "not an object: nothing", [] (CEngine& e) { EXPECT_EQ (0, e.getFixtures().size()); } },
        { "fixtures of the wrong type", withProfile (R"("fixtures": [1], "groups": {"1": {"name": "G", "fixtureIDs": ""}})"),
          "\"fixtures\" is not an object", [] (CEngine& e) { EXPECT_EQ (1, e.getProfiles().size()); } },
        { "name without an id", withProfile (R"("fixtures": {"spot": {"profile": 1, "universe": 1, "address": 1}, "2": {"profile": 1, "universe": 1, "address": 2}})"),
          "\"fixtures\" entry \"spot\": the name holds no id", [] (CEngine& e) { EXPECT_NE (nullptr, e.getFixture (2).get()); } },
        { "id out of range", R"({"groups": {"99999999999": {"name": "A"}, "0": {"name": "B"}, "5": {"name": "C"}}})",
          "\"groups\" entry \"99999999999\"", [] (CEngine& e) { EXPECT_EQ (1, e.getGroups().size()); } },
        { "entry not an object", R"({"layouts": {"1": 5, "2": {"name": "L"}}})",
          "\"layouts\" entry \"1\": not an object", [] (CEngine& e) { EXPECT_EQ (1, e.getLayouts().size()); } },
        { "missing profile", withProfile (R"("fixtures": {"1": {"profile": 9, "universe": 1, "address": 1}, "2": {"profile": 1, "universe": 1, "address": 2}})"),
          "profile 9 is missing", [] (CEngine& e) { EXPECT_EQ (nullptr, e.getFixture (1).get()); EXPECT_NE (nullptr, e.getFixture (2).get()); } },
        { "duplicate id", R"({"groups": {"1": {"name": "first"}, "1x": {"name": "second"}}})",
          "\"groups\" entry \"1x\": the id is taken", [] (CEngine& e) { EXPECT_EQ (String ("first"), e.getGroup (1)->getName()); } },
        { "duplicate cue list", R"({"cuelists": {"3": {"name": "A"}, "3b": {"name": "B"}}})",
          "\"cuelists\" entry \"3b\": the id is taken", [] (CEngine& e) { EXPECT_EQ (String ("A"), e.getCueList (3)->getName()); } },
        { "unknown executer", R"({"cuelists": {"4": {"name": "A"}}, "executers": {"2": {"cuelistID": 4}, "1": {"cuelistID": 4, "controlMode": 1}}})",
          "\"executers\" entry \"2\": no such executer", [] (CEngine& e) { EXPECT_EQ (4, e.getExecuter (1)->getCueListID()); } },
        { "missing cue list", R"({"executers": {"1": {"cuelistID": 8}}})",
          "cue list 8 is missing", [] (CEngine& e) { EXPECT_EQ (0, e.getExecuter (1)->getCueListID()); } },
        { "settings and scripts of the wrong type", R"({"settings": 3, "scripts": "x", "groups": {"1": {"name": "G"}}})",
          "\"scripts\" is not an object", [] (CEngine& e) { EXPECT_EQ (1, e.getGroups().size()); } },
        { "texts of the wrong type", R"({"projectName": {"a": 1}})",
          "\"projectName\" is not text", [] (CEngine& e) { EXPECT_TRUE (e.getProjectName().isEmpty()); } },
    };

    for (const auto& c : cases)
    {
        juce::var project;
        ASSERT_TRUE (CJSONText::parse (c.json, project).wasOk()) << c.name;
        load (project);
        EXPECT_FALSE (engine->isLoading()) << c.name;
        const auto problems = engine->getLoadProblems().joinIntoString ("\n");
        // Matches only a part of the joined problems, so a problem's wording can grow without
        // breaking the case.
        EXPECT_TRUE (problems.contains (c.problem)) << c.name << ": " << problems;
        c.check (*engine);
    }
}

TEST_F (ProjectModelTest, IdsComeFromTheLeadingDigitsOfAName)
{
    struct Case { const char* name; int id; };
    // Only the leading digits count: "7abc" gives 7. Zero, a sign, a leading space or a value past
    // INT_MAX (2147483648 is INT_MAX + 1) gives no id.
    const Case cases[] = { { "12", 12 }, { "65537", 65537 }, { "7abc", 7 }, { "2147483647", INT_MAX } };
    for (const auto& c : cases)
        EXPECT_EQ (c.id, CProjectModel::idFromName (c.name).value_or (-1)) << c.name;
    for (auto* name : { "", "x", "0", "-3", " 4", "2147483648", "99999999999999999999" })
        EXPECT_FALSE (CProjectModel::idFromName (name).has_value()) << name;
}

TEST_F (ProjectModelTest, ShowsLoadPlayAndSaveSafelyWhileTheRenderThreadTicks)
{
    // The render thread ticks throughout, as its timer does, while this thread loads shows over each
    // other, plays them and saves them (run under ThreadSanitizer). Nothing of it leaks into the file.
    const auto show = parse (showJSON);
    load (show);
    // Saved before the render thread starts; every later load of the same show must save to this
    // same text.
    const auto reference = juce::JSON::toString (save());

    // Ticks the engine from another thread until stop, while this thread loads, plays and saves.
    RenderThreadTicker render (*engine, t0);

    for (int i = 0; i < 30; ++i)
    {
        load (show);
        EXPECT_TRUE (engine->getLoadProblems().isEmpty()) << engine->getLoadProblems().joinIntoString ("\n");
        if (auto* list = engine->getCueList (1).get())
            list->go();
        if (auto effect = engine->getEffect (2))
            effect->activate();
        save();
        // clear is called until it returns false, so each loop iteration starts its next load with
        // nothing left to clear.
        while (engine->getProgrammer().clear())
            continue;
    }

    // The thread is stopped before the final load and save, so the comparison is made without
    // ticks running between them.
    render.stop();
    load (show);
    EXPECT_EQ (reference, juce::JSON::toString (save()));
}
