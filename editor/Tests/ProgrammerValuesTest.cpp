/*
 * Tests the programmer's value edits and checks each against targets, rendered DMX bytes, posted
 * "modified" messages, the modified fixture list and the engine's changed flag. The edits are made
 * changes, setting, nudging, colouring, releasing and staged clearing. Each test adds fixtures
 * through the rig, selects some, calls programmer methods and ticks the engine at times counted
 * from t0. A local fixture class adds a helper that places cue changes, so programmer priority can
 * be checked against cue lists. The last test edits at random while a RenderThreadTicker drives
 * the engine, then checks that everything drains back to zero.
 */
#include "ProgrammerRig.h"
#include "RenderThreadTicker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using juce::String;
using juce::StringArray;
using ProgrammerRig::t0;

namespace
{
// Adds two helpers to the rig's ProgrammerTest: one plants a cue change directly on a fixture
// parameter, the other snapshots the modified fixture IDs.
class ProgrammerValuesTest : public ProgrammerRig::ProgrammerTest
{
protected:
    // A cue change of the list's priority on a fixture's parameter, as a running cue leaves it.
    void addCueChange (int fixtureID, const String& type, float level, int listID, int priority)
    {
        auto* change = new CParameterValueChange (level);
        // With a cue source type, the change competes by priority against the programmer's own
        // changes, which carry priority 99 as the first test shows.
        change->setSourceType (CParameterValueChange::sourceCue);
        change->setCueIDs (listID, 65536);
        change->setPriority (priority);
        // The change goes straight onto the fixture's parameter value, with no cue actually
        // played.
        engine->getFixture (fixtureID)->getParameterValue (type)->addChange (change, true);
    }

    // Copies the programmer's modified IDs into a std::vector in the order it returns them, so
    // EXPECT_EQ can compare against a vector literal.
    std::vector<int> modified()
    {
        std::vector<int> ids;
        for (auto id : programmer().getModifiedFixtureIDs())
            ids.push_back (id);
        return ids;
    }
};
} // namespace

