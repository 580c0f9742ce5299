#include "EngineRig.h"
#include "ValueTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

// One scripted show played twice on fresh engines: once as the tick renders it (settled stacks taken as
// they were, only dirty ticks rendered), once rendering every fixture from its whole stack on every tick.
// The DMX images must agree byte for byte on every tick.

namespace
{
constexpr juce::int64 t0 = 1700000000000;
constexpr int numTicks = 280;

using Image = std::vector<juce::uint8>;
using Step = std::function<void (CEngine&)>;

struct ShowRig
{
    int dimmer = 0, spot = 0, rgb = 0, wide = 0;
};

ShowRig addProfiles (CEngine& engine)
{
    ShowRig ids;
    ids.dimmer = EngineRig::addProfile (1);

    const auto add = [&engine] (int id, int footprint, const char* parameters)
    {
        engine.addProfile (new CProfile (ValueTestSupport::profileJSON (footprint, parameters), id));
        return id;
    };
    ids.spot = add (engine.getNextProfileID(), 8, R"([{"type": "dimmer.dimmer", "channel": 1},
        {"type": "pos.pan", "channel": "2,3"}, {"type": "pos.tilt", "channel": "4,5"},
        {"type": "color.red", "channel": 6}, {"type": "gobo.gobo1", "channel": 7, "default": 0.3},
        {"type": "beam.iris", "channel": 8, "highlight": 0.9}])");
    // Without a dimmer, master and blackout act on the colours.
    ids.rgb = add (engine.getNextProfileID(), 3, R"([{"type": "color.red", "channel": 1},
        {"type": "color.green", "channel": 2}, {"type": "color.blue", "channel": 3}])");
    // Channel 2 is left unwritten: an overlapping earlier fixture's byte there must still come out 0.
    ids.wide = add (engine.getNextProfileID(), 4, R"([{"type": "dimmer.dimmer", "channel": 1},
        {"type": "color.red", "channel": 3}, {"type": "color.green", "channel": 4}])");
    return ids;
}

CParameterValueChange* change (float endValue, const juce::String& source, int listID, float fade, float delay = 0.0f,
                               int curve = 0)
{
    auto* c = new CParameterValueChange (endValue);
    c->setSourceType (source);
    if (source == CParameterValueChange::sourceCue)
    {
        c->setCueIDs (listID, 1);
        c->setPriority (CEngine::getInstance()->getCueList (listID)->getPriority());
    }
    else
    {
        c->setPriority (CParameterValueChange::programmerPriority);
    }
    c->setFadeInTime (fade);
    c->setDelayInTime (delay);
    c->setCurve (curve);
    return c;
}

CParameterValue* valueOf (CEngine& engine, int fixtureID, const char* type)
{
    auto fixture = engine.getFixture (fixtureID);
    return fixture != nullptr ? fixture->getParameterValue (type).get() : nullptr;
}

void stack (CEngine& engine, int fixtureID, const char* type, CParameterValueChange* c, bool releaseSameSource = false)
{
    auto* value = valueOf (engine, fixtureID, type);
    ASSERT_NE (nullptr, value) << fixtureID << " " << type;
    value->addChange (c, releaseSameSource);
}

// Releases a source's changes (of one cue list, or of the programmer with list 0) on every fixture.
void releaseEverywhere (CEngine& engine, const char* source, int listID, float fade, float delay)
{
    for (auto& fixture : engine.getFixtures())
        for (auto& value : fixture->getParameterValues())
            value->release (source, listID, 0, fade, delay);
}

