#include "CScriptEngine.h"
#include "CScriptThread.h"
#include "EngineRig.h"
#include "MessageRecorder.h"
#include "ScriptProbe.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <functional>

using juce::String;

namespace
{
// A fresh show engine (timer stopped) and a fresh script engine with a probe object registered.
class ScriptEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = EngineRig::freshEngine();
        CScriptEngine::deleteInstance();
        scripts = CScriptEngine::getInstance();
        scripts->registerNativeObject ("probe", probe.get());
        TestHelpers::deliverPendingMessages();
        engine->addListener (&recorder);
    }

    void TearDown() override
    {
        engine->removeListener (&recorder);
        CScriptEngine::deleteInstance();
        CEngine::deleteInstance();
        TestHelpers::deliverPendingMessages();
    }

    // What the expression gives when a cue script evaluates it.
    juce::var evaluate (const String& expression)
    {
        probe->taken.clear();
        EXPECT_TRUE (scripts->execute ("probe.take (" + expression + ");")) << scripts->getLastError();
        return probe->last();
    }

    juce::StringArray words()
    {
        TestHelpers::deliverPendingMessages();
        auto delivered = recorder.messages();
        delivered.removeString ("dmxOutput");
        recorder.clear();
        return delivered;
    }

    CEngine* engine = nullptr;
    CScriptEngine* scripts = nullptr;
    ScriptProbe::Ptr probe { new ScriptProbe() };
    MessageRecorder recorder;
};

TEST_F (ScriptEngine, CueScriptGlobalsStayForTheNextScript)
{
    EXPECT_TRUE (scripts->execute ("var seen = 1; function twice (x) { return 2 * x; }"));
    EXPECT_EQ (juce::var (1), evaluate ("seen"));
    EXPECT_TRUE (scripts->execute ("seen = twice (seen + 1);"));
    EXPECT_EQ (juce::var (4), evaluate ("seen"));
}

// Scripts that fail: each returns false with a reason, and the engine goes on with the next script.
TEST_F (ScriptEngine, FailingScriptsReportAndTheEngineGoesOn)
{
    struct Case
    {
        const char* what;
        const char* code;
        const char* errorPart;
    };
    const Case cases[] = {
        { "syntax error", "var = ;", "" },
        { "unknown function", "noSuchFunction (1);", "" },
        { "unknown object's method", "nothing.here (1);", "" },
        { "endless loop", "var i = 0; while (true) { i = i + 1; }", "timed-out" },
        // Each call looks its name up through every caller's scope: slow, so the time limit ends it.
        { "endless recursion by name", "function down (k) { return down (k + 1); } down (0);", "" },
        // A method call finds itself at once and would run through any stack within the time limit; the
        // depth guard stops it (a slow sanitizer build may reach the time limit first).
        { "endless recursion through this", "var o = { down: function (k) { return this.down (k + 1); } }; o.down (0);", "" },
    };

    // The small depth limit of the script-thread test: the recursions end long before the time limit in
    // any build (ThreadSanitizer's runtime does not survive hundreds of megabytes of recursion).
    CScriptEngine::deleteInstance();
    CScriptThread::setDefaultDepthLimit (2 * 1024 * 1024);
    struct RestoreDepthLimit { ~RestoreDepthLimit() { CScriptThread::setDefaultDepthLimit (0); } } restore;
    scripts = CScriptEngine::getInstance();
    scripts->registerNativeObject ("probe", probe.get());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_FALSE (scripts->execute (c.code));
        EXPECT_TRUE (scripts->getLastError().isNotEmpty());
        EXPECT_TRUE (scripts->getLastError().contains (c.errorPart)) << scripts->getLastError();

        EXPECT_EQ (juce::var (5), evaluate ("2 + 3"));
    }
}

TEST_F (ScriptEngine, DeepButFiniteRecursionRuns)
{
    EXPECT_EQ (juce::var (300), evaluate ("(function (n) { var o = { f: function (k) { return k == 0 ? 0 : 1 + this.f (k - 1); } }; return o.f (n); }) (300)"));
}