TEST_F (ProgrammerValuesTest, MadeValuesCarryTheProgrammerSourceAndTime)
{
    // A made change takes the programmer time as both its fade in and fade out, with priority 99,
    // no delay and curve 0.
    programmer().setProgrammerTime (2.5f);
    const auto change = programmer().makeChange (0.4f);
    EXPECT_EQ (String ("programmer"), change->getSourceType());
    EXPECT_EQ (String(), change->getSourceSubType());
    EXPECT_EQ (99, change->getPriority());
    EXPECT_FLOAT_EQ (0.4f, change->getEndValue());
    EXPECT_FLOAT_EQ (2.5f, change->getFadeInTime());
    EXPECT_FLOAT_EQ (2.5f, change->getFadeOutTime());
    EXPECT_FLOAT_EQ (0.0f, change->getDelayInTime());
    EXPECT_EQ (0, change->getCurve());

    // The programmer time is clamped: 25 s is held to 10 s.
    programmer().setProgrammerTime (25.0f);
    EXPECT_FLOAT_EQ (10.0f, programmer().programmerTime);
    // A negative cue time becomes 0, and a NaN cue time is also turned into 0 rather than stored.
    programmer().setCueTime (-1.0f);
    EXPECT_FLOAT_EQ (0.0f, programmer().cueTime);
    programmer().setCueTime (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (0.0f, programmer().cueTime);
}

TEST_F (ProgrammerValuesTest, SetValueReachesTheDMXBytesAfterOneTick)
{
    addFixtures ({ 1, 2, 3 });
    selectAll ({ 1, 3 });
    takeMessages();

    // Each setValue posts one "modified" message, so two calls give two.
    programmer().setValue (0.5f, "dimmer.dimmer");
    programmer().setValue (0.5f, "pos.pan");
    EXPECT_EQ (StringArray ({ "modified", "modified" }), takeMessages());

    // With the default programmer time, one tick at t0 is enough for the values to appear.
    engine->tick (t0);
    for (int id : { 1, 3 })
    {
        // The dimmer on channel 1 is round(0.5 × 255) = round(127.5) = 128.
        EXPECT_EQ (128, byteAt (id, 1));
        EXPECT_EQ (127, byteAt (id, 2)); // 16-bit: coarse floor(127.5), fine round(0.5 x 255)
        EXPECT_EQ (128, byteAt (id, 3));
    }
    // Fixture 2 was not selected, so its bytes stay 0.
    EXPECT_EQ (0, byteAt (2, 1));
    EXPECT_EQ (0, byteAt (2, 2));
    EXPECT_EQ ((std::vector<int> { 1, 3 }), modified());

    // Full pan gives a coarse byte of 255 and a fine byte of 0 on the next tick.
    programmer().setValue (1.0f, "pos.pan");
    engine->tick (t0 + 25);
    EXPECT_EQ (255, byteAt (1, 2));
    EXPECT_EQ (0, byteAt (1, 3));
}

TEST_F (ProgrammerValuesTest, ValuesFadeOverTheProgrammerTimeAcrossTicks)
{
    addFixtures ({ 1 });
    selectAll ({ 1 });
    programmer().setProgrammerTime (1.0f);
    programmer().setValue (1.0f, "dimmer.dimmer");
    programmer().setValue (1.0f, "pos.pan");

    struct Step { int ms; int dimmer; int panCoarse; int panFine; };
    // Over a 1 s fade, each step's bytes are the linear share of the way. At 250 ms the dimmer is
    // round(0.25 × 255) = 64. At 1500 ms, past the end, the values hold at full.
    const Step steps[] = { { 0, 0, 0, 0 }, { 250, 64, 63, 191 }, { 500, 128, 127, 128 }, { 750, 191, 191, 64 },
                           { 1000, 255, 255, 0 }, { 1500, 255, 255, 0 } };
    for (const auto& s : steps)
    {
        // A running fade keeps the engine rendering by itself.
        engine->tick (t0 + s.ms);
        EXPECT_EQ (s.dimmer, byteAt (1, 1)) << s.ms << " ms";
        EXPECT_EQ (s.panCoarse, byteAt (1, 2)) << s.ms << " ms";
        EXPECT_EQ (s.panFine, byteAt (1, 3)) << s.ms << " ms";
    }

    // A new value fades from the level shown, and the overtaken value is dropped.
    programmer().setValue (0.0f, "dimmer.dimmer");
    // The tick at 2000 ms starts the new 1 s fade from the 255 shown. Halfway, at 2500 ms, it
    // reads round(127.5) = 128, and it reaches 0 at 3000 ms.
    engine->tick (t0 + 2000);
    engine->tick (t0 + 2500);
    EXPECT_EQ (128, byteAt (1, 1));
    engine->tick (t0 + 3000);
    EXPECT_EQ (0, byteAt (1, 1));
}

TEST_F (ProgrammerValuesTest, SetValueLimitsAndRefusesWhatIsNotANumber)
{
    addFixtures ({ 1 });
    selectAll ({ 1 });
    // Out-of-range values are clamped: 1.7 gives 1 and -0.5 gives 0.
    programmer().setValue (1.7f, "dimmer.dimmer");
    EXPECT_FLOAT_EQ (1.0f, target (1, "dimmer.dimmer"));
    programmer().setValue (-0.5f, "dimmer.dimmer");
    EXPECT_FLOAT_EQ (0.0f, target (1, "dimmer.dimmer"));

    programmer().setValue (0.3f, "dimmer.dimmer");
    takeMessages();
    // NaN and infinity are refused and the target stays at 0.3. Each of the three refused calls
    // still posts a "modified" message.
    programmer().setValue (std::numeric_limits<float>::quiet_NaN(), "dimmer.dimmer");
    programmer().setValue (std::numeric_limits<float>::infinity(), "dimmer.dimmer");
    programmer().nudgeValue (true, "dimmer.dimmer", std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (0.3f, target (1, "dimmer.dimmer"));
    EXPECT_EQ (StringArray ({ "modified", "modified", "modified" }), takeMessages());
}

TEST_F (ProgrammerValuesTest, NudgeStepsFromTheTargetWithinRange)
{
    addFixtures ({ 1, 2 });
    selectAll ({ 1, 2 });
    // Default overrides give the nudge its starting targets, 0.98 and 0.03.
    engine->getFixture (1)->getParameterValue ("dimmer.dimmer")->setDefaultOverride (0.98f);
    engine->getFixture (2)->getParameterValue ("dimmer.dimmer")->setDefaultOverride (0.03f);

    // The nudge clamps: 0.98 + 0.05 gives 1.0, and 0.03 + 0.05 gives 0.08. Nudging down by 0.1
    // then gives 0.9, and 0.08 becomes 0 instead of -0.02.
    programmer().nudgeValue (true, "dimmer.dimmer", 0.05f);
    EXPECT_FLOAT_EQ (1.0f, target (1, "dimmer.dimmer"));
    EXPECT_FLOAT_EQ (0.08f, target (2, "dimmer.dimmer"));

    programmer().nudgeValue (false, "dimmer.dimmer", 0.1f);
    EXPECT_FLOAT_EQ (0.9f, target (1, "dimmer.dimmer"));
    EXPECT_FLOAT_EQ (0.0f, target (2, "dimmer.dimmer"));

    // 0.9 × 255 = 229.5 rounds to 230.
    EXPECT_EQ (230, renderedByte (1, 1));
    EXPECT_EQ (0, byteAt (2, 1));

    // The fan is neither used nor switched off.
    programmer().setFanMode (2);
    // The zoom starts from its default 0.2, so both fixtures land on the same 0.21 and no fan
    // spread is applied.
    programmer().nudgeValue (true, "focus.zoom", 0.01f);
    EXPECT_EQ (2, programmer().getFanMode());
    EXPECT_FLOAT_EQ (0.21f, target (1, "focus.zoom"));
    EXPECT_FLOAT_EQ (0.21f, target (2, "focus.zoom"));
}

TEST_F (ProgrammerValuesTest, ProgrammerOverridesLowerCuesAndFallsBackOnRelease)
{
    addFixtures ({ 1 });
    // List 1 has HTP switched off, while list 2 keeps its default.
    auto* list = new CCueList (1);
    list->setHTP (false);
    engine->addCueList (list);
    engine->addCueList (new CCueList (2));

    addCueChange (1, "dimmer.dimmer", 0.4f, 1, CCueList::priorityHigh);
    // The cue's 0.4 gives round(0.4 × 255) = 102, and the programmer's 0.8 then gives 204.
    EXPECT_EQ (102, renderedByte (1, 1));

    selectAll ({ 1 });
    programmer().setValue (0.8f, "dimmer.dimmer");
    EXPECT_EQ (204, renderedByte (1, 1));

    // A later cue of lower priority stays beneath the programmer.
    addCueChange (1, "dimmer.dimmer", 0.2f, 2, CCueList::priorityNormal);
    EXPECT_EQ (204, renderedByte (1, 1));

    programmer().releaseParameter ("dimmer.dimmer");
    // After the release, list 1's high-priority 0.4 wins over list 2's normal 0.2, so the byte
    // goes back to 102.
    EXPECT_EQ (102, renderedByte (1, 1));

    // A Super list is above the programmer.
    programmer().setValue (0.8f, "dimmer.dimmer");
    // The Super cue's 0.6 beats the programmer's 0.8: round(0.6 × 255) = 153.
    addCueChange (1, "dimmer.dimmer", 0.6f, 2, CCueList::prioritySuper);
    EXPECT_EQ (153, renderedByte (1, 1));
}

TEST_F (ProgrammerValuesTest, ReleaseParameterDeletesEveryProgrammerChangeAtOnce)
{
    addFixtures ({ 1, 2 });
    selectAll ({ 1, 2 });
    // A 3 s programmer time is set and the dimmer is set twice, so the release must remove a
    // fading value along with the one it overtook.
    programmer().setProgrammerTime (3.0f);
    programmer().setValue (0.3f, "dimmer.dimmer");
    programmer().setValue (0.7f, "dimmer.dimmer");
    programmer().setValue (0.5f, "focus.zoom");
    engine->tick (t0);
    takeMessages();
    // The changed flag is cleared so the next check sees only the release.
    engine->setChanged (false);

    programmer().releaseParameter ("dimmer.dimmer");
    EXPECT_EQ (StringArray ({ "modified" }), takeMessages());
    EXPECT_TRUE (engine->isChanged());
    EXPECT_EQ (0, renderedByte (1, 1, t0 + 10)); // no fade, whatever the programmer time
    EXPECT_FLOAT_EQ (0.0f, target (1, "dimmer.dimmer"));
    // The zoom still holds a programmer value: both stay modified.
    EXPECT_EQ ((std::vector<int> { 1, 2 }), modified());

    programmer().releaseParameter ("focus.zoom");
    EXPECT_TRUE (modified().empty());
    EXPECT_FALSE (programmer().hasModifiedFixtures());
    // With the zoom released, channel 7 shows its default 0.2, which is round(0.2 × 255) = 51.
    EXPECT_EQ (51, renderedByte (1, 7, t0 + 20));
}

TEST_F (ProgrammerValuesTest, ReleaseOfOneFixture)
{
    addFixtures ({ 1, 2 });
    selectAll ({ 1, 2 });
    programmer().setValue (1.0f, "dimmer.dimmer");
    programmer().setValue (1.0f, "focus.zoom");
    takeMessages();

    // Releasing one fixture's zoom returns it to the default 0.2. The fixture stays modified
    // because its dimmer is still held.
    programmer().releaseFixtureParameter (1, "focus.zoom");
    EXPECT_FLOAT_EQ (0.2f, target (1, "focus.zoom"));
    EXPECT_FLOAT_EQ (1.0f, target (1, "dimmer.dimmer"));
    EXPECT_EQ ((std::vector<int> { 1, 2 }), modified());

    // Releasing the whole of fixture 2 drops both of its parameters back to their defaults and
    // takes it off the modified list.
    programmer().releaseFixture (2);
    EXPECT_FLOAT_EQ (0.0f, target (2, "dimmer.dimmer"));
    EXPECT_FLOAT_EQ (0.2f, target (2, "focus.zoom"));
    EXPECT_EQ ((std::vector<int> { 1 }), modified());

    programmer().releaseFixtureParameter (1, "dimmer.dimmer");
    EXPECT_TRUE (modified().empty());
    // Each of the three releases posted one message.
    EXPECT_EQ (StringArray ({ "modified", "modified", "modified" }), takeMessages());

    // Fixtures that do not exist: nothing at all.
    programmer().releaseFixture (99);
    // An unknown fixture ID posts no message for either kind of release.
    programmer().releaseFixtureParameter (99, "dimmer.dimmer");
    EXPECT_TRUE (takeMessages().isEmpty());
}

TEST_F (ProgrammerValuesTest, ColourRulesByTheParametersAFixtureHas)
{
    addFixtures ({ 1 });                           // red, green, blue
    // The rig's profiles give four colour systems: RGB by default, RGBW, CMY and hue/saturation.
    addFixtures ({ 2 }, ProgrammerRig::rgbw);
    addFixtures ({ 3 }, ProgrammerRig::cmy);
    addFixtures ({ 4 }, ProgrammerRig::hueSat);
    selectAll ({ 1, 2, 3, 4 });

    struct Expect { int fixture; const char* type; float value; };
    struct Case { float hue, saturation; std::vector<Expect> expected; };
    // In the first case, full-saturation red gives CMY as the complement of RGB: cyan 0, magenta
    // 1, yellow 1. In the third case, the half-saturated components are rounded to DMX steps: 0.5
    // × 255 gives 128 for red and green, so cyan becomes 1 − 128/255 = 127/255. In the last case,
    // hue 1.5 wraps to 0.5, which gives red 0, green 1 and blue 1.
    const Case cases[] = {
        { 0.0f, 1.0f, { { 1, "color.red", 1 }, { 1, "color.green", 0 }, { 1, "color.blue", 0 },
                        { 2, "color.red", 1 }, { 2, "color.green", 0 }, { 2, "color.blue", 0 }, { 2, "color.white", 0 },
                        { 3, "color.cyan", 0 }, { 3, "color.magenta", 1 }, { 3, "color.yellow", 1 },
                        { 4, "color.hue", 0 }, { 4, "color.saturation", 1 } } },
        // Unsaturated: the RGBW fixture keeps the pure hue and adds white.
        { 1.0f / 3.0f, 0.0f, { { 1, "color.red", 1 }, { 1, "color.green", 1 }, { 1, "color.blue", 1 },
                               { 2, "color.red", 0 }, { 2, "color.green", 1 }, { 2, "color.blue", 0 }, { 2, "color.white", 1 },
                               { 3, "color.cyan", 0 }, { 3, "color.magenta", 0 }, { 3, "color.yellow", 0 },
                               { 4, "color.hue", 1.0f / 3.0f }, { 4, "color.saturation", 0 } } },
        // Half saturated blue: components are whole DMX steps.
        { 2.0f / 3.0f, 0.5f, { { 1, "color.red", 128 / 255.0f }, { 1, "color.green", 128 / 255.0f }, { 1, "color.blue", 1 },
                               { 2, "color.blue", 1 }, { 2, "color.white", 0.5f },
                               { 3, "color.cyan", 127 / 255.0f }, { 3, "color.yellow", 0 },
                               { 4, "color.hue", 2.0f / 3.0f }, { 4, "color.saturation", 0.5f } } },
        // A hue past 1 wraps.
        { 1.5f, 1.0f, { { 1, "color.red", 0 }, { 1, "color.green", 1 }, { 1, "color.blue", 1 }, { 4, "color.hue", 0.5f } } },
    };

    for (const auto& c : cases)
    {
        // Every case sets the colour on all four selected fixtures. Each case lists only the
        // parameters it checks.
        programmer().setColour (c.hue, c.saturation);
        for (const auto& e : c.expected)
            EXPECT_NEAR (e.value, target (e.fixture, e.type), 1.0e-6f)
                << "hue " << c.hue << " saturation " << c.saturation << ", fixture " << e.fixture << " " << e.type;
    }
    // All four fixtures count as modified, each through whichever colour parameters it has.
    EXPECT_EQ ((std::vector<int> { 1, 2, 3, 4 }), modified());

    // The dimmer of the spot is left alone.
    EXPECT_FALSE (engine->getFixture (1)->getParameterValue ("dimmer.dimmer")->hasProgrammerChange());
}

TEST_F (ProgrammerValuesTest, ColourLeavesFixturesWithoutAColourSystemAlone)
{
    // Profile 9 has red and green but no blue, so the programmer finds no colour system on it.
    const auto json = ValueTestSupport::profileJSON (2, R"([{"type": "color.red", "channel": 1}, {"type": "color.green", "channel": 2}])");
    engine->addProfile (new CProfile (json, 9));
    ProgrammerRig::addFixture (*engine, 1, 9);
    selectAll ({ 1 });
    takeMessages();

    programmer().setColour (0.0f, 1.0f);
    // No value is written and no fixture is modified, yet one "modified" message is still posted.
    EXPECT_FALSE (programmer().hasModifiedFixtures());
    EXPECT_FLOAT_EQ (0.0f, target (1, "color.red"));
    EXPECT_EQ (StringArray ({ "modified" }), takeMessages());
}

TEST_F (ProgrammerValuesTest, ClearRunsOneStagePerCall)
{
    addFixtures ({ 1, 2 });
    selectAll ({ 1, 2 });
    programmer().setProgrammerTime (1.0f);
    programmer().setValue (1.0f, "dimmer.dimmer");
    engine->tick (t0);
    engine->tick (t0 + 1000);
    EXPECT_EQ (255, byteAt (1, 1));
    // Stepping to a subselection gives clear a first stage to undo.
    programmer().nextSubselection();
    takeMessages();

    // Each clear undoes one stage and returns true: first the subselection, then the selection,
    // then the values.
    EXPECT_TRUE (programmer().clear()); // back to the full selection
    EXPECT_EQ (2, (int) programmer().getSelectedFixtureIDs().size());
    EXPECT_TRUE (programmer().clear()); // selection
    EXPECT_FALSE (programmer().hasSelection());
    EXPECT_TRUE (programmer().hasModifiedFixtures());
    takeMessages();

    engine->setChanged (false);
    // Clearing the values releases them with a fade rather than at once, and the fixtures stop
    // counting as modified right away.
    EXPECT_TRUE (programmer().clear()); // values fade out over their own time
    EXPECT_FALSE (programmer().hasModifiedFixtures());
    EXPECT_TRUE (engine->isChanged());
    EXPECT_EQ (StringArray ({ "modified" }), takeMessages());

    // The fade-out takes the 1 s programmer time: it is halfway at 2500 ms, giving 128, and ends
    // at 3000 ms. A further tick at 3025 ms comes before the check that the change is gone.
    engine->tick (t0 + 2000);
    engine->tick (t0 + 2500);
    EXPECT_EQ (128, byteAt (1, 1));
    EXPECT_EQ (128, byteAt (2, 1));
    engine->tick (t0 + 3000);
    engine->tick (t0 + 3025);
    EXPECT_EQ (0, byteAt (1, 1));
    EXPECT_FALSE (engine->getFixture (1)->hasProgrammerChange());

    // With nothing left to clear, clear returns false and posts no message.
    EXPECT_FALSE (programmer().clear());
    EXPECT_TRUE (takeMessages().isEmpty());
}

TEST_F (ProgrammerValuesTest, BadInputChangesNothing)
{
    addFixtures ({ 1, 2 });
    takeMessages();

    // Nothing selected.
    programmer().setValue (1.0f, "dimmer.dimmer");
    programmer().nudgeValue (true, "dimmer.dimmer", 0.1f);
    programmer().setColour (0.2f, 1.0f);
    programmer().releaseParameter ("dimmer.dimmer");
    EXPECT_FALSE (programmer().hasModifiedFixtures());
    // Each of the four calls with nothing selected still posts a message, though none of them
    // modifies anything.
    EXPECT_EQ (4, takeMessages().size());

    // Unknown parameter types.
    selectAll ({ 1, 2 });
    programmer().setValue (1.0f, "no.such");
    // An empty parameter type is refused like an unknown one.
    programmer().setValue (1.0f, {});
    programmer().nudgeValue (true, "beam.frost", 0.1f);
    programmer().releaseParameter ("no.such");
    EXPECT_FALSE (programmer().hasModifiedFixtures());

    // A selected fixture that is gone.
    engine->removeFixture (2);
    // Only fixture 1 is still there to take the value, and it outputs round(0.6 × 255) = 153.
    programmer().setValue (0.6f, "dimmer.dimmer");
    EXPECT_EQ ((std::vector<int> { 1 }), modified());
    EXPECT_EQ (153, renderedByte (1, 1));
    EXPECT_EQ (0, byteAt (2, 1));

    // A modified fixture that is gone is passed over by clear.
    selectAll ({ 1 });
    // This clear removes the selection. After fixture 1 is removed, the next clear still returns
    // true for the values stage, and a final clear finds nothing left.
    programmer().clear();
    engine->removeFixture (1);
    EXPECT_TRUE (programmer().clear());
    EXPECT_FALSE (programmer().clear());
}

TEST_F (ProgrammerValuesTest, EveryValueEditMarksTheShowChanged)
{
    addFixtures ({ 1 });
    selectAll ({ 1 });

    // Every kind of edit is listed, including the two time setters.
    const std::function<void()> edits[] = {
        [this] { programmer().setValue (0.5f, "dimmer.dimmer"); },
        [this] { programmer().nudgeValue (true, "dimmer.dimmer", 0.05f); },
        [this] { programmer().setColour (0.5f, 1.0f); },
        [this] { programmer().releaseParameter ("color.red"); },
        [this] { programmer().releaseFixtureParameter (1, "dimmer.dimmer"); },
        [this] { programmer().releaseFixture (1); },
        [this] { programmer().setProgrammerTime (2.0f); },
        [this] { programmer().setCueTime (2.0f); },
    };

    int index = 0;
    for (const auto& edit : edits)
    {
        // Before releaseFixture, a dimmer value is set again so the fixture holds a programmer
        // value to release.
        if (index == 5)
            programmer().setValue (0.5f, "dimmer.dimmer");
        // The flag is cleared before each edit so each edit is checked on its own.
        engine->setChanged (false);
        edit();
        EXPECT_TRUE (engine->isChanged()) << "edit " << index;
        ++index;
    }
}

TEST_F (ProgrammerValuesTest, ProgrammingWhileTheRenderThreadTicksStaysSound)
{
    addFixtures ({ 1, 2, 3, 4 });
    programmer().setProgrammerTime (0.05f);

    // The ticker drives the engine from t0 while this thread edits.
    RenderThreadTicker render (*engine, t0);

    // The fixed seed makes the random sequence the same on every run.
    juce::Random random (11);
    const char* const types[] = { "dimmer.dimmer", "pos.pan", "color.red", "focus.zoom" };
    for (int step = 0; step < 2000; ++step)
    {
        const auto* type = types[random.nextInt (4)];
        // Values 0 to 8 pick one operation each, and the default case catches 9, so clear runs on
        // one draw in ten.
        switch (random.nextInt (10))
        {
            case 0: programmer().select (1 + random.nextInt (4), true, nullptr); break;
            case 1: programmer().deselect (1 + random.nextInt (4), true, nullptr); break;
            case 2: programmer().setValue (random.nextFloat(), type); break;
            case 3: programmer().nudgeValue (random.nextBool(), type, 0.05f); break;
            case 4: programmer().setColour (random.nextFloat(), random.nextFloat()); break;
            case 5: programmer().releaseParameter (type); break;
            case 6: programmer().toggleHighlight(); break;
            case 7: programmer().nextSubselection(); break;
            case 8: programmer().setFanMode (random.nextInt (5)); break;
            default: programmer().clear(); break;
        }
    }

    // The ticker is stopped first, and its last tick time is used so the later ticks keep time
    // moving forward.
    const auto lastTick = render.stop();

    // Clear is repeated until it returns false, which runs every stage it has.
    while (programmer().clear()) {}
    if (programmer().isHighlight())
        programmer().toggleHighlight();
    // A tick a million ms later lies far past any 0.05 s fade. The second tick then leaves every
    // fixture settled.
    engine->tick (lastTick + 1000000);
    engine->tick (lastTick + 1001000);
    for (int id = 1; id <= 4; ++id)
    {
        EXPECT_FALSE (engine->getFixture (id)->hasProgrammerChange());
        EXPECT_EQ (0, byteAt (id, 1));
    }
    // Messages still queued by the edits are delivered before the test ends.
    TestHelpers::deliverPendingMessages();
}
