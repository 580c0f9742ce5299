#include "CCue.h"
#include "CEffectUnit.h"
#include "CJSONWriter.h"
#include "DemoSequence.h"
#include "DemoShow.h"
#include "TestHelpers.h"
#include "ValueTestSupport.h"

#include <gtest/gtest.h>

using juce::String;

namespace
{
// ---------------------------------------------------------------------------------------------------------
// The generator: builds the demo show through the engine and writes the project file. Run it by hand after
// changing the show (see data/demo/README.md); the tests below read the file it wrote.

// One stored change per (fixture, type): "endValue" plus optional times.
struct Change
{
    String type;
    float value;
    float fade = 0.0f;
    float delay = 0.0f;
};

juce::var changesFor (const juce::Array<int>& fixtures, const std::vector<Change>& changes, juce::var data = {})
{
    if (data.getDynamicObject() == nullptr)
        data = juce::var (new juce::DynamicObject());
    for (int id : fixtures)
    {
        auto* perFixture = data[juce::Identifier (String (id))].getDynamicObject();
        if (perFixture == nullptr)
        {
            perFixture = new juce::DynamicObject();
            data.getDynamicObject()->setProperty (String (id), juce::var (perFixture));
        }
        for (auto& c : changes)
        {
            auto* change = new juce::DynamicObject();
            change->setProperty ("endValue", c.value);
            if (c.fade > 0.0f)
            {
                change->setProperty ("fadeInTime", c.fade);
                change->setProperty ("fadeOutTime", c.fade);
            }
            if (c.delay > 0.0f)
                change->setProperty ("delayInTime", c.delay);
            perFixture->setProperty (c.type, juce::var (change));
        }
    }
    return data;
}

juce::Array<int> idRange (int first, int count)
{
    juce::Array<int> ids;
    for (int i = 0; i < count; ++i)
        ids.add (first + i);
    return ids;
}

juce::var cueJSON (const String& name, const juce::var& data, int trigger = CCue::triggerGo)
{
    auto* cue = new juce::DynamicObject();
    cue->setProperty ("name", name);
    cue->setProperty ("trigger", trigger);
    cue->setProperty ("data", data);
    return juce::var (cue);
}

// offTime: the seconds over which the list goes out when switched off (also by Back on its first cue).
void addList (CEngine& engine, int listID, const String& name, int priority, bool loop, float offTime,
              const std::vector<std::pair<int, juce::var>>& cues, int runningCueIndex = -1)
{
    auto* json = new juce::DynamicObject();
    json->setProperty ("name", name);
    json->setProperty ("offTime", offTime);
    json->setProperty ("priority", priority);
    json->setProperty ("loop", loop);
    json->setProperty ("dimmer", 1.0);
    json->setProperty ("currentCueIndex", runningCueIndex);
    auto* cueMap = new juce::DynamicObject();
    for (auto& [major, cue] : cues)
        cueMap->setProperty (String (major << 16), cue);
    json->setProperty ("cues", juce::var (cueMap));

    auto* list = new CCueList (listID);
    engine.addCueList (list);
    list->fromJSON (juce::var (json));
}

void addPreset (CEngine& engine, int slot, int category, const String& name, const juce::var& data)
{
    auto* json = new juce::DynamicObject();
    json->setProperty ("category", category);
    json->setProperty ("name", name);
    json->setProperty ("data", data);
    engine.addPreset (new CPreset (CPreset::packID (slot, category), juce::var (json)));
}

void addGroup (CEngine& engine, int id, const String& name, const juce::Array<int>& fixtures)
{
    juce::StringArray ids;
    for (int f : fixtures)
        ids.add (String (f));
    auto* json = new juce::DynamicObject();
    json->setProperty ("name", name);
    json->setProperty ("fixtureIDs", ids.joinIntoString (" "));
    engine.addGroup (new CGroup (id, juce::var (json)));
}

void buildDemoShow (CEngine& engine)
{
    using namespace DemoShow;
    engine.clearAll();
    engine.setProjectName ("Demo Show");
    engine.setProjectUniqueID ("7d0e3b1a5c9f4e2d8b6a4c0e1f3d5b79");
    engine.setMaster (1.0f, false, nullptr);
    engine.getProgrammer().setCueTime (2.0f);

    engine.addProfile (new CProfile (profileFile ("dimmer-1ch.json"), dimmerProfile));
    engine.addProfile (new CProfile (profileFile ("led-par-rgbw.json"), parProfile));
    engine.addProfile (new CProfile (profileFile ("moving-head-spot.json"), headProfile));

    const auto dimmers = idRange (firstDimmer, numDimmers);
    const auto pars = idRange (firstPar, numPars);
    const auto heads = idRange (firstHead, numHeads);

    auto addFixture = [&engine] (int id, int profile, int universe, int address, const String& name)
    {
        auto* fixture = new CFixture (id, profile, universe, address);
        fixture->setName (name);
        engine.addFixture (fixture);
    };
    for (int id : dimmers)
        addFixture (id, dimmerProfile, 1, id - firstDimmer + 1, "Front " + String (id - firstDimmer + 1));
    for (int id : pars)
        addFixture (id, parProfile, 1, parAddress (id), "Wash " + String (id - firstPar + 1));
    for (int id : heads)
        addFixture (id, headProfile, 2, headAddress (id), "Spot " + String (id - firstHead + 1));

    addGroup (engine, 1, "Front light", dimmers);
    addGroup (engine, 2, "Washes", pars);
    addGroup (engine, 3, "Spots", heads);
    addGroup (engine, 4, "Washes odd", { 21, 23, 25, 27 });
    addGroup (engine, 5, "Washes even", { 22, 24, 26, 28 });
    addGroup (engine, 6, "Spots stage left", { 31, 32, 33 });

    // Colour presets: the washes mix RGBW, the spots turn their colour wheel (DMX 15 red, 65 blue, ...).
    constexpr int colour = 3, position = 2;
    const auto wheel = [] (int dmx) { return (float) dmx / 255.0f; };
    auto colourPreset = [&] (int slot, const String& name, float r, float g, float b, float w, int wheelDMX)
    {
        auto data = changesFor (pars, { { "color.red", r }, { "color.green", g }, { "color.blue", b }, { "color.white", w } });
        addPreset (engine, slot, colour, name, changesFor (heads, { { "color.color1", wheel (wheelDMX) } }, data));
    };
    colourPreset (1, "Red", 1.0f, 0.0f, 0.0f, 0.0f, 15);
    colourPreset (2, "Amber", 1.0f, 0.45f, 0.0f, 0.1f, 25);
    colourPreset (3, "Green", 0.0f, 1.0f, 0.0f, 0.0f, 45);
    colourPreset (4, "Blue", 0.0f, 0.0f, 1.0f, 0.0f, 65);
    colourPreset (5, "Open white", 0.0f, 0.0f, 0.0f, 1.0f, 5);

    auto positionPreset = [&] (int slot, const String& name, float pan, float tilt)
    {
        addPreset (engine, slot, position, name, changesFor (heads, { { "pos.pan", pan }, { "pos.tilt", tilt } }));
    };
    positionPreset (1, "Centre", 0.5f, 0.5f);
    positionPreset (2, "Audience", 0.5f, 0.8f);
    positionPreset (3, "Drums", 0.42f, 0.35f);
    positionPreset (4, "Floor", 0.5f, 0.15f);

    // The effect: the spots draw circles, pan and tilt a quarter cycle apart, spread over the spots.
    auto* effect = new CEffect();
    effect->setID (circleEffect);
    effect->setName ("Circle");
    engine.addEffect (effect);
    for (auto [type, phase] : { std::pair<const char*, float> { "pos.pan", 0.0f }, { "pos.tilt", 0.25f } })
    {
        auto unit = effect->addUnit (type);
        unit->editSettings ([&heads, phase = phase] (CEffectUnit::Settings& s)
        {
            s.speed = 30.0f;
            s.rate = 0.25f;
            s.sourceLowValue = 0.35f;
            s.sourceHighValue = 0.65f;
            s.phases = { phase, phase + 0.5f };
            s.targetFixtures = heads;
            s.points = { juce::Point<float> (0.0f, 0.0f), juce::Point<float> (0.5f, 1.0f), juce::Point<float> (1.0f, 0.0f) };
            s.ratios = { 0.5f, 2.0f, 1.0f };
        });
    }

    // Main list: a timed build from preset to full stage and out again. Each list goes out as its first
    // cue comes in.
    const auto open = changesFor (heads, { { "dimmer.shutter", 12.0f / 255.0f } });
    addList (engine, mainList, "Main", 0, false, 3.0f,
             { { 1, cueJSON ("Preset", changesFor (dimmers, { { "dimmer.dimmer", 0.6f, 3.0f } })) },
               { 2, cueJSON ("Warm wash", changesFor (pars, { { "dimmer.dimmer", 0.8f, 5.0f }, { "color.red", 1.0f, 5.0f },
                                                              { "color.green", 0.45f, 5.0f }, { "color.white", 0.2f, 5.0f } },
                                                      changesFor (dimmers, { { "dimmer.dimmer", 0.8f, 5.0f } }))) },
               { 3, cueJSON ("Spots in", changesFor (heads, { { "dimmer.dimmer", 1.0f, 4.0f, 1.0f }, { "dimmer.shutter", 12.0f / 255.0f },
                                                              { "pos.pan", 0.5f, 4.0f }, { "pos.tilt", 0.8f, 4.0f },
                                                              { "color.color1", wheel (65) }, { "gobo.gobo1", wheel (25) } })) },
               { 4, cueJSON ("Blackout", changesFor (dimmers, { { "dimmer.dimmer", 0.0f, 6.0f } },
                                                     changesFor (pars, { { "dimmer.dimmer", 0.0f, 6.0f } },
                                                                 changesFor (heads, { { "dimmer.dimmer", 0.0f, 6.0f } })))) } });

    // Chase: the odd and even washes swap red and blue, each step following the last.
    const juce::Array<int> odd { 21, 23, 25, 27 }, even { 22, 24, 26, 28 };
    auto chaseStep = [&] (const juce::Array<int>& lit, const juce::Array<int>& dark, float r, float b)
    {
        return changesFor (lit, { { "dimmer.dimmer", 1.0f, 0.5f }, { "color.red", r }, { "color.blue", b } },
                           changesFor (dark, { { "dimmer.dimmer", 0.0f, 0.5f } }));
    };
    addList (engine, chaseList, "Colour chase", 10, true, 0.5f,
             { { 1, cueJSON ("Odd red", chaseStep (odd, even, 1.0f, 0.0f), CCue::triggerFollow) },
               { 2, cueJSON ("Even blue", chaseStep (even, odd, 0.0f, 1.0f), CCue::triggerFollow) },
               { 3, cueJSON ("Odd blue", chaseStep (odd, even, 0.0f, 1.0f), CCue::triggerFollow) },
               { 4, cueJSON ("Even red", chaseStep (even, odd, 1.0f, 0.0f), CCue::triggerFollow) } });

    // Effect list, running when the show opens: the spots at half level, shutter open, drawing circles. Of the
    // main list's priority, so that a later cue of the main list ("Spots in", "Blackout") reaches the spots.
    auto circle = changesFor (heads, { { "dimmer.dimmer", 0.5f, 2.0f } }, open);
    for (int id : heads)
        for (auto [type, unitID] : { std::pair<const char*, int> { "pos.pan", 1 }, { "pos.tilt", 2 } })
        {
            auto* ref = new juce::DynamicObject();
            ref->setProperty ("sourceSubType", "effect");
            ref->setProperty ("sourceID", circleEffect);
            ref->setProperty ("sourceID2", unitID);
            ref->setProperty ("endValue", 1.0);
            circle[juce::Identifier (String (id))].getDynamicObject()->setProperty (type, juce::var (ref));
        }
    addList (engine, effectList, "Spot circles", 0, false, 2.0f, { { 1, cueJSON ("Circles", circle) } }, 0);

    engine.getMainExecuter()->setCueList (mainList);
    engine.getExecuter (1, 1)->setCueList (chaseList);
    engine.getExecuter (1, 2)->setCueList (effectList);

    // One layout: front light along the front, washes behind, spots on the truss at the back.
    auto* layout = new CLayout (stageLayout);
    layout->setName ("Stage");
    engine.addLayout (layout);
    for (int i = 0; i < numDimmers; ++i)
        layout->addFixture (firstDimmer + i, { 40 + i * 60, 400 });
    for (int i = 0; i < numPars; ++i)
        layout->addFixture (firstPar + i, { 70 + i * 85, 260 });
    for (int i = 0; i < numHeads; ++i)
        layout->addFixture (firstHead + i, { 110 + i * 105, 120 });

    DemoSequence::addTo (engine);
}

juce::String projectText (CEngine& engine)
{
    auto* project = new juce::DynamicObject();
    juce::var result (project);
    project->setProperty ("cookie", "tavlodmx");
    project->setProperty ("version", 197382);
    project->setProperty ("window", "140 45 1160 780");
    project->setProperty ("fullscreen", false);
    project->setProperty ("audioGain", 1.0);
    engine.toJSON (project, false);
    // The workspaces are the views' part of the file: kept from the file as it stands.
    const auto existing = DemoShow::parse();
    if (existing["workspace"].isArray())
    {
        project->setProperty ("workspace", existing["workspace"]);
        project->setProperty ("currentWorkspace", existing["currentWorkspace"]);
    }
    else
    {
        auto* workspace = new juce::DynamicObject();
        workspace->setProperty ("name", "Show");
        workspace->setProperty ("panel", juce::Array<juce::var>());
        project->setProperty ("workspace", juce::Array<juce::var> { juce::var (workspace) });
        project->setProperty ("currentWorkspace", 0);
    }
    return CJSONWriter::toString (result, false);
}

class DemoShowTest : public ValueTestSupport::EngineTest
{
protected:
    static constexpr juce::int64 t0 = 1700000000000;

    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE (DemoShow::file().existsAsFile()) << DemoShow::file().getFullPathName();
        ASSERT_EQ (juce::StringArray(), DemoShow::load());
        engine->stopTimer();
    }

