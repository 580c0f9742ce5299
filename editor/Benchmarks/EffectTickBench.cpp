#include "CEffect.h"
#include "CEffectUnit.h"
#include "RenderRig.h"

#include <benchmark/benchmark.h>

// The full rig of RenderTickBench with an effect running on the pan, tilt and dimmer of every fixture:
// one effect of three units, each spread in phase over all fixtures, attached as the programmer does it.
// Compare with BM_RenderTickEveryValueFading there.

namespace
{
constexpr juce::int64 startMs = 1000000;

void runEffectsOnEveryFixture (RenderRig::Rig& rig)
{
    auto* effect = new CEffect();
    effect->setID (1);
    rig.engine->addEffect (effect);

    for (const auto* type : { "dimmer.dimmer", "pos.pan", "pos.tilt" })
    {
        auto unit = effect->addUnit (type);
        unit->editSettings ([&rig] (CEffectUnit::Settings& s)
        {
            for (int id = 1; id <= rig.numFixtures; ++id)
                s.targetFixtures.add (id);
            s.phases = { 0.0f, 1.0f };
            s.points.insert (1, { 0.5f, 1.0f });
            s.points.set (2, { 1.0f, 0.0f });
            s.ratios = { 2.0f, 0.5f, 1.0f };
        });

        for (int id = 1; id <= rig.numFixtures; ++id)
        {
            auto* change = new CParameterValueChange (1.0f);
            change->setSourceType (CParameterValueChange::sourceProgrammer);
            change->setSourceSubType (CParameterValueChange::subTypeEffect);
            change->setPriority (CParameterValueChange::programmerPriority);
            change->setSourceID (1);
            change->setSourceID2 (unit->getUnitID());
            change->setEffectUnit (unit);
            rig.engine->getFixture (id)->getParameterValue (type)->addChange (change, false);
        }
    }
}

void runTicks (benchmark::State& state, RenderRig::Rig& rig)
{
    juce::int64 now = startMs;
    RenderRig::runTicks (state, rig, [&] { rig.engine->tick (now += CEngine::renderPeriodMs); });
}

// Values at rest but for the three effects: every tick renders, the effects keeping the engine dirty.
void BM_RenderTickEffectsOnPanTiltDimmer (benchmark::State& state)
{
    auto rig = RenderRig::build (false);
    runEffectsOnEveryFixture (rig);
    runTicks (state, rig);
    CEngine::deleteInstance();
}
BENCHMARK (BM_RenderTickEffectsOnPanTiltDimmer);

// Every value fading, and the effects on top of pan, tilt and dimmer.
void BM_RenderTickEveryValueFadingWithEffects (benchmark::State& state)
{
    auto rig = RenderRig::build (true);
    runEffectsOnEveryFixture (rig);
    runTicks (state, rig);
    CEngine::deleteInstance();
}
BENCHMARK (BM_RenderTickEveryValueFadingWithEffects);
} // namespace
