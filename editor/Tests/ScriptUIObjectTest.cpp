/*
 * Tests the script-side "ui" object against a main component that shows a copy of the demo show.
 * Each script runs through the global script engine and hands its value to a probe. Pending
 * messages are then delivered, so work that the object posts to the message thread has run before
 * the test checks tabs, pages, selection or rendered output. A table checks the values returned at
 * once, including for missing and out-of-range arguments. Other tests follow the effects, the
 * thread a group is activated on, and calls still pending when the main component is destroyed.
 */
#include "CEngine.h"
#include "CScriptEngine.h"
#include "DemoShow.h"
#include "MainComponentRig.h"
#include "ScriptProbe.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Drives "ui" from a script in the global script engine, as a cue script does, with a main component on
// a copy of the demo show.
class ScriptUIObject : public MainComponentRig
{
protected:
    void SetUp() override
    {
        MainComponentRig::SetUp();
        // The show is copied into a temporary folder so the test works on a copy, and TearDown
        // deletes the folder.
        folder = TestHelpers::makeTemporaryFolder ("script-ui");
        const auto show = folder.getChildFile ("demo.dmx");
        ASSERT_TRUE (DemoShow::file().copyFileTo (show));
        // Clearing the selection before and after each test keeps a selection made by one test out
        // of the next.
        CEngine::getInstance()->getProgrammer().clearSelection();
        open (show);
        probe = new ScriptProbe();
        CScriptEngine::getInstance()->registerNativeObject ("probe", probe.get());
    }

    void TearDown() override
    {
        CEngine::getInstance()->getProgrammer().clearSelection();
        MainComponentRig::TearDown();
        folder.deleteRecursively();
    }

    // The script's result as the probe took it, after the posted work ran.
    juce::var run (const juce::String& expression)
    {
        EXPECT_TRUE (CScriptEngine::getInstance()->execute ("probe.take (" + expression + ");"))
            << CScriptEngine::getInstance()->getLastError();
        TestHelpers::deliverPendingMessages();
        return probe->last();
    }

    juce::File folder;
    ScriptProbe::Ptr probe;
};

struct UICase
{
    const char* name;
    const char* expression;
    const char* result;
};

class ScriptUIObjectCases : public ScriptUIObject, public ::testing::WithParamInterface<UICase> {};

TEST_P (ScriptUIObjectCases, ReturnsItsResultAtOnce)
{
    EXPECT_EQ (juce::JSON::toString (run (GetParam().expression)), juce::String (GetParam().result));
}

