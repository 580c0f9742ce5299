/*
 * Tests for MIDI controller profiles run by the script engine. Each test gets a fresh engine and
 * script engine, registers a probe object that scripts call to record values, then adds profiles
 * by name and code and checks callbacks, the midi object, saving and loading as JSON, and device
 * matching. Incoming MIDI is handed to a profile but only acts once pending messages are delivered
 * on the message thread, so feed always delivers right after handing over. Device opening goes
 * through a replaceable handler in CMidiInputDevices, which TearDown resets so one test's devices
 * are not seen by the next.
 */
#include "CController.h"
#include "CMidiInputDevices.h"
#include "CScriptEngine.h"
#include "EngineRig.h"
#include "ScriptProbe.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using juce::MidiMessage;
using juce::String;
using juce::StringArray;

namespace
{
// Logs every MIDI callback and event into the probe as one line of text.
const char* const loggingProfile =
    "var midiInput = \"\";\n"
    "var midiOutput = \"\";\n"
    "function midiNoteOn (ch, note, velocity) { probe.take (\"on \" + ch + \" \" + note + \" \" + velocity); }\n"
    "function midiNoteOff (ch, note) { probe.take (\"off \" + ch + \" \" + note); }\n"
    "function midiController (ch, number, value) { probe.take (\"cc \" + ch + \" \" + number + \" \" + value); }\n"
    "function currentPageChanged (page) { probe.take (\"page \" + page); }\n"
    "function executerStatusChanged (page, index) { probe.take (\"status \" + page + \" \" + index); }\n";

class Controller : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EngineRig::freshEngine();
        // Deleting first makes getInstance below build a new script engine with no profiles left
        // from an earlier test. The probe must be registered on that new instance before any
        // profile is added, because several profiles call probe at their top level while being
        // added.
        CScriptEngine::deleteInstance();
        scripts = CScriptEngine::getInstance();
        scripts->registerNativeObject ("probe", probe.get());
    }

    void TearDown() override
    {
        // An empty handler replaces the one the input test installs, so its invented device list
        // and open function do not reach later tests.
        CMidiInputDevices::setHandler ({});
        CScriptEngine::deleteInstance();
        CEngine::deleteInstance();
        // Delivering after the script engine is gone lets anything this test queued be dropped
        // here instead of running during the next test.
        TestHelpers::deliverPendingMessages();
    }

    // A failed add is reported but the lookup still runs. So a profile that is kept despite a
    // compile error (as in AddingChecksNameAndCode) is still returned, and one that was refused
    // gives null.
    CController* add (const String& name, const String& code)
    {
        const auto result = scripts->addController (name, code);
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        return scripts->getController (name);
    }

    // Hands the message to the profile as the driver would, with no source device, and runs what it posted.
    void feed (CController& controller, const MidiMessage& message)
    {
        controller.handleIncomingMidiMessage (nullptr, message);
        // Without this the callback would not have run yet, since the profile queues its work for
        // the message thread (see the driver-thread test).
        TestHelpers::deliverPendingMessages();
    }

    CScriptEngine* scripts = nullptr;
    ScriptProbe::Ptr probe { new ScriptProbe() };
};

