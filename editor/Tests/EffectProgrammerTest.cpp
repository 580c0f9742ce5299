/*
 * Tests how the programmer applies effects to fixtures, read back as DMX bytes. SetUp builds
 * fixtures 1 to 3 and an effect with ID 6 and one dimmer unit that targets all three with phases 0
 * and 0.5. Each test then activates or applies that effect and checks the top dimmer change, the
 * programmer's messages and the bytes after an engine tick. The tests call dimmers(0) first and
 * then read at a later offset from t0.
 */
#include "CEffect.h"
#include "CEffectUnit.h"
#include "ProgrammerRig.h"

#include <gtest/gtest.h>

using juce::String;
using ProgrammerRig::t0;

// Effects put on fixtures by the programmer, read back from the DMX image.
namespace
{
class EffectProgrammerTest : public ProgrammerRig::ProgrammerTest
{
protected:
    void SetUp() override
    {
        ProgrammerTest::SetUp();
        addFixtures ({ 1, 2, 3 });
        effect = new CEffect();
        effect->setID (6);
        effect->setName ("Chase");
        engine->addEffect (effect);
        unit = effect->addUnit ("dimmer.dimmer");
        // Two phases spread over three targets give the phases 0, 0.25 and 0.5.
        unit->editSettings ([] (CEffectUnit::Settings& s)
        {
            s.targetFixtures = { 1, 2, 3 };
            s.phases = { 0.0f, 0.5f };
        });
        // Drains the messages the setup produced, so each test compares only the messages from its
        // own calls.
        takeMessages();
    }

    // The pointer is borrowed from the parameter's top change and is used at once by each caller.
    CParameterValueChange* topDimmerChange (int fixtureID)
    {
        return engine->getFixture (fixtureID)->getParameterValue ("dimmer.dimmer")->getTopChange().get();
    }

    // Ticks the engine to t0 plus ms, then reads byte 1 of fixtures 1, 2 and 3 in that order.
    std::vector<int> dimmers (juce::int64 ms)
    {
        engine->tick (t0 + ms);
        return { byteAt (1, 1), byteAt (2, 1), byteAt (3, 1) };
    }

    CEffect* effect = nullptr;
    CEffectUnit::Ptr unit;
};
} // namespace

TEST_F (EffectProgrammerTest, WithoutASelectionTheUnitDrivesItsOwnTargets)
{
    effect->activate();
    EXPECT_EQ (juce::StringArray ("modified"), takeMessages());

    for (int id = 1; id <= 3; ++id)
    {
        auto* change = topDimmerChange (id);
        ASSERT_NE (nullptr, change);
        EXPECT_TRUE (change->isProgrammer());
        EXPECT_EQ (String ("effect"), change->getSourceSubType());
        EXPECT_EQ (6, change->getSourceID());
        // The first source ID is the effect's ID 6, the second is the unit's ID 1.
        EXPECT_EQ (1, change->getSourceID2());
        EXPECT_EQ (unit.get(), change->getEffectUnit().get());
        EXPECT_EQ (String ("~Chase"), engine->getFixture (id)->getParameterValue ("dimmer.dimmer")->getDisplayText());
    }
    EXPECT_EQ (juce::Array<int> ({ 1, 2, 3 }), programmer().getModifiedFixtureIDs());

    dimmers (0);
    // The cycle lasts 8 s, so at 4 s the position is 0.5. The phases 0, 0.25 and 0.5 read 0.5,
    // 0.25 and 0, which become 128, 64 and 0.
    EXPECT_EQ ((std::vector<int> { 128, 64, 0 }), dimmers (4000));
}