    const juce::uint8* renderAt (juce::int64 ms)
    {
        engine->markDirty();
        engine->tick (t0 + ms);
        for (auto& list : engine->getCueLists())
            if (list != nullptr)
                list->deliverRenderReports();
        return engine->getDMXImage();
    }

    // Universes 1 and 2, where the demo's fixtures are.
    std::vector<juce::uint8> imageAt (juce::int64 ms)
    {
        const auto* image = renderAt (ms);
        return { image, image + 2 * numChannelsPerUniverse };
    }

    // The byte of a 1-based channel in universe 1 or 2.
    int byte (int universe, int channel) const { return engine->getDMXImage()[(universe - 1) * 512 + channel - 1]; }
    int pan (int head) const { return byte (2, DemoShow::headAddress (head)); }
};
} // namespace

// Writes editor/Tests/data/demo/demo.dmx; run only on purpose.
TEST (DemoShowGenerator, DISABLED_WriteTheProjectFile)
{
    auto* engine = CEngine::getInstance();
    engine->stopTimer();
    ASSERT_TRUE (DemoSequence::writeSoundTrack());
    buildDemoShow (*engine);
    ASSERT_TRUE (DemoShow::file().replaceWithText (projectText (*engine)));
    CEngine::deleteInstance();
}

TEST_F (DemoShowTest, HoldsTheRigAndItsShowObjects)
{
    EXPECT_EQ (3, engine->getProfiles().size());
    EXPECT_EQ (DemoShow::numDimmers + DemoShow::numPars + DemoShow::numHeads, engine->getFixtures().size());
    EXPECT_EQ (6, engine->getGroups().size());
    EXPECT_EQ (9, engine->getPresets().size());
    EXPECT_EQ (3, engine->getCueLists().size());
    EXPECT_EQ (1, engine->getEffects().size());
    EXPECT_EQ (1, engine->getLayouts().size());
    EXPECT_FALSE (engine->isChanged());

    EXPECT_EQ (DemoShow::mainList, engine->getMainExecuter()->getCueListID());
    EXPECT_EQ (DemoShow::chaseList, engine->getExecuter (1, 1)->getCueListID());
    EXPECT_EQ (DemoShow::effectList, engine->getExecuter (1, 2)->getCueListID());

    // Two universes: dimmers and washes on 1, the spots with 16-bit pan and tilt on 2.
    EXPECT_EQ (DemoShow::numDimmers + DemoShow::numPars * DemoShow::parFootprint, [this]
    {
        int n = 0;
        for (int ch = 1; ch <= 512; ++ch)
            n += engine->getPatchBits (0)[ch - 1] ? 1 : 0;
        return n;
    }());
    EXPECT_TRUE (engine->getPatchBits (1)[DemoShow::headAddress (36) + DemoShow::headFootprint - 3]);
}