// The show: what happens before which tick.
std::multimap<int, Step> script (const ShowRig& ids)
{
    using Cue = CParameterValueChange;
    std::multimap<int, Step> steps;
    const auto at = [&steps] (int tick, Step step) { steps.emplace (tick, std::move (step)); };

    at (0, [ids] (CEngine& e)
    {
        auto* a = new CCueList (1); // HTP, normal priority
        auto* b = new CCueList (2); // HTP, dimmed
        auto* c = new CCueList (3); // latest takes precedence, high priority
        b->setDimmer (0.8f);
        c->setHTP (false);
        c->setPriority (CCueList::priorityHigh);
        e.addCueList (a);
        e.addCueList (b);
        e.addCueList (c);

        // Dimmers 1..40 in universe 1, spots 41..44 and RGB 45..46 in universe 2, an overlapping pair
        // 47/48, and a fixture cut off at the end of the image.
        for (int id = 1; id <= 40; ++id)
            EngineRig::addFixture (id, ids.dimmer, 1, id);
        for (int id = 41; id <= 44; ++id)
            EngineRig::addFixture (id, ids.spot, 2, 1 + (id - 41) * 8);
        EngineRig::addFixture (45, ids.rgb, 2, 40);
        EngineRig::addFixture (46, ids.rgb, 2, 43);
        EngineRig::addFixture (47, ids.wide, 2, 100);
        EngineRig::addFixture (48, ids.wide, 2, 99); // in conflict with 47; its unwritten channel 2 lies on 47's dimmer
        EngineRig::addFixture (49, ids.wide, 8, 511);

        for (int id = 1; id <= 40; ++id)
        {
            stack (e, id, "dimmer.dimmer", change (1.0f, Cue::sourceCue, 1, 2.0f, 0.0f, id % 4));
            if (id % 2 == 0)
                stack (e, id, "dimmer.dimmer", change (0.6f, Cue::sourceCue, 2, 1.0f, 0.5f));
        }
        for (int id = 41; id <= 44; ++id)
        {
            stack (e, id, "dimmer.dimmer", change (0.9f, Cue::sourceCue, 1, 0.0f));
            stack (e, id, "pos.pan", change (0.25f * (float) (id - 40), Cue::sourceCue, 1, 1.5f, 0.0f, 3));
            stack (e, id, "pos.tilt", change (0.7f, Cue::sourceCue, 1, 3.0f));
        }
        stack (e, 45, "color.red", change (1.0f, Cue::sourceCue, 1, 0.5f));
        stack (e, 46, "color.green", change (0.4f, Cue::sourceCue, 2, 0.0f));
        stack (e, 47, "dimmer.dimmer", change (1.0f, Cue::sourceCue, 1, 0.0f));
        stack (e, 47, "color.red", change (0.5f, Cue::sourceCue, 1, 0.0f));
        stack (e, 48, "color.green", change (0.75f, Cue::sourceCue, 1, 1.0f));
        stack (e, 49, "dimmer.dimmer", change (0.8f, Cue::sourceCue, 1, 1.0f));
    });

    at (10, [] (CEngine& e)
    {
        e.getFixture (42)->panInvert.store (true);
        e.getFixture (43)->tiltInvert.store (true);
        stack (e, 41, "pos.pan", change (0.1f, Cue::sourceProgrammer, 0, 1.0f));
        stack (e, 3, "dimmer.dimmer", change (0.2f, Cue::sourceProgrammer, 0, 0.5f));
        e.markDirty();
    });
    at (20, [] (CEngine& e) { e.getCueList (2)->setDimmer (0.5f); e.markDirty(); });
    // An effect change never settles: it is evaluated on every tick until it is released.
    at (22, [] (CEngine& e)
    {
        auto* c = change (0.8f, Cue::sourceCue, 1, 1.0f);
        c->setSourceSubType (CParameterValueChange::subTypeEffect);
        c->setEffectUnit (new CEffectUnit());
        stack (e, 43, "beam.iris", c);
    });
    at (125, [] (CEngine& e)
    {
        valueOf (e, 43, "beam.iris")->release (CParameterValueChange::sourceCue, 1, 0, 0.5f, 0.0f);
    });
    at (30, [] (CEngine& e) { e.setMaster (0.7f, true, nullptr); });
    // A fixture removed and one added in the middle of fades.
    at (40, [ids] (CEngine& e)
    {
        e.removeFixture (5);
        EngineRig::addFixture (50, ids.dimmer, 1, 5);
        stack (e, 50, "dimmer.dimmer", change (0.9f, Cue::sourceCue, 2, 1.0f));
    });
    at (45, [] (CEngine& e) { stack (e, 3, "dimmer.dimmer", change (0.9f, Cue::sourceProgrammer, 0, 0.0f), true); });
    at (50, [] (CEngine& e) { releaseEverywhere (e, Cue::sourceCue, 1, 1.0f, 0.2f); });
    at (60, [] (CEngine& e) { e.toggleBlackout(); });
    at (64, [] (CEngine& e) { e.toggleBlackout(); });
    at (70, [] (CEngine& e)
    {
        for (int id = 6; id <= 12; ++id)
            stack (e, id, "dimmer.dimmer", change (0.3f + 0.05f * (float) id, Cue::sourceCue, 3, 0.4f, 0.1f));
    });
    at (80, [] (CEngine& e) { releaseEverywhere (e, Cue::sourceProgrammer, 0, 0.5f, 0.0f); });
    at (90, [] (CEngine& e) { releaseEverywhere (e, Cue::sourceCue, 3, 0.0f, 0.0f); });
    at (95, [] (CEngine& e)
    {
        e.getFixture (44)->setHighlight (true);
        valueOf (e, 42, "gobo.gobo1")->setDefaultOverride (0.8f);
        e.markDirty();
    });
    at (100, [ids] (CEngine& e) { e.getFixture (46)->setProfileID (ids.wide); });
    at (105, [] (CEngine& e) { e.getFixture (44)->setHighlight (false); e.markDirty(); });
    at (110, [] (CEngine& e)
    {
        stack (e, 41, "pos.tilt", change (0.6f, Cue::sourceCue, 3, 0.3f));
        stack (e, 42, "pos.pan", change (0.35f, Cue::sourceCue, 3, 0.0f));
    });
    // Everything has settled by now: what follows moves settled stacks from outside.
    at (140, [] (CEngine& e) { e.getCueList (2)->setDimmer (1.0f); e.markDirty(); });
    at (145, [] (CEngine& e) { e.getCueList (2)->setHTP (false); e.markDirty(); });
    at (150, [] (CEngine& e) { valueOf (e, 42, "gobo.gobo1")->setDefaultOverride (0.1f); e.markDirty(); });
    at (155, [] (CEngine& e) { e.setMaster (1.0f, true, nullptr); });
    at (160, [] (CEngine& e)
    {
        // Edited in place, past the value's own operations.
        auto top = valueOf (e, 41, "pos.tilt")->getTopChange();
        ASSERT_NE (nullptr, top.get());
        top->setEndValue (0.2f);
        e.markDirty();
    });
    at (165, [] (CEngine& e)
    {
        auto top = valueOf (e, 42, "pos.pan")->getTopChange();
        ASSERT_NE (nullptr, top.get());
        top->setFadeOutTime (0.5f);
        top->startRelease();
        e.markDirty();
    });
    // Renumbered below its overlapping neighbour, the later fixture now renders first: 47 clears the
    // byte of 48's red, which stood above it until now.
    at (166, [] (CEngine& e)
    {
        stack (e, 47, "dimmer.dimmer", change (0.6f, Cue::sourceProgrammer, 0, 0.0f));
        stack (e, 48, "color.red", change (0.8f, Cue::sourceProgrammer, 0, 0.0f));
    });
    at (167, [] (CEngine& e) { e.moveObject ("fixture", 48, 30, false); e.markDirty(); });
    at (170, [] (CEngine& e) { e.getFixture (47)->setPatch (2, 300); });
    at (175, [] (CEngine& e) { e.moveObject ("cuelist", 2, 7, false); e.markDirty(); });
    at (185, [] (CEngine& e) { e.moveObject ("cuelist", 7, 2, false); e.markDirty(); });
    at (190, [] (CEngine& e) { e.removeFixture (30); });
    at (200, [] (CEngine& e) { e.removeCueList (2); e.markDirty(); });
    at (210, [] (CEngine& e)
    {
        for (int id = 1; id <= 40; ++id)
            if (e.getFixture (id) != nullptr)
                stack (e, id, "dimmer.dimmer", change (0.05f * (float) (id % 20), Cue::sourceProgrammer, 0, 0.6f, 0.1f));
    });
    at (215, [] (CEngine& e)
    {
        for (int id = 13; id <= 16; ++id)
            stack (e, id, "dimmer.dimmer", change (0.9f, Cue::sourceCue, 1, 0.5f));
    });
    // A list deleted and another made under its id in one step: the old list's changes follow neither.
    at (225, [] (CEngine& e)
    {
        e.removeCueList (1);
        auto* again = new CCueList (1);
        again->setDimmer (0.4f);
        e.addCueList (again);
        e.markDirty();
    });
    at (240, [] (CEngine& e) { valueOf (e, 10, "dimmer.dimmer")->clearChanges(); e.markDirty(); });
    // Crossfades on the fixtures still there: each new change fades in above the release of the one it
    // replaces, which the tick passes by where the new one hides it, and must still end on time. Below
    // some lies a change of another HTP list, which no change of list 1 hides.
    at (242, [] (CEngine& e)
    {
        releaseEverywhere (e, Cue::sourceProgrammer, 0, 0.0f, 0.0f);
        e.addCueList (new CCueList (4)); // HTP
        for (int id = 3; id <= 40; id += 3)
            if (auto* value = valueOf (e, id, "dimmer.dimmer"))
                value->addChange (change (0.5f, Cue::sourceCue, 4, 0.0f), false);
        for (int id = 1; id <= 40; ++id)
            if (auto* value = valueOf (e, id, "dimmer.dimmer"); value != nullptr && id != 10)
                value->addChange (change (0.8f, Cue::sourceCue, 1, 0.0f), false);
        for (int id = 41; id <= 44; ++id)
            if (auto* value = valueOf (e, id, "pos.pan"))
                value->addChange (change (0.7f, Cue::sourceCue, 1, 0.0f), false);
    });
    at (245, [] (CEngine& e)
    {
        releaseEverywhere (e, Cue::sourceCue, 1, 0.4f, 0.05f);
        for (int id = 1; id <= 40; ++id)
            if (auto* value = valueOf (e, id, "dimmer.dimmer"); value != nullptr && id != 10)
                value->addChange (change (0.2f + 0.02f * (float) id, Cue::sourceCue, 1, 0.25f, 0.0f, id % 3), false);
        for (int id = 41; id <= 44; ++id)
            if (auto* value = valueOf (e, id, "pos.pan"))
                value->addChange (change (0.1f, Cue::sourceCue, 1, 0.3f), false);
    });
    at (262, [] (CEngine& e) { e.getCueList (4)->setDimmer (0.7f); e.markDirty(); });
    return steps;
}

