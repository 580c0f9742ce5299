#include "CChangeBatch.h"
#include "CConfirmation.h"
#include "CCueList.h"
#include "CExecuter.h"
#include "CParameterValue.h"
#include "DemoShow.h"
#include "ValueTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The operator's commands on the demo show, called as the console's keys call them, with the render
// clock driven by the test: highlight and stepping through the selection, Clear, Go on the main
// executer, Load current cue and Off.
class LoadCueThenOffTest : public ValueTestSupport::EngineTest
{
protected:
    static constexpr juce::int64 t0 = 1700000000000;

    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_EQ (juce::StringArray(), DemoShow::load());
        engine->stopTimer();
        CConfirmation::setHandler ([] (const juce::String&, const juce::String&) { return true; });
        renderAt (0);
    }

    void TearDown() override
    {
        CConfirmation::setHandler ({});
        EngineTest::TearDown();
    }

    void renderAt (juce::int64 ms)
    {
        now = ms;
        engine->markDirty();
        engine->tick (t0 + ms);
        for (auto& list : engine->getCueLists())
            if (list != nullptr)
                list->deliverRenderReports();
    }

    // Renders every period for the given time.
    void advance (juce::int64 ms)
    {
        for (const auto end = now + ms; now < end;)
            renderAt (now + CEngine::renderPeriodMs);
    }

    int dimmer (int id) const { return engine->getDMXImage()[id - 1]; }

    juce::String levels() const
    {
        juce::String s;
        for (int id = DemoShow::firstDimmer; id < DemoShow::firstDimmer + DemoShow::numDimmers; ++id)
            s << dimmer (id) << " ";
        return s.trimEnd();
    }

    bool allDimmersAre (int level) const
    {
        for (int id = DemoShow::firstDimmer; id < DemoShow::firstDimmer + DemoShow::numDimmers; ++id)
            if (dimmer (id) != level)
                return false;
        return true;
    }

    CProgrammer& programmer() { return engine->getProgrammer(); }
    CCueList& mainList() { return *engine->getMainExecuter()->getCueList(); }
    void press (int buttonMode) { engine->getMainExecuter()->pressButton (buttonMode, false); }

    void loadCurrentCue()
    {
        auto cue = mainList().getCurrentCue();
        ASSERT_NE (nullptr, cue.get());
        EXPECT_TRUE (programmer().loadCue (cue->getData()));
    }

    juce::int64 now = 0;
};
} // namespace

// Off on the main executer deletes the cue's levels beneath the loaded programmer copies. A copy that the
// render has not shown yet (held by its batch, or simply not rendered since it was loaded) used to take
// its start from the stack at its first render, by then without the cue: it fell to 0 and faded back up
// over the cue's 3 s, though the output showed 153 all along. Seen from outside as one dimmer (the first
// that Off releases) caught low while the others held, when a render tick fell inside Off's batch.
TEST_F (LoadCueThenOffTest, LoadedCueHoldsItsLevelsWhenTheExecuterGoesOff)
{
    enum class Render
    {
        betweenLoadAndOff, // the usual case: the operator answers the question, then presses Off
        notBeforeOff,      // Load and Off within one render period
        insideOffAfterFirstDimmer,
    };

    for (auto render : { Render::betweenLoadAndOff, Render::notBeforeOff, Render::insideOffAfterFirstDimmer })
    {
        SCOPED_TRACE ("case " + juce::String ((int) render));
        ASSERT_EQ (juce::StringArray(), DemoShow::load());
        engine->stopTimer();
        advance (1000);

        auto& p = programmer();
        for (int id = DemoShow::firstDimmer; id < DemoShow::firstDimmer + DemoShow::numDimmers; ++id)
            p.select (id);
        p.toggleHighlight();
        advance (100);
        ASSERT_TRUE (allDimmersAre (255)) << levels();
        p.nextSubselection();
        p.nextSubselection();
        p.previousSubselection();
        advance (100);
        ASSERT_EQ (255, dimmer (1)) << levels();
        ASSERT_EQ (0, dimmer (2)) << levels();
        p.toggleHighlight();
        p.clear();
        p.clear();
        advance (100);
        ASSERT_TRUE (allDimmersAre (0)) << levels();

        press (CExecuter::buttonGo);
        advance (4000);
        ASSERT_TRUE (allDimmersAre (153)) << levels();

        loadCurrentCue();
        switch (render)
        {
            case Render::betweenLoadAndOff:
                advance (100);
                press (CExecuter::buttonOff);
                break;
            case Render::notBeforeOff:
                press (CExecuter::buttonOff);
                break;
            case Render::insideOffAfterFirstDimmer:
            {
                // Off as the executer does it, with a render tick after its first release: the off joins
                // the batch that is open.
                const CChangeBatch batch;
                engine->getFixture (DemoShow::firstDimmer)->getParameterValue ("dimmer.dimmer")
                    ->release (CParameterValueChange::sourceCue, DemoShow::mainList, 0, 0.0f, -1.0f);
                renderAt (now + CEngine::renderPeriodMs);
                press (CExecuter::buttonOff);
                break;
            }
        }

        // Past the loaded copies' fade of 3 s.
        juce::String firstMiss;
        for (int i = 0; i < 160 && firstMiss.isEmpty(); ++i)
        {
            renderAt (now + CEngine::renderPeriodMs);
            if (! allDimmersAre (153))
                firstMiss << "at " << i * CEngine::renderPeriodMs << " ms after Off: " << levels();
        }
        EXPECT_EQ (juce::String(), firstMiss);

        // Clear fades the loaded copies out over the cue's time.
        p.clear();
        advance (3100);
        EXPECT_TRUE (allDimmersAre (0)) << levels();
    }
}