TEST_F (DemoShowTest, OpensWithTheSpotsCirclingAndTheMainListPlaysItsTimedCues)
{
    auto& cues = *engine->getCueList (DemoShow::mainList).get();
    EXPECT_FALSE (cues.isRunning());
    EXPECT_TRUE (engine->getCueList (DemoShow::effectList)->isRunning());

    renderAt (0);
    EXPECT_EQ (0, byte (1, 1));
    // The spots' shutter is open and their pan moves, spread over the six spots, inside the effect's range.
    EXPECT_EQ (12, byte (2, DemoShow::headAddress (31) + 6));
    const int panAtStart = pan (31);
    renderAt (2000);
    EXPECT_NE (panAtStart, pan (31));
    EXPECT_NE (pan (31), pan (34));
    for (int head = DemoShow::firstHead; head < DemoShow::firstHead + DemoShow::numHeads; ++head)
    {
        EXPECT_GE (pan (head), 89) << head;
        EXPECT_LE (pan (head), 166) << head;
    }

    // Cue 1 fades the front light to 60 % in 3 s.
    cues.go();
    renderAt (2000);
    renderAt (3500);
    EXPECT_GT (byte (1, 1), 0);
    EXPECT_LT (byte (1, 1), 153);
    renderAt (5100);
    EXPECT_EQ (153, byte (1, 1));
    EXPECT_EQ (153, byte (1, 12));
    EXPECT_EQ (0, byte (1, 13));
}

