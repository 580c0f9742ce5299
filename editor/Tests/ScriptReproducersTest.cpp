#include "CCueList.h"
#include "CController.h"
#include "CJSONText.h"
#include "CMidiInputDevices.h"
#include "CScriptEngine.h"
#include "CScriptGuard.h"
#include "CScriptThread.h"
#include "EngineRig.h"
#include "SanitizerBuild.h"
#include "ScriptProbe.h"
#include "TestData.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <malloc.h>

using juce::String;
using juce::StringArray;

// Hostile scripts inside project files (data/reproducers, see its README) and the guards that stop them:
// each must end in an error the operator can read, with the console going on.
namespace
{
const char* const rig = R"("master": 1, "profiles": {"1": {"cookie": "tavlodmx-profile", "version": "3.0", "footprint": 1,
    "parameters": [{"type": "dimmer.dimmer", "channel": 1, "default": 1}]}}, "fixtures": {"1": {"profile": 1, "universe": 1, "address": 1}})";

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

// The sanitizers' allocators keep freed memory (quarantine, shadow): what is given back shows only
// without them.
constexpr bool memoryShowsWhatIsGivenBack = ! SanitizerBuild::address && ! SanitizerBuild::thread;

// Bytes the allocator has handed out and not had back: what a script's values hold, unlike the
// process's resident memory, which other threads' stacks and the allocator's own caches move too.
juce::int64 heldBytes()
{
    const auto info = mallinfo2();
    return (juce::int64) (info.uordblks + info.hblkhd);
}

class ScriptReproducers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = EngineRig::freshEngine();
        CScriptEngine::deleteInstance();
        CMidiInputDevices::setHandler ({ [] { return StringArray(); }, {} });
        scripts = CScriptEngine::getInstance();
        scripts->registerNativeObject ("probe", probe.get());
    }

    void TearDown() override
    {
        CScriptEngine::setTimeLimit (0);
        CScriptThread::setMemoryLimit (0);
        CScriptEngine::deleteInstance();
        CMidiInputDevices::setHandler ({});
        CEngine::deleteInstance();
        TestHelpers::deliverPendingMessages();
    }

    // For tests of what else stops a script: the time limit is one only a hang reaches, however slow
    // the machine.
    static void timeLimitOnlyAHangReaches() { CScriptEngine::setTimeLimit (600.0); }

    // Opens the project as the console does; the problems it lists.
    StringArray open (const juce::var& project)
    {
        engine->clearAll();
        engine->fromJSON (project);
        return engine->getLoadProblems();
    }

    StringArray openFile (const char* name)
    {
        juce::var project;
        const auto result = CJSONText::parseFile (TestData::reproducer (name), project);
        EXPECT_TRUE (result.wasOk()) << name << ": " << result.getErrorMessage();
        return open (project);
    }

    // A project of the small rig whose one controller runs the code.
    StringArray openWithController (const String& code)
    {
        auto* controllers = new juce::DynamicObject();
        controllers->setProperty ("Script 1", code);
        auto* scriptsObject = new juce::DynamicObject();
        scriptsObject->setProperty ("controllers", juce::var (controllers));
        auto project = juce::JSON::parse ("{" + String (rig) + "}");
        project.getDynamicObject()->setProperty ("scripts", juce::var (scriptsObject));
        return open (project);
    }

    // The console goes on: cue scripts run, the rig renders, and a plain project opens.
    void expectConsoleGoesOn()
    {
        probe->taken.clear();
        EXPECT_TRUE (scripts->execute ("probe.take (2 + 3);")) << scripts->getLastError();
        EXPECT_EQ (StringArray ("5"), probe->texts());
        EXPECT_TRUE (open (juce::JSON::parse ("{" + String (rig) + "}")).isEmpty());
        engine->markDirty();
        engine->tick (1000);
        EXPECT_EQ (255, engine->getDMXImage()[0]);
    }

    CEngine* engine = nullptr;
    CScriptEngine* scripts = nullptr;
    ScriptProbe::Ptr probe { new ScriptProbe() };
};

// True when one of the problems contains the text.
bool listed (const StringArray& problems, const String& text)
{
    for (auto& problem : problems)
        if (problem.contains (text))
            return true;
    return false;
}
} // namespace

