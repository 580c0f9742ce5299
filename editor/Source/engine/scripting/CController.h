#pragma once

#include "CMidiInputPort.h"
#include "CScriptThread.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <memory>

// A MIDI controller profile: a JavaScript program, in an engine of its own, that turns a control
// surface's notes and controller moves into console actions and can send MIDI back to light the
// surface's buttons.
class CController : public juce::MidiInputCallback
{
public:
    using MidiSender = std::function<void (const juce::MidiMessage&)>;

    explicit CController (const juce::String& name);
    ~CController() override;

    const juce::String& getName() const { return name; }
    // The last script that ran without error.
    const juce::String& getCode() const { return code; }
    // What a save writes: the code, or while no script has run cleanly the last one given, so that a
    // profile whose script fails or never ran is not lost from the project.
    const juce::String& getCodeToSave() const { return code.isNotEmpty() ? code : failedCode; }
    static juce::String getDefaultCode();

    // Runs the code in the profile's engine (which keeps what earlier scripts defined); the code is kept,
    // and the devices it names opened, only when it ran without error. Code that is too long or nests too
    // deep is refused before it is parsed. Running it lifts a stop (see getStopReason).
    juce::Result setCode (const juce::String& newCode);
    // Keeps the code for saving without running it; the profile stays stopped with the reason.
    void setCodeNotRun (const juce::String& newCode, const juce::String& reason);

    // The time a script of this profile may run, 3 s unless a project load has less left.
    void setTimeLimit (juce::RelativeTime limit);

    // Why the profile's functions are not called any more: a script of it ran out of time, memory or
    // stack. Empty while it runs normally; cleared when new code runs.
    juce::String getStopReason() const { return stopReason; }

    void registerNativeObject (const juce::Identifier& objectName, juce::DynamicObject::Ptr object);

    // Opens the first input and output whose names contain the texts of the script's "midiInput" and
    // "midiOutput", ignoring case. An open device is never replaced.
    void openMidiDevices();
    bool hasOpenInput() const { return input != nullptr; }
    bool hasOpenOutput() const { return output != nullptr; }

    // Where the "midi" object sends: the opened output device, or whatever a test puts here.
    void setMidiSender (MidiSender newSender) { sender = std::move (newSender); }

    // The MIDI driver's callback. A message with no source counts as coming from the profile's own
    // input. The script runs later on the message thread, in arrival order.
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;

    // Calls a script function on the message thread; a missing function or a script error is recorded
    // as the last error and otherwise ignored. A stopped profile is not called.
    void callFunction (const juce::Identifier& function, const juce::Array<juce::var>& arguments);

    juce::String getLastError() const { return lastError; }

    // The index of the first device whose name contains the text, ignoring case; -1 for none or an
    // empty text.
    static int findDevice (const juce::StringArray& deviceNames, const juce::String& namePart);
    // The name of the open input, empty when none is open.
    juce::String getInputName() const { return input != nullptr ? input->getName() : juce::String(); }

private:
    void buildMidiObject();
    bool sendMidi (const juce::MidiMessage& message);
    // A fresh engine with the profile's objects and the checked natives.
    void makeEngine();
    // Takes the engine's values apart and destroys it on the script thread, whose stack is large.
    void discardEngine();
    // Runs the work in the engine; the guard's reason replaces JUCE's own when it stopped the script, and
    // an engine stopped for its memory is replaced by a fresh one.
    juce::Result run (const std::function<juce::Result()>& work);

    juce::String name, code, failedCode, lastError, stopReason;
    juce::RelativeTime timeLimit { juce::RelativeTime::seconds (3.0) };
    juce::SharedResourcePointer<CScriptThread> scriptThread;
    std::unique_ptr<juce::JavascriptEngine> scriptEngine;
    juce::DynamicObject::Ptr midiObject;
    juce::Array<juce::Identifier> sharedNames;
    juce::ReferenceCountedArray<juce::DynamicObject> sharedObjects;
    std::unique_ptr<CMidiInputPort> input;
    std::unique_ptr<juce::MidiOutput> output;
    MidiSender sender;

    // Made once here: the MIDI thread only copies it.
    juce::WeakReference<CController> weakThis;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CController)
};
