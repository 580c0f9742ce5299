#pragma once

#include <juce_core/juce_core.h>

class CEngine;

// The show model to and from a project object: the keys from "master" to "scripts", in their fixed order.
// Reading skips whatever is broken (a key of the wrong type, an id that is no number, a taken id, a
// reference to something missing), loads the rest and lists what it skipped.
class CProjectModel
{
public:
    static void write (CEngine& engine, juce::DynamicObject* project, bool fixturesOnly);
    // Raises the engine's loading flag while it reads the model and lowers it on every way out; the
    // controller scripts run after that, with the output running.
    static juce::StringArray read (CEngine& engine, const juce::var& project);

    // The id a property name stands for: its leading decimal digits. Nothing when there are none, or the
    // number is 0 or does not fit an int.
    static std::optional<int> idFromName (const juce::String& name);

private:
    static void readModel (CEngine& engine, const juce::var& project, juce::StringArray& problems);

    CProjectModel() = delete;
};