TEST_F (ScriptReproducers, ValuesThatHoldThemselvesStopTheScriptWithAReason)
{
    const auto problems = openFile ("S1a-script-cyclic-stringify-crash.json");
    EXPECT_TRUE (listed (problems, "JSON.stringify: the value holds itself")) << problems.joinIntoString (" | ");
    expectConsoleGoesOn();

    struct Case { const char* what; const char* code; const char* error; };
    const Case cases[] = {
        { "array in itself", "var inItself = []; inItself.push (inItself); JSON.stringify (inItself);", "holds itself" },
        { "object clone", "var o = { x: 1 }; o.self = o; o.clone();", "Object.clone: the value holds itself" },
        { "deep value", "var x = []; for (var i = 0; i < 300; i++) x = [x]; JSON.stringify (x);", "nests deeper than 256" },
        { "shared twice per level", "var x = []; for (var i = 0; i < 60; i++) x = [x, x]; JSON.stringify (x);", "too large" },
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE (scripts->execute (c.code)) << c.what;
        EXPECT_TRUE (scripts->getLastError().contains (c.error)) << c.what << ": " << scripts->getLastError();
    }

    // Arrays compare by identity, so two that hold themselves compare at once. (Every value that holds
    // itself stays reachable here: one dropped by the script would never be freed, as JUCE counts
    // references, and the leak check of the sanitizer build would report it.)
    probe->taken.clear();
    EXPECT_TRUE (scripts->execute ("var a = []; a.push (a); var b = []; b.push (b); probe.take (a == b); probe.take (a != b);"
                                   "probe.take (a === a); probe.take ([1] == [1]);")) << scripts->getLastError();
    EXPECT_EQ (StringArray ({ "0", "1", "1", "0" }), probe->texts());

    // Values that can be written still are.
    probe->taken.clear();
    EXPECT_TRUE (scripts->execute ("var s = { a: [1, 2], b: \"x\" }; probe.take (JSON.stringify ([s, s]).length > 0);"));
    EXPECT_EQ (StringArray ("1"), probe->texts());
}

TEST_F (ScriptReproducers, AnArrayIndexFarPastTheEndIsRefused)
{
    // An array grown to the index would end in the memory limit, not in this refusal.
    timeLimitOnlyAHangReaches();
    const auto problems = openFile ("S1b-script-array-index-2e9-crash.json");
    EXPECT_TRUE (listed (problems, "Array index out of range")) << problems.joinIntoString (" | ");
    expectConsoleGoesOn();

    // Indexes no int holds name no element; growing by a little still works.
    probe->taken.clear();
    EXPECT_TRUE (scripts->execute ("var a = [1]; probe.take (typeof a[1e10]); probe.take (typeof a[-5]); a[3] = 7;"
                                   "probe.take (a.length); probe.take (a[3]);")) << scripts->getLastError();
    EXPECT_EQ (StringArray ({ "void", "void", "4", "7" }), probe->texts()) << "JUCE's typeof of a missing element";
}

// S1c and S1d, generated: a script nested a million levels deep is refused before JUCE parses it.
TEST_F (ScriptReproducers, DeeplyNestedCodeIsRefusedBeforeItIsParsed)
{
    struct Case { const char* what; String code; const char* error; };
    const Case cases[] = {
        { "S1c: a million nested arrays", "var x = " + String::repeatedString ("[", 1000000) + String::repeatedString ("]", 1000000) + ";",
          "longer than" },
        { "S1d: three million parens", String::repeatedString ("(", 3000000) + "1" + String::repeatedString (")", 3000000) + ";",
          "longer than" },
        { "parens within the size limit", String::repeatedString ("(", 100000) + "1" + String::repeatedString (")", 100000) + ";",
          "nested deeper than 256" },
        { "prefix operators", "var x = " + String::repeatedString ("!", 100000) + "1;", "operators in a row" },
    };
    for (const auto& c : cases)
    {
        const auto problems = openWithController (c.code);
        EXPECT_TRUE (listed (problems, c.error)) << c.what << ": " << problems.joinIntoString (" | ");
        EXPECT_EQ (c.code, scripts->getController ("Script 1")->getCodeToSave()) << c.what << ": kept for saving";
        EXPECT_FALSE (scripts->execute (c.code)) << c.what << ": as a cue script too";
    }

    // eval and exec check the code they are given the same way.
    EXPECT_FALSE (scripts->execute ("var s = \"\"; for (var i = 0; i < 1000; i++) s = s + \"(\"; eval (s + \"1\");"));
    EXPECT_TRUE (scripts->getLastError().contains ("nested deeper than 256 levels (eval)")) << scripts->getLastError();

    // Brackets in strings and comments are no nesting; ordinary nesting runs.
    probe->taken.clear();
    EXPECT_TRUE (scripts->execute ("var t = \"" + String::repeatedString ("(", 1000) + "\"; // " + String::repeatedString ("[", 1000)
                                   + "\n/* " + String::repeatedString ("{", 1000) + " */ probe.take (t.length + ((((1)))));"))
        << scripts->getLastError();
    EXPECT_EQ (StringArray ("1001"), probe->texts());
    expectConsoleGoesOn();
}