// The main list's cues do what their names say while the spots circle: "Spots in" brings the spots up to full
// at the audience, "Blackout" takes every light of the rig out, the spots' too.
TEST_F (DemoShowTest, EachCueOfTheMainListReachesWhatItNames)
{
    struct Case
    {
        const char* cue;
        int frontLight, washes, spots;   // dimmer bytes of every fixture of the kind
    };
    const Case cases[] = {
        { "Preset", 153, 0, 128 },
        { "Warm wash", 204, 204, 128 },
        { "Spots in", 204, 204, 255 },
        { "Blackout", 0, 0, 0 },
    };
    auto& cues = *engine->getCueList (DemoShow::mainList).get();
    juce::int64 now = 0;
    renderAt (now);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.cue);
        cues.go();
        renderAt (now += CEngine::renderPeriodMs);
        // Past the longest fade and delay of the list.
        renderAt (now += 8000);
        ASSERT_EQ (juce::String (c.cue), cues.getCurrentCue() != nullptr ? cues.getCurrentCue()->getName() : juce::String());
        for (int id = DemoShow::firstDimmer; id < DemoShow::firstDimmer + DemoShow::numDimmers; ++id)
            EXPECT_EQ (c.frontLight, byte (1, id - DemoShow::firstDimmer + 1)) << "front " << id;
        for (int id = DemoShow::firstPar; id < DemoShow::firstPar + DemoShow::numPars; ++id)
            EXPECT_EQ (c.washes, byte (1, DemoShow::parAddress (id))) << "wash " << id;
        for (int id = DemoShow::firstHead; id < DemoShow::firstHead + DemoShow::numHeads; ++id)
            EXPECT_EQ (c.spots, byte (2, DemoShow::headAddress (id) + 5)) << "spot " << id;
    }
    EXPECT_TRUE (engine->getCueList (DemoShow::effectList)->isRunning()) << "the spots' effect list was switched off";
}