// Each expected text is the JSON form of the result, so numbers print as 0 or 1 and strings keep
// their quotes. An out-of-range argument still returns true, while the later tests show that it
// changes nothing.
INSTANTIATE_TEST_SUITE_P (Table, ScriptUIObjectCases, ::testing::Values (
    UICase { "workspaceWithoutArgument", "ui.workspace()", "0" },
    UICase { "workspaceOutOfRange", "ui.workspace(99)", "true" },
    UICase { "controlWithoutArgument", "ui.control()", "false" },
    UICase { "controlOutOfRange", "ui.control(0)", "true" },
    UICase { "groupWithoutArgument", "ui.group()", "false" },
    UICase { "groupThatDoesNotExist", "ui.group(9999)", "true" },
    UICase { "setWithOneArgument", "ui.setParameterValue(1)", "false" },
    UICase { "setOnTheExecuterPage", "ui.setParameterValue(1, 0.5)", "false" },
    UICase { "increaseWithoutArgument", "ui.increaseParameterValue()", "false" },
    UICase { "decreaseOnTheExecuterPage", "ui.decreaseParameterValue(2, 10)", "false" },
    UICase { "releaseWithoutArgument", "ui.releaseParameter()", "false" },
    UICase { "releaseOnTheExecuterPage", "ui.releaseParameter(1)", "false" },
    UICase { "pageDownOnTheFirstPage", "ui.pageDown()", "true" },
    UICase { "pageUp", "ui.pageUp()", "true" },
    UICase { "currentPageAtStart", "ui.getCurrentPage()", "1" },
    UICase { "timeIsANumber", "typeof ui.getCurrentTime()", "\"number\"" }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (ScriptUIObject, WorkspaceSelectsTabsUpToTheSettingsTab)
{
    const int tabs = main->getWorkspaceTabs().getNumTabs();
    // Workspace numbers start at 1: ui.workspace(tabs) selects tab index tabs - 1 and
    // ui.workspace(1) selects index 0. The values tabs + 1 and -1 leave the selection where it
    // was.
    run ("ui.workspace(" + juce::String (tabs) + ")");
    EXPECT_EQ (main->getWorkspaceTabs().getCurrentTabIndex(), tabs - 1);
    run ("ui.workspace(1)");
    EXPECT_EQ (main->getWorkspaceTabs().getCurrentTabIndex(), 0);
    run ("ui.workspace(" + juce::String (tabs + 1) + ")");
    run ("ui.workspace(-1)");
    EXPECT_EQ (main->getWorkspaceTabs().getCurrentTabIndex(), 0);
}

TEST_F (ScriptUIObject, ControlSelectsControlTabs)
{
    run ("ui.control(3)");
    EXPECT_EQ (main->getControlTabs().getCurrentTabIndex(), 2);
    // 11 is past the last control tab, so the index 2 set by control(3) stays.
    run ("ui.control(11)");
    EXPECT_EQ (main->getControlTabs().getCurrentTabIndex(), 2);
}

TEST_F (ScriptUIObject, PagingFollowsTheExecuterStrip)
{
    run ("ui.pageUp()");
    EXPECT_EQ ((int) run ("ui.getCurrentPage()"), 2);
    EXPECT_EQ (main->getExecuterStrip().getCurrentPage(), 2);
    // Two page downs from page 2 end on page 1, because the page does not go below 1.
    run ("ui.pageDown()");
    run ("ui.pageDown()");
    EXPECT_EQ ((int) run ("ui.getCurrentPage()"), 1);
}

TEST_F (ScriptUIObject, GroupSelectsItsFixtures)
{
    auto groups = CEngine::getInstance()->getGroups();
    ASSERT_FALSE (groups.isEmpty());
    run ("ui.group(" + juce::String (groups[0]->getID()) + ")");
    EXPECT_TRUE (CEngine::getInstance()->getProgrammer().hasSelection());
}

TEST_F (ScriptUIObject, SetNudgeAndReleaseChangeTheRenderedOutput)
{
    auto* engine = CEngine::getInstance();
    // With the engine's timer stopped, only renderedByte's own ticks render output, so each read
    // reflects exactly the calls made before it.
    engine->stopTimer();
    engine->getProgrammer().select (DemoShow::firstDimmer);
    run ("ui.control(2)");
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return main->getParameterView (0) != nullptr; }));
    ASSERT_EQ (juce::String ("dimmer.dimmer"), main->getParameterView (0)->getParameterType());
    main->updateScriptUI();

    // The first dimmer's channel: universe 1, address 1.
    juce::int64 now = 1000;
    // Marking the engine dirty forces a fresh render, and each call moves the clock 25 ms past the
    // last one.
    const auto renderedByte = [&]
    {
        engine->markDirty();
        engine->tick (now += 25);
        return (int) engine->getDMXImage()[0];
    };
    ASSERT_EQ (0, renderedByte());

    // A nudge starts from what the knob shows, which follows the output as the console refreshes it.
    auto* knob = main->getParameterView (0)->getKnob();
    struct Step { const char* script; int byte; double knob; };
    // Set values are fractions of 1 and nudges are in percent. 0.2 renders 0.2 × 255 = 51 and the
    // knob shows 20. +40 gives 60% = 153, and -20 gives 40% = 102. A decrease without an amount
    // takes 0.3 off, to 39.7% = 101. Release returns the channel to 0.
    const Step steps[] = {
        { "ui.setParameterValue(1, 0.2)", 51, 20.0 },
        { "ui.increaseParameterValue(1, 40)", 153, 60.0 },
        { "ui.decreaseParameterValue(1, 20)", 102, 40.0 },
        { "ui.decreaseParameterValue(1)", 101, 39.7 },
        { "ui.releaseParameter(1)", 0, 0.0 },
    };
    for (const auto& step : steps)
    {
        EXPECT_TRUE ((bool) run (step.script)) << step.script;
        EXPECT_EQ (step.byte, renderedByte()) << step.script;
        // The knob is polled instead of read at once because it follows the output only as the
        // console refreshes it, hence the longer wait passed here.
        EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return std::abs (knob->getValue() - step.knob) < 0.05; },
                                                     20000)) << step.script << ": the knob shows " << knob->getValue();
    }
}

// A group that notes on which thread it was activated.
class ThreadNotingGroup : public CGroup
{
public:
    using CGroup::CGroup;

    // Records for each activation whether it ran on the message thread, then activates as the base
    // group does.
    void activate() override
    {
        activations.add (juce::MessageManager::existsAndIsCurrentThread());
        CGroup::activate();
    }

    juce::Array<bool> activations;
};

TEST_F (ScriptUIObject, GroupIsActivatedOnTheMessageThreadInOrderWithDmxCalls)
{
    auto existing = CEngine::getInstance()->getGroups();
    ASSERT_FALSE (existing.isEmpty());
    const int id = 9000;
    // The new group copies the first group's JSON under ID 9000, so it selects the same fixtures.
    auto* group = new ThreadNotingGroup (id, existing[0]->toJSON());
    CEngine::getInstance()->addGroup (group);

    // The selection the group made is there for the "dmx" call that follows it, which clears it.
    run ("ui.group(" + juce::String (id) + ")");
    EXPECT_TRUE (CEngine::getInstance()->getProgrammer().hasSelection());
    // && calls dmx.clear() only if ui.group returns a true value. The selection being gone
    // afterwards shows that the group's activation ran before the clear.
    run ("ui.group(" + juce::String (id) + ") && dmx.clear()");
    EXPECT_FALSE (CEngine::getInstance()->getProgrammer().hasSelection());
    // There is one activation per ui.group call, and both ran on the message thread.
    EXPECT_EQ (juce::Array<bool> ({ true, true }), group->activations);
    CEngine::getInstance()->removeGroup (id);
}

TEST_F (ScriptUIObject, PostedWorkDoesNothingOnceTheMainComponentIsGone)
{
    EXPECT_TRUE (CScriptEngine::getInstance()->execute ("ui.pageUp(); ui.workspace(1);"));
    // The main component is destroyed while the two posted calls are still pending. Delivering
    // them afterwards, and then handling a fresh call, must go through without the component.
    main = nullptr;
    TestHelpers::deliverPendingMessages();
    EXPECT_TRUE (CScriptEngine::getInstance()->execute ("probe.take (ui.pageUp());"));
    TestHelpers::deliverPendingMessages();
}
} // namespace