// The value is built at run time, so no check of the code can see it: it is taken apart without
// recursion when the next project opens, the profile goes, or the console quits.
TEST_F (ScriptReproducers, DeepValuesBuiltAtRunTimeAreReleasedWithoutRecursion)
{
    // Building the value takes seconds on a slow machine: only the release is under test.
    timeLimitOnlyAHangReaches();
    const String deep = "var x = []; for (var i = 0; i < 300000; i++) x = [x]; var o = {}; o.self = o;";
    ASSERT_TRUE (openWithController (deep).isEmpty());
    ASSERT_TRUE (scripts->execute (deep)) << scripts->getLastError();
    // Released on the message thread's ordinary stack: the next open, removing a profile, quitting.
    EXPECT_TRUE (openWithController (deep).isEmpty());
    scripts->removeController ("Script 1");
    ASSERT_TRUE (scripts->addController ("Again", deep).wasOk());
    CScriptEngine::deleteInstance();
    scripts = CScriptEngine::getInstance();
    scripts->registerNativeObject ("probe", probe.get());
    expectConsoleGoesOn();
}

TEST_F (ScriptReproducers, AProjectsScriptsShareOneTimeLimit)
{
    const auto started = nowMs();
    const auto problems = openFile ("S2-script-endless-loops-5x3s-freeze.json");
    EXPECT_GT (nowMs() - started, 2500.0);

    // Five endless profiles used to hold the console for five times the limit: the first one uses it up
    // and the others are not run.
    ASSERT_EQ (5, scripts->getControllers().size());
    ASSERT_EQ (5, problems.size()) << problems.joinIntoString (" | ");
    EXPECT_TRUE (problems[0].contains ("timed-out")) << problems[0];
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE (problems[i].contains ("used up")) << problems[i];
    for (auto* controller : scripts->getControllers())
    {
        EXPECT_EQ (String ("while (true) {}"), controller->getCodeToSave()) << controller->getName() << ": saved again";
        EXPECT_TRUE (controller->getStopReason().isNotEmpty()) << controller->getName();
    }
    expectConsoleGoesOn();
}

TEST_F (ScriptReproducers, AStoppedScriptIsNotRunAgainUntilItChanges)
{
    ASSERT_TRUE (scripts->addController ("Looping", "function midiNoteOn (ch, note, v) { probe.take (note); while (true) {} }").wasOk());
    auto* controller = scripts->getController ("Looping");

    auto started = nowMs();
    controller->callFunction ("midiNoteOn", { 1, 60, 127 });
    EXPECT_GT (nowMs() - started, 2500.0);
    EXPECT_TRUE (controller->getStopReason().contains ("timed-out")) << controller->getStopReason();
    EXPECT_EQ (StringArray ("60"), probe->texts());

    for (int i = 0; i < 5; ++i)
        controller->callFunction ("midiNoteOn", { 1, 60, 127 });
    EXPECT_EQ (StringArray ("60"), probe->texts()) << "a stopped profile is not called again";
    probe->taken.clear();

    // Edited: it runs again.
    ASSERT_TRUE (controller->setCode ("function midiNoteOn (ch, note, v) { probe.take (note); }").wasOk());
    EXPECT_TRUE (controller->getStopReason().isEmpty());
    controller->callFunction ("midiNoteOn", { 1, 61, 127 });
    EXPECT_EQ (StringArray ("61"), probe->texts());

    // A cue script likewise, by its text.
    probe->taken.clear();
    const String endless = "probe.take (1); while (true) {}";
    EXPECT_FALSE (scripts->execute (endless));
    EXPECT_FALSE (scripts->execute (endless));
    EXPECT_TRUE (scripts->getLastError().contains ("not run")) << scripts->getLastError();
    EXPECT_EQ (StringArray ("1"), probe->texts()) << "a stopped cue script is not run again";
    EXPECT_TRUE (scripts->execute ("var fine = 1;"));
    // Reloading the project forgets it.
    open (juce::JSON::parse ("{" + String (rig) + "}"));
    started = nowMs();
    EXPECT_FALSE (scripts->execute (endless));
    EXPECT_GT (nowMs() - started, 2500.0);
    EXPECT_EQ (StringArray ({ "1", "1" }), probe->texts());
}

TEST_F (ScriptReproducers, NativeCallsThatWouldBuildHugeValuesAreStopped)
{
    // Building the text takes a while on a slow machine; a split that ran would end in the memory limit.
    timeLimitOnlyAHangReaches();
    const auto problems = openFile ("S3-script-split-13s-5GB.json");
    EXPECT_TRUE (listed (problems, "String.split would make 67108864 pieces")) << problems.joinIntoString (" | ");
    expectConsoleGoesOn();

    probe->taken.clear();
    EXPECT_TRUE (scripts->execute ("probe.take (\"a,b,c\".split (\",\").length); probe.take (\"xyz\".split (\"\").length);"));
    EXPECT_EQ (StringArray ({ "3", "3" }), probe->texts());
}