// One Back too many on the first cue switches a list off over its off time (a looping list goes round to its
// last cue instead, and goes off by its Off button): no light of the demo's lists may go out in one frame.
TEST_F (DemoShowTest, BackPastTheFirstCueFadesEveryListOut)
{
    for (auto& list : engine->getCueLists())
        if (list != nullptr)
            list->off (true, false);
    juce::int64 now = 0;
    const auto dark = imageAt (now);

    for (auto& listRef : engine->getCueLists())
    {
        auto* list = listRef.get();
        ASSERT_NE (nullptr, list);
        SCOPED_TRACE (list->getName());
        EXPECT_GT (list->getOffTime(), 0.0f);

        list->goToCueIndex (0, 0.0f);
        now += 1000;
        const auto lit = imageAt (now);
        if (list->isLoop())
            list->off (false, true);
        else
            list->back();
        ASSERT_FALSE (list->isRunning());
        now += CEngine::renderPeriodMs;
        const auto* next = renderAt (now);

        int lights = 0, cut = 0;
        for (size_t i = 0; i < lit.size(); ++i)
        {
            lights += lit[i] > 0 ? 1 : 0;
            cut += lit[i] > 0 && next[i] == 0 ? 1 : 0;
        }
        EXPECT_GT (lights, 0);
        EXPECT_EQ (0, cut) << "of " << lights << " channels on, cut to 0 in one frame";

        // And out after its off time (other parameters than intensity move half a second later).
        now += (juce::int64) (list->getOffTime() * 1000.0f) + 1500;
        const auto out = imageAt (now);
        EXPECT_TRUE (out == dark);
    }
}