TEST_F (Controller, MidiCallbacksForNotesAndControllers)
{
    auto* controller = add ("Surface", loggingProfile);
    ASSERT_NE (nullptr, controller);

    struct Case
    {
        const char* what;
        MidiMessage message;
        const char* call; // "" for a message no callback receives
    };
    // A note-on with velocity 0 arrives as a note-off, and all notes off arrives as controller 123
    // with value 0. Every kind of message other than notes and control changes reaches no callback
    // at all.
    const Case cases[] = {
        { "note-on", MidiMessage::noteOn (1, 60, (juce::uint8) 100), "on 1 60 100" },
        { "note-on, channel 16, top note", MidiMessage::noteOn (16, 127, (juce::uint8) 1), "on 16 127 1" },
        { "note-on with velocity 0 is a note-off", MidiMessage::noteOn (3, 64, (juce::uint8) 0), "off 3 64" },
        { "note-off with a release velocity", MidiMessage::noteOff (2, 61, (juce::uint8) 40), "off 2 61" },
        { "control change", MidiMessage::controllerEvent (5, 7, 99), "cc 5 7 99" },
        { "all notes off is a control change", MidiMessage::allNotesOff (1), "cc 1 123 0" },
        { "program change", MidiMessage::programChange (1, 5), "" },
        { "pitch wheel", MidiMessage::pitchWheel (1, 8192), "" },
        { "channel pressure", MidiMessage::channelPressureChange (1, 64), "" },
        { "polyphonic aftertouch", MidiMessage::aftertouchChange (1, 60, 64), "" },
        { "system exclusive", MidiMessage::createSysExMessage ("\x7d\x01\x02", 3), "" },
        { "clock", MidiMessage::midiClock(), "" },
        { "start", MidiMessage::midiStart(), "" },
        { "time-code quarter frame", MidiMessage::quarterFrame (1, 5), "" },
        { "song position", MidiMessage::songPositionPointer (16), "" },
        { "active sensing", MidiMessage (0xfe), "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        probe->taken.clear();
        feed (*controller, c.message);
        // An empty expected call means the probe must have taken nothing, not one empty line.
        EXPECT_EQ (String (c.call).isEmpty() ? StringArray() : StringArray (c.call), probe->texts());
    }
    // Checked once after the loop, so none of the cases may have left a script error behind.
    EXPECT_TRUE (controller->getLastError().isEmpty()) << controller->getLastError();
}

TEST_F (Controller, ProfilesWithoutHandlersIgnoreEveryMessage)
{
    auto* empty = add ("Empty", "var midiInput = \"\";");
    // One handler calls an undefined object and the other never returns; the note-on messages
    // below trigger the first, and the timeout check further down triggers the second.
    auto* failing = add ("Failing", "function midiNoteOn (ch, note, v) { nothing.here (); }\n"
                                    "function midiController (ch, n, v) { while (true) {} }");
    auto* templated = add ("Template", CController::getDefaultCode());

    for (auto* controller : { empty, failing, templated })
    {
        for (const auto& message : { MidiMessage::noteOn (1, 1, (juce::uint8) 1), MidiMessage::noteOff (1, 1),
                                     MidiMessage::pitchWheel (1, 0) })
            feed (*controller, message);
        // None of these profiles names a device that opens, so each has neither end open after
        // handling messages.
        EXPECT_FALSE (controller->hasOpenInput());
        EXPECT_FALSE (controller->hasOpenOutput());
    }
    EXPECT_TRUE (templated->getLastError().isEmpty());
    // The note-ons fed to the failing profile hit its undefined call, and that error stays
    // readable afterwards.
    EXPECT_TRUE (failing->getLastError().isNotEmpty());

    // An endless callback stops at the time limit, and the next message is handled again.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    feed (*failing, MidiMessage::controllerEvent (1, 1, 1));
    EXPECT_TRUE (failing->getLastError().contains ("timed-out")) << failing->getLastError();
    // The endless handler must have run at least 2.5 seconds before it was stopped, so the stop is
    // not immediate.
    EXPECT_GT (juce::Time::getMillisecondCounterHiRes() - started, 2500.0);
    // New code replaces the stuck handler; 42 then reaching the probe shows the profile handles
    // messages again after a timeout.
    ASSERT_TRUE (failing->setCode ("function midiController (ch, n, v) { probe.take (v); }").wasOk());
    feed (*failing, MidiMessage::controllerEvent (1, 1, 42));
    EXPECT_EQ (StringArray ("42"), probe->texts());
}

TEST_F (Controller, MessagesFromTheDriverThreadArriveInOrderOnTheMessageThread)
{
    auto* controller = add ("Surface", "function midiController (ch, number, value) { probe.take (value); }");

    // All 128 messages are handed over from another thread and the thread is joined before the
    // message thread runs anything.
    std::thread driver ([controller]
    {
        for (int value = 0; value < 128; ++value)
            controller->handleIncomingMidiMessage (nullptr, MidiMessage::controllerEvent (1, 7, value));
    });
    driver.join();

    // Nothing runs until the message thread delivers.
    EXPECT_TRUE (probe->taken.isEmpty());
    TestHelpers::deliverPendingMessages();

    // Each value lands at its own index, so value n being entry n shows the queue kept arrival
    // order.
    ASSERT_EQ (128, probe->taken.size());
    for (int value = 0; value < 128; ++value)
        EXPECT_EQ (juce::var (value), probe->taken[value]);
}

TEST_F (Controller, RemovedProfileDropsMessagesStillQueued)
{
    auto* controller = add ("Surface", loggingProfile);
    // The note-on is queued but not yet delivered when the profile is removed, so delivery
    // afterwards must find nothing to call.
    controller->handleIncomingMidiMessage (nullptr, MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    scripts->removeController ("Surface");
    EXPECT_TRUE (scripts->getControllers().isEmpty());
    TestHelpers::deliverPendingMessages();
    EXPECT_TRUE (probe->taken.isEmpty());
}

TEST_F (Controller, MidiObjectSendsThroughTheOutput)
{
    auto* controller = add ("Surface", "var midiOutput = \"\";");
    std::vector<MidiMessage> sent;

    struct Case
    {
        const char* call;
        bool result;
        juce::Array<juce::uint8> bytes; // empty: nothing is sent
    };
    // Status bytes are the kind plus channel minus one: note-on on channel 16 gives 0x9f, note-off
    // on channel 2 gives 0x81, and a controller on channel 3 gives 0xb2. A note-on without a
    // velocity sends 127. Missing arguments, channels outside 1 to 16, notes above 127, fractions,
    // non-numbers and out-of-range controller values all return false and send nothing.
    const Case cases[] = {
        { "midi.noteOn (1, 60)", true, { 0x90, 60, 127 } },
        { "midi.noteOn (1, 60, 300)", true, { 0x90, 60, 44 } },
        { "midi.noteOn (16, 0, 5)", true, { 0x9f, 0, 5 } },
        { "midi.noteOn (1, 60, 200)", true, { 0x90, 60, 127 } },
        { "midi.noteOff (2, 61)", true, { 0x81, 61, 0 } },
        { "midi.controller (3, 7, 100)", true, { 0xb2, 7, 100 } },
        { "midi.controller (1, 7)", false, {} },
        { "midi.noteOn (1)", false, {} },
        { "midi.noteOff ()", false, {} },
        { "midi.noteOn (0, 60)", false, {} },
        { "midi.noteOn (17, 60)", false, {} },
        { "midi.noteOn (1, 128)", false, {} },
        { "midi.noteOn (1, 60.5)", false, {} },
        { "midi.noteOn (\"one\", 60)", false, {} },
        { "midi.noteOn (1, 60, \"loud\")", false, {} },
        { "midi.controller (1, 7, 1e300)", false, {} },
        { "midi.controller (1, 7, -1)", false, {} },
        { "midi.controller ({}, [], null)", false, {} },
    };

    // Each case runs first with no sender, where every call must return false and send nothing,
    // then with a sender that records each message.
    for (bool withOutput : { false, true })
    {
        controller->setMidiSender (withOutput ? CController::MidiSender ([&sent] (const MidiMessage& m) { sent.push_back (m); })
                                              : CController::MidiSender());
        for (const auto& c : cases)
        {
            SCOPED_TRACE (String (c.call) + (withOutput ? " with output" : " without output"));
            sent.clear();
            probe->taken.clear();
            // Setting the code runs it at once, so the call's return value is in the probe as soon
            // as this returns.
            ASSERT_TRUE (controller->setCode (String ("probe.take (") + c.call + ");").wasOk());
            // A call returns true only when it is valid and an output is set.
            EXPECT_EQ (juce::var (withOutput && c.result), probe->last());

            if (withOutput && ! c.bytes.isEmpty())
            {
                ASSERT_EQ (1u, sent.size());
                EXPECT_EQ (c.bytes, juce::Array<juce::uint8> (sent[0].getRawData(), sent[0].getRawDataSize()));
            }
            else
            {
                EXPECT_TRUE (sent.empty());
            }
        }
    }
}

TEST_F (Controller, EventsReachEveryProfile)
{
    add ("A", String (loggingProfile).replace ("probe.take (\"", "probe.take (\"A "));
    add ("B", String (loggingProfile).replace ("probe.take (\"", "probe.take (\"B "));
    add ("Without handlers", CController::getDefaultCode());

    // Each event reaches every profile in the order they were added before the next event is
    // handled; the profile without these handlers adds nothing.
    scripts->currentPageChanged (3);
    scripts->executerStatusChanged (2, 7);
    EXPECT_EQ (StringArray ({ "A page 3", "B page 3", "A status 2 7", "B status 2 7" }), probe->texts());
}

TEST_F (Controller, CompileErrorKeepsTheLastGoodCode)
{
    auto* controller = add ("Surface", "var midiInput = \"first\"; function keep () { probe.take (\"kept\"); }");
    const auto good = controller->getCode();

    // A syntax error is refused before anything runs, and the stored code stays the earlier text.
    const auto result = controller->setCode ("function broken ( { ");
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
    EXPECT_EQ (good, controller->getCode());

    // A later script that leaves a function out does not remove it.
    ASSERT_TRUE (controller->setCode ("var other = 1;").wasOk());
    // keep was defined only by the first script, yet it still runs after the second one replaced
    // the stored code.
    controller->callFunction ("keep", {});
    EXPECT_EQ (StringArray ("kept"), probe->texts());

    // A script stopped at the time limit is not kept either.
    EXPECT_TRUE (controller->setCode ("while (true) {}").failed());
    EXPECT_EQ (String ("var other = 1;"), controller->getCode());
}

TEST_F (Controller, AddingChecksNameAndCode)
{
    struct Case
    {
        const char* name;
        const char* code;
        bool ok;
        bool added;
        const char* errorPart;
    };
    // An empty name or empty code is refused, and so is a name already in use. A name that differs
    // only in case is a new profile. Code that fails to compile still adds the profile, but stores
    // no code.
    const Case cases[] = {
        { "", "var a = 1;", false, false, "name" },
        { "Surface", "", false, false, "script" },
        { "Surface", "var a = 1;", true, true, "" },
        { "Surface", "var b = 2;", false, false, "already exists" },
        { "surface", "var b = 2;", true, true, "" }, // names compare exactly
        { "Broken", "var = ;", false, true, "" },
        { "Broken", "var b = 2;", false, false, "already exists" },
    };

    int expectedCount = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (String (c.name) + ": " + c.code);
        const auto result = scripts->addController (c.name, c.code);
        EXPECT_EQ (c.ok, result.wasOk());
        EXPECT_TRUE (result.getErrorMessage().contains (c.errorPart)) << result.getErrorMessage();
        // A failed result can still add a profile, as with the first Broken, so the count follows
        // added rather than ok.
        expectedCount += c.added ? 1 : 0;
        EXPECT_EQ (expectedCount, scripts->getControllers().size());
    }
    EXPECT_EQ (String ("var a = 1;"), scripts->getController ("Surface")->getCode());
    // Broken's code is empty because its only script never compiled.
    EXPECT_EQ (String(), scripts->getController ("Broken")->getCode());
}

TEST_F (Controller, SharedObjectsWorkAtTheTopLevelOfAScript)
{
    // The dmx and midi objects are usable while a script's top level runs, not only inside
    // callbacks.
    ASSERT_NE (nullptr, add ("Surface", "dmx.setMasterDimmer (0.5); probe.take (typeof midi);"));
    EXPECT_FLOAT_EQ (0.5f, CEngine::getInstance()->getMaster());
    EXPECT_EQ (StringArray ("object"), probe->texts());
}

TEST_F (Controller, ScriptsJSONKeepsProfileOrder)
{
    add ("Zeta", "var z = 1;");
    add ("Alpha", "var a = 1;");
    ASSERT_TRUE (scripts->addController ("Broken", "var = ;").failed());
    ASSERT_TRUE (scripts->getController ("Alpha")->setCode ("var a = 2;").wasOk());
    ASSERT_TRUE (scripts->getController ("Alpha")->setCode ("var a = ;").failed());

    // Profiles are listed in the order they were added, not by name. Alpha saves its last good
    // code after a failed change, while Broken, which never ran cleanly, saves its failed text.
    const auto json = scripts->toJSON();
    // A profile whose script never ran cleanly keeps its text, so that a save does not lose it.
    EXPECT_EQ (String ("{\"controllers\": {\"Zeta\": \"var z = 1;\", \"Alpha\": \"var a = 2;\", \"Broken\": \"var = ;\"}}"),
               juce::JSON::toString (json, true));

    // Through text and back: the same profiles in the same order, the broken one again without code.
    const auto reloaded = juce::JSON::parse (juce::JSON::toString (json));
    // Changing the set before loading shows that fromJSON replaces the whole list: Other
    // disappears and Zeta comes back at its saved place.
    scripts->removeController ("Zeta");
    add ("Other", "var o = 1;");
    EXPECT_TRUE (scripts->fromJSON (reloaded));

    StringArray names;
    for (auto* controller : scripts->getControllers())
        names.add (controller->getName() + "=" + controller->getCode());
    EXPECT_EQ (StringArray ({ "Zeta=var z = 1;", "Alpha=var a = 2;", "Broken=" }), names);
    // getCode is empty for Broken, but getCodeToSave still returns its text.
    EXPECT_EQ (String ("var = ;"), scripts->getController ("Broken")->getCodeToSave());
}

TEST_F (Controller, ScriptsJSONWithBadValues)
{
    // These are not objects, lack the controllers key, hold the wrong type there, or hold only
    // non-text or empty scripts; each must still load and leave no profiles.
    const char* const texts[] = {
        "null", "[]", "{}", "{\"controllers\": 5}", "{\"controllers\": []}",
        "{\"controllers\": {\"Number\": 5, \"Object\": {}, \"Null\": null, \"Empty\": \"\"}}",
    };
    for (auto* text : texts)
    {
        SCOPED_TRACE (text);
        // Added again on each pass because the previous load removed it, so every load is seen to
        // clear an existing profile.
        add ("Old", "var o = 1;");
        EXPECT_TRUE (scripts->fromJSON (juce::JSON::parse (text)));
        EXPECT_TRUE (scripts->getControllers().isEmpty());
    }
}

TEST_F (Controller, DeviceNamesMatchAPartIgnoringCase)
{
    const StringArray devices { "Studio Fader 8 Port 1", "studio FADER 8 Port 2", "Pad Grid" };
    struct Case
    {
        const char* part;
        int index;
    };
    // A part matches a name containing it in any case, and the first matching name wins. An empty
    // part matches nothing, and a part longer than every name finds none; both give -1.
    const Case cases[] = { { "studio", 0 }, { "port 2", 1 }, { "GRID", 2 }, { "", -1 }, { "Keys", -1 }, { "Pad Grid X", -1 } };
    for (const auto& c : cases)
        EXPECT_EQ (c.index, CController::findDevice (devices, c.part)) << c.part;
    EXPECT_EQ (-1, CController::findDevice ({}, "studio"));
}

TEST_F (Controller, DefaultCodeIsTheTemplate)
{
    const auto code = CController::getDefaultCode();
    // The template's exact text is pinned by its length and both ends, with CRLF line endings and
    // a tab in the empty midiController body.
    EXPECT_EQ (185, code.length());
    EXPECT_TRUE (code.startsWith ("var midiInput = \"\";\r\nvar midiOutput = \"\";\r\n\r\n"));
    EXPECT_TRUE (code.endsWith ("function midiController(ch, type, value) {\r\n\t\r\n}"));
}
} // namespace