TEST_F (ScriptReproducers, AScriptThatTakesTooMuchMemoryIsStoppedAndItsMemoryGivenBack)
{
    // A small limit, and no time limit to race it.
    const juce::int64 limit = (juce::int64) 32 * 1024 * 1024;
    CScriptThread::setMemoryLimit (limit);
    timeLimitOnlyAHangReaches();
    ASSERT_EQ (String ("Script stopped: it took more than 32 MB of memory"), CScriptThread::getMemoryErrorText());

    const auto before = heldBytes();
    EXPECT_FALSE (scripts->execute ("var s = \"xxxxxxxxxxxxxxxx\"; while (true) s = s + s;"));
    EXPECT_EQ (CScriptThread::getMemoryErrorText(), scripts->getLastError());
    if (memoryShowsWhatIsGivenBack)
    {
        EXPECT_LT (heldBytes() - before, limit / 4) << "given back";
    }

    // A controller likewise, and it stays stopped until edited.
    const auto result = scripts->addController ("Greedy", "var a = []; var s = \"" + String::repeatedString ("x", 1000)
                                                              + "\"; while (true) a.push (s + a.length);");
    EXPECT_TRUE (result.failed());
    EXPECT_EQ (CScriptThread::getMemoryErrorText(), result.getErrorMessage());
    EXPECT_TRUE (scripts->getController ("Greedy")->getStopReason().isNotEmpty());
    if (memoryShowsWhatIsGivenBack)
    {
        EXPECT_LT (heldBytes() - before, limit / 4) << "given back";
    }
    expectConsoleGoesOn();
}

// "dmx" functions change the show, which belongs to the message thread: they run there while the script
// thread waits, and a script they start runs on the script thread again.
TEST (ScriptThread, CallsOnTheCallerRunOnTheWaitingThreadAndMayRunScriptsAgain)
{
    CScriptThread thread (2 * 1024 * 1024);
    juce::JavascriptEngine engine;
    const auto callerThread = juce::Thread::getCurrentThreadId();
    juce::Array<bool> onCaller;
    int nestedRuns = 0;

    juce::DynamicObject::Ptr natives (new juce::DynamicObject());
    natives->setMethod ("show", [&] (const juce::var::NativeFunctionArgs& args)
    {
        const int level = args.numArguments > 0 ? (int) args.arguments[0] : 0;
        CScriptThread::callOnCaller ([&]
        {
            onCaller.add (juce::Thread::getCurrentThreadId() == callerThread);
            if (level < 3)
            {
                ++nestedRuns;
                juce::JavascriptEngine inner;
                inner.registerNativeObject ("natives", natives.get());
                auto result = juce::Result::ok();
                EXPECT_TRUE (thread.perform (&inner, [&] { result = inner.execute ("natives.show (" + String (level + 1) + ");"); }).wasOk());
                EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            }
        });
        return juce::var (true);
    });
    engine.registerNativeObject ("natives", natives.get());

    auto result = juce::Result::ok();
    EXPECT_TRUE (thread.perform (&engine, [&] { result = engine.execute ("natives.show (0);"); }).wasOk());
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (3, nestedRuns);
    EXPECT_EQ (juce::Array<bool> ({ true, true, true, true }), onCaller);

    // Off a script thread the job runs at once.
    bool ran = false;
    CScriptThread::callOnCaller ([&] { ran = true; });
    EXPECT_TRUE (ran);
    natives->clear();
}

TEST (ScriptGuard, CodeChecks)
{
    struct Case { String code; bool ok; };
    const Case cases[] = {
        { "var a = [[1], {b: (2)}];", true },
        { String::repeatedString ("(", CScriptGuard::maxNestingDepth) + "1" + String::repeatedString (")", CScriptGuard::maxNestingDepth), true },
        { String::repeatedString ("(", CScriptGuard::maxNestingDepth + 1) + "1" + String::repeatedString (")", CScriptGuard::maxNestingDepth + 1), false },
        { "var s = '" + String::repeatedString ("[", 1000) + "';", true },
        { "var s = \"\\\"" + String::repeatedString ("[", 1000) + "\";", true },
        { "var x = 1 - - - - 1; var y = a++ + ++b;", true },
        { String::repeatedString (" ", CScriptGuard::maxCodeBytes + 1), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.ok, CScriptGuard::checkCode (c.code).wasOk()) << c.code.substring (0, 60);

    EXPECT_TRUE (CScriptGuard::checkCode ("var a;\nvar b;\n" + String::repeatedString ("[", 300)).getErrorMessage().contains ("line 3"));
}