TEST_F (EffectProgrammerTest, TheSameSelectionTakesTheUnitItselfAnotherOrderACopy)
{
    selectAll ({ 1, 2, 3 });
    programmer().applyEffect (effect);
    // A selection equal to the unit's targets, in the same order, reuses the effect's own unit.
    EXPECT_EQ (unit.get(), topDimmerChange (2)->getEffectUnit().get());

    // The dimmer is released and the selection cleared, so the second apply starts from nothing.
    programmer().releaseParameter ("dimmer.dimmer");
    programmer().clearSelection();
    selectAll ({ 3, 2, 1 });
    programmer().applyEffect (effect);

    auto copy = topDimmerChange (1)->getEffectUnit();
    ASSERT_NE (nullptr, copy.get());
    EXPECT_NE (unit.get(), copy.get());
    // The copy belongs to no effect, so both its unit ID and the change's source ID are 0.
    EXPECT_EQ (0, copy->getUnitID());
    EXPECT_EQ (0, topDimmerChange (1)->getSourceID());
    EXPECT_EQ (copy.get(), topDimmerChange (3)->getEffectUnit().get());
    EXPECT_EQ (juce::Array<int> ({ 3, 2, 1 }), copy->getTargetFixtures());
    EXPECT_EQ (juce::Array<int> ({ 1, 2, 3 }), unit->getTargetFixtures()); // the effect's unit is untouched

    // The copy stores itself in the change's JSON, so a cue recorded from it keeps the effect.
    EXPECT_TRUE (topDimmerChange (1)->toJSON()["effect"].isObject());

    // Phases follow the selection order, fixture 3 first: at the position 0.375 fixture 1 (phase 0.5) reads
    // 0.875, fixture 2 0.125 and fixture 3 0.375.
    dimmers (0);
    // 0.875, 0.125 and 0.375 times 255 round to 223, 32 and 96.
    EXPECT_EQ ((std::vector<int> { 223, 32, 96 }), dimmers (3000));
}

TEST_F (EffectProgrammerTest, ASelectionWithoutTheTypeOrNoTargetsAddsNothing)
{
    // A fresh unit has no targets, so with nothing selected every apply here does nothing and
    // sends no message.
    CEffectUnit::Ptr lonely (new CEffectUnit());
    programmer().applyEffectUnit (lonely);
    programmer().applyEffectUnit (nullptr);
    programmer().applyEffect (nullptr);
    EXPECT_TRUE (takeMessages().isEmpty());
    EXPECT_FALSE (programmer().hasModifiedFixtures());

    // Fixture 9 uses the rig's cmy profile and is expected to have no "dimmer.dimmer" parameter.
    // Applying the unit to it reports "modified" but changes no fixture.
    addFixtures ({ 9 }, ProgrammerRig::cmy);
    selectAll ({ 9 });
    takeMessages();
    programmer().applyEffectUnit (lonely);
    EXPECT_EQ (juce::StringArray ("modified"), takeMessages());
    EXPECT_FALSE (programmer().hasModifiedFixtures());
}

TEST_F (EffectProgrammerTest, AFinishedOneShotRunsAgainWhenAppliedAgain)
{
    unit->editSettings ([] (CEffectUnit::Settings& s) { s.oneShot = true; s.phases = { 0.0f }; });
    effect->activate();
    dimmers (0);
    // With one phase every fixture reaches the end value 1 after the 8 s cycle and holds 255.
    EXPECT_EQ ((std::vector<int> { 255, 255, 255 }), dimmers (9000));
    EXPECT_TRUE (unit->isFinished());

    effect->activate();
    EXPECT_FALSE (unit->isFinished());
    dimmers (10000);
    // The second run starts at 10 s, so 2 s later the position is 0.25, which reads 64.
    EXPECT_EQ ((std::vector<int> { 64, 64, 64 }), dimmers (12000));
}

TEST_F (EffectProgrammerTest, ClearingTheProgrammerFadesTheEffectOutToTheValueBeneath)
{
    // A cue value of 0.4 at priority 50 lies beneath the programmer's change on fixture 1.
    auto* cue = new CParameterValueChange (0.4f);
    cue->setSourceType (CParameterValueChange::sourceCue);
    cue->setPriority (50);
    engine->getFixture (1)->getParameterValue ("dimmer.dimmer")->addChange (cue, false);

    // With a programmer time of 1 s, clearing at 5 s fades to the cue by about 6 s. 0.4 times 255
    // gives 102.
    programmer().setProgrammerTime (1.0f);
    effect->activate();
    dimmers (0);
    dimmers (5000);
    EXPECT_TRUE (programmer().clear());
    dimmers (5000);
    dimmers (6100);
    EXPECT_EQ (102, dimmers (6200)[0]);
    EXPECT_FALSE (unit->isRunning());
    EXPECT_FALSE (programmer().hasModifiedFixtures());
}