namespace
{
TEST_F (Controller, DeviceNamesThatMatchNothingOpenNothing)
{
    // Names that no device contains leave both ends closed.
    auto* controller = add ("Surface", "var midiInput = \"no such device 7f3a\"; var midiOutput = \"no such device 7f3a\";");
    ASSERT_NE (nullptr, controller);
    EXPECT_FALSE (controller->hasOpenInput());
    EXPECT_FALSE (controller->hasOpenOutput());

    ASSERT_TRUE (controller->setCode ("probe.take (midi.noteOn (1, 60));").wasOk());
    // With no output open, midi.noteOn returns false.
    EXPECT_EQ (juce::var (false), probe->last());
}

// Virtual inputs stand in for devices: the first name containing the text opens, and stays open.
TEST_F (Controller, InputOpensTheFirstMatchingDeviceAndKeepsIt)
{
    StringArray opened;
    // The handler lists three names. "fader 8" matches the last two ignoring case, and only the
    // first of them is opened.
    CMidiInputDevices::setHandler ({ [] { return StringArray { "Keys", "Studio Fader 8 Port 1", "studio FADER 8 Port 2" }; },
                                     [&opened] (const String& deviceName, juce::MidiInputCallback&)
                                     {
                                         opened.add (deviceName);
                                         return std::make_unique<CMidiInputPort> (deviceName, nullptr);
                                     } });

    auto* controller = add ("Surface", "var midiInput = \"fader 8\";\n"
                                       "function midiNoteOn (ch, note, v) { probe.take (note); }");
    EXPECT_EQ (StringArray ("Studio Fader 8 Port 1"), opened);
    EXPECT_EQ (String ("Studio Fader 8 Port 1"), controller->getInputName());

    ASSERT_TRUE (controller->setCode ("var midiInput = \"keys\";").wasOk());
    // Reopening after naming another device keeps the input already open, and the open function is
    // not called again.
    controller->openMidiDevices();
    EXPECT_EQ (String ("Studio Fader 8 Port 1"), controller->getInputName()) << "an open input is never replaced";
    EXPECT_EQ (1, opened.size());

    // The virtual input delivers with a null source, as the seam says.
    feed (*controller, MidiMessage::noteOn (1, 64, (juce::uint8) 90));
    // The note-on reaches the profile's callback even though the new code no longer defines
    // midiNoteOn, as the earlier definition stays.
    EXPECT_EQ (StringArray ("64"), probe->texts());

    // A device that fails to open leaves the input closed.
    CMidiInputDevices::setHandler ({ [] { return StringArray { "Broken Pad" }; },
                                     [] (const String&, juce::MidiInputCallback&) { return std::unique_ptr<CMidiInputPort>(); } });
    auto* other = add ("Other", "var midiInput = \"pad\";");
    EXPECT_FALSE (other->hasOpenInput());
}
} // namespace
