#pragma once

#include "CController.h"
#include "CScriptThread.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

// The console's scripting hub: the global JavaScript engine of cue scripts (reset only after a script took
// too much memory, so one cue script's globals are there for the next), the table of named script objects
// ("dmx" and whatever other parts register), and the MIDI controller profiles with the events they receive.
class CScriptEngine : public juce::MidiInputCallback,
                      public juce::DeletedAtShutdown
{
public:
    static constexpr double timeLimitSeconds = 3.0;
    // For tests: the time limit of scripts started from now on; 0 restores timeLimitSeconds.
    static void setTimeLimit (double seconds);
    static double getTimeLimit();

    ~CScriptEngine() override;

    static CScriptEngine* getInstance();
    // For tests: deletes the script engine so that the next getInstance builds a fresh one.
    static void deleteInstance();

    // Runs the code in the global engine; false on a syntax or run-time error or a stopped script,
    // whose text getLastError gives (and the log receives). A script that was stopped (out of time,
    // memory or stack) is not run again until it is changed or the project reloaded.
    bool execute (const juce::String& code);
    juce::String getLastError() const { return lastError; }

    // Makes the object known to scripts under the name (a simple identifier): in the global engine at
    // once, and in every controller added from now on. A second registration of a name replaces the first.
    void registerNativeObject (const juce::String& objectName, juce::DynamicObject::Ptr object);

    // Adds a profile and runs its code; refused, with a reason, for an empty name or code or a name that
    // is taken. A profile whose code fails is still added (without code) and the failure returned.
    juce::Result addController (const juce::String& controllerName, const juce::String& code);
    void removeController (const juce::String& controllerName);
    // Removes that very profile (not the first of its name); does nothing for one not in the list.
    void removeController (CController* controller);
    juce::Array<CController*> getControllers() const;
    CController* getController (const juce::String& controllerName) const;

    // Events for every profile, on the message thread; missing functions and errors are ignored.
    void currentPageChanged (int page);
    void executerStatusChanged (int page, int index);

    // The project's "scripts": { "controllers": { name: code, ... } } in profile order.
    juce::var toJSON() const;
    // Replaces the profiles. All of them together run within the time limit: once a load has used it up,
    // the rest are kept unrun (and saved again) but stopped. Their failures go to problems.
    bool fromJSON (const juce::var& scripts, juce::StringArray* problems = nullptr);

    // Never attached to a device.
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {}

private:
    CScriptEngine();

    void callInEveryController (const juce::Identifier& function, const juce::Array<juce::var>& arguments);
    juce::Result addController (const juce::String& controllerName, const juce::String& code, juce::RelativeTime limit);
    void makeEngine();
    void discardEngine();

    juce::SharedResourcePointer<CScriptThread> scriptThread;
    std::unique_ptr<juce::JavascriptEngine> scriptEngine;
    // Cue scripts that were stopped, by their text.
    juce::StringArray stoppedScripts;
    juce::HashMap<juce::String, juce::DynamicObject::Ptr> nativeObjects { 101 };
    juce::StringArray nativeObjectOrder;
    juce::OwnedArray<CController> controllers;
    juce::String lastError;

    static CScriptEngine* instance;
    static std::atomic<double> timeLimit;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CScriptEngine)
};