TEST_F (DemoShowTest, NothingStrobesWhereNoCueAsksForIt)
{
    // Every list off: the fixtures send their profiles' defaults.
    for (auto& list : engine->getCueLists())
        if (list != nullptr)
            list->off (true, false);
    renderAt (0);
    renderAt (10000);

    struct Case { const char* kind; int firstID, count, universe; std::function<int (int)> address; const char* type; int offset; };
    const Case cases[] {
        { "spot shutter", DemoShow::firstHead, DemoShow::numHeads, 2, DemoShow::headAddress, "dimmer.shutter", 6 },
        { "wash strobe", DemoShow::firstPar, DemoShow::numPars, 1, DemoShow::parAddress, "dimmer.strobe", 5 },
    };
    for (const auto& c : cases)
    {
        for (int id = c.firstID; id < c.firstID + c.count; ++id)
        {
            SCOPED_TRACE (juce::String (c.kind) + " of fixture " + juce::String (id));
            auto value = engine->getFixture (id)->getParameterValue (c.type);
            ASSERT_NE (value, nullptr);
            // What the byte on the wire means, by the profile's own ranges.
            const int sent = byte (c.universe, c.address (id) + c.offset);
            const auto& parameter = value->getParameter();
            const auto option = parameter.getOption (parameter.getOptionIndex ((float) sent / 255.0f));
            EXPECT_EQ (option.name, juce::String ("Open")) << "DMX " << sent;
        }
    }
}

TEST_F (DemoShowTest, SavesBackToTheSameModel)
{
    // The file is what the engine itself writes: a change to the model format shows up here first.
    const auto saved = juce::JSON::parse (projectText (*engine));
    const auto original = DemoShow::parse();
    for (auto* key : { "profiles", "fixtures", "groups", "presets", "effects", "cuelists", "executers", "layouts" })
        EXPECT_EQ (juce::JSON::toString (original[key]), juce::JSON::toString (saved[key])) << key;
}