std::vector<Image> play (bool inFull)
{
    auto* engine = EngineRig::freshEngine();
    engine->setFullRender (inFull);
    const auto steps = script (addProfiles (*engine));

    std::vector<Image> images;
    for (int tick = 0; tick < numTicks; ++tick)
    {
        const auto range = steps.equal_range (tick);
        for (auto step = range.first; step != range.second; ++step)
            step->second (*engine);

        engine->tick (t0 + tick * CEngine::renderPeriodMs);
        images.emplace_back (engine->getDMXImage(), engine->getDMXImage() + dmxImageSize);

    }

    CEngine::deleteInstance();
    return images;
}
} // namespace

TEST (RenderExactness, ScriptedShowMatchesAFullRenderOnEveryTick)
{
    const auto rendered = play (false);
    const auto reference = play (true);
    ASSERT_EQ (reference.size(), rendered.size());

    int differingTicks = 0;
    for (size_t tick = 0; tick < reference.size(); ++tick)
    {
        if (rendered[tick] == reference[tick])
            continue;
        if (++differingTicks > 5)
            break;
        for (int byte = 0; byte < dmxImageSize; ++byte)
            if (rendered[tick][(size_t) byte] != reference[tick][(size_t) byte])
                ADD_FAILURE() << "tick " << tick << ", universe " << byte / 512 + 1 << " channel " << byte % 512 + 1
                              << ": " << (int) rendered[tick][(size_t) byte] << " instead of "
                              << (int) reference[tick][(size_t) byte];
    }
    EXPECT_EQ (0, differingTicks);

    // The show must have moved: a script that changed nothing would prove nothing.
    int changingTicks = 0;
    for (size_t tick = 1; tick < reference.size(); ++tick)
        changingTicks += reference[tick] != reference[tick - 1] ? 1 : 0;
    EXPECT_GT (changingTicks, 100);
}

// A linear fade from 0.7 to 0.1 ends on 0.7 + (0.1 - 0.7), a rounding step above 0.1. A render after the
// fade takes the end value itself, and so must a stack that has settled there.
TEST (RenderExactness, AFinishedFadeSettlesOnItsEndValueItself)
{
    EngineRig::freshEngine();
    const auto json = ValueTestSupport::parse (R"({"type": "color.red", "channel": 1, "default": 0.7})");
    CParameterValue value (CParameter (json), nullptr);
    auto* fade = new CParameterValueChange (0.1f);
    fade->setFadeInTime (1.0f);
    value.addChange (fade, false);

    juce::uint8 footprint[1] {};
    value.writeDMX (footprint, 1, t0);
    value.writeDMX (footprint, 1, t0 + 1000);
    ASSERT_NE (0.1f, value.getValue()) << "the fade no longer ends a rounding step off; pick other levels";

    for (juce::int64 later : { 1025, 1050, 1075 })
    {
        value.writeDMX (footprint, 1, t0 + later);
        EXPECT_EQ (0.1f, value.getValue()) << later;
    }
    CEngine::deleteInstance();
}