// One row per call: the script, what it returns, and the console state after it.
TEST_F (ScriptEngine, DMXFunctions)
{
    struct Case
    {
        const char* call;
        juce::var result;
        std::function<void()> before;
        std::function<void()> checkAfter;
        juce::StringArray expectedWords;
    };

    auto masterIs = [this] (float level) { return [this, level] { EXPECT_FLOAT_EQ (level, engine->getMaster()); }; };
    auto blackoutIs = [this] (bool on) { return [this, on] { EXPECT_EQ (on, engine->isBlackout()); }; };
    auto nothing = [] {};
    auto selectFixture = [] {
        EngineRig::addFixture (1, EngineRig::addProfile (1), 1, 1);
        CEngine::getInstance()->getProgrammer().select (1);
    };
    auto setProgrammerValue = [selectFixture] {
        selectFixture();
        CEngine::getInstance()->getProgrammer().setValue (1.0f, "dimmer.dimmer");
    };

    const std::vector<Case> cases = {
        { "dmx.setMasterDimmer (0.25)", true, nothing, masterIs (0.25f), { "master" } },
        { "dmx.setMasterDimmer (1.5)", true, nothing, masterIs (1.0f), { "master" } },
        { "dmx.setMasterDimmer (-2)", true, nothing, masterIs (0.0f), { "master" } },
        { "dmx.setMasterDimmer (\"0.5\")", true, nothing, masterIs (0.5f), { "master" } },
        { "dmx.setMasterDimmer ()", false, nothing, masterIs (1.0f), {} },
        { "dmx.setMasterDimmer (\"loud\")", false, nothing, masterIs (1.0f), {} },
        { "dmx.setMasterDimmer ({})", false, nothing, masterIs (1.0f), {} },
        { "dmx.setMasterDimmer ([0.5])", false, nothing, masterIs (1.0f), {} },
        { "dmx.setMasterDimmer (1 / 0)", false, nothing, masterIs (1.0f), {} },
        { "dmx.toggleBlackOut ()", true, nothing, blackoutIs (true), { "BO" } },
        { "dmx.toggleBlackOut (\"ignored\")", true, nothing, blackoutIs (true), { "BO" } },
        { "dmx.isBlackOut ()", false, nothing, blackoutIs (false), {} },
        { "dmx.isBlackOut ()", true, [this] { engine->toggleBlackout(); }, blackoutIs (true), {} },
        { "dmx.turnOffAllExecuters ()", true, nothing, masterIs (1.0f), {} },
        // The programmer clears one stage per call: selection, then values, then nothing is left.
        { "dmx.clear ()", false, nothing, nothing, {} },
        { "dmx.clear ()", true, selectFixture, [this] { EXPECT_FALSE (engine->getProgrammer().hasSelection()); }, {} },
        { "dmx.clear ()", true, setProgrammerValue, [this] {
              EXPECT_FALSE (engine->getProgrammer().hasSelection());
              EXPECT_TRUE (engine->getProgrammer().hasModifiedFixtures());
          }, {} },
        { "dmx.clear ()", true, [setProgrammerValue] { setProgrammerValue(); CEngine::getInstance()->getProgrammer().clear(); },
          [this] { EXPECT_FALSE (engine->getProgrammer().hasModifiedFixtures()); }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.call);
        engine = EngineRig::freshEngine();
        engine->addListener (&recorder);
        c.before();
        words();

        EXPECT_EQ (c.result, evaluate (c.call));
        c.checkAfter();
        EXPECT_EQ (c.expectedWords, words());
        engine->removeListener (&recorder);
    }
}

TEST_F (ScriptEngine, RegisteredObjectsReachControllersAddedLater)
{
    ScriptProbe::Ptr early (new ScriptProbe());
    scripts->registerNativeObject ("early", early.get());
    ASSERT_TRUE (scripts->addController ("Before", "early.take (typeof late);").wasOk());

    ScriptProbe::Ptr late (new ScriptProbe());
    scripts->registerNativeObject ("late", late.get());
    ASSERT_TRUE (scripts->addController ("After", "late.take (typeof dmx); late.take (typeof early);").wasOk());

    EXPECT_EQ (juce::StringArray ({ "undefined" }), early->texts());
    EXPECT_EQ (juce::StringArray ({ "object", "object" }), late->texts());

    // The controller added before "late" existed still does not know it.
    ASSERT_TRUE (scripts->getController ("Before")->setCode ("early.take (typeof late);").wasOk());
    EXPECT_EQ (juce::StringArray ({ "undefined", "undefined" }), early->texts());

    // A second registration of a name replaces the first.
    ScriptProbe::Ptr replacement (new ScriptProbe());
    scripts->registerNativeObject ("probe", replacement.get());
    EXPECT_TRUE (scripts->execute ("probe.take (7);"));
    EXPECT_EQ (juce::StringArray ({ "7" }), replacement->texts());
    EXPECT_TRUE (probe->taken.isEmpty());
}

TEST_F (ScriptEngine, ScriptsCallingScriptsRunInline)
{
    // A native call that runs another engine's script from inside a script: the nested run must not wait
    // for the thread it is already on.
    ASSERT_TRUE (scripts->addController ("Inner", "function hello (x) { probe.take (\"inner \" + x); }").wasOk());
    auto* nested = new juce::DynamicObject();
    nested->setMethod ("callInner", [this] (const juce::var::NativeFunctionArgs& args)
    {
        scripts->getController ("Inner")->callFunction ("hello", { args.numArguments > 0 ? args.arguments[0] : juce::var() });
        return juce::var (true);
    });
    scripts->registerNativeObject ("nested", nested);

    EXPECT_TRUE (scripts->execute ("nested.callInner (3); probe.take (\"outer\");"));
    EXPECT_EQ (juce::StringArray ({ "inner 3", "outer" }), probe->texts());
}

// The guard itself, with a small depth limit: an endless recursion stops with the depth error long
// before the time limit, in any build, and the thread serves the next script.
TEST (ScriptThread, DepthGuardStopsEndlessRecursion)
{
    // Only the depth limit may stop it: a sanitizer's shadow memory would otherwise reach the memory limit.
    struct NoMemoryLimit
    {
        NoMemoryLimit() { CScriptThread::setMemoryLimit ((juce::int64) 1 << 50); }
        ~NoMemoryLimit() { CScriptThread::setMemoryLimit (0); }
    } noMemoryLimit;
    CScriptThread thread (2 * 1024 * 1024);
    juce::JavascriptEngine engine;
    engine.maximumExecutionTime = juce::RelativeTime::seconds (60.0);

    auto result = juce::Result::ok();
    const auto guard = thread.perform (&engine, [&] {
        result = engine.execute ("var o = { down: function (k) { return this.down (k + 1); } }; o.down (0);");
    });
    EXPECT_EQ (CScriptThread::getDepthErrorText(), guard.getErrorMessage());
    EXPECT_TRUE (result.failed());

    EXPECT_TRUE (thread.perform (&engine, [&] { result = engine.execute ("var fine = 1;"); }).wasOk());
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
}
} // namespace
