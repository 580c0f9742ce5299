#pragma once

#include "CController.h"
#include "CEngine.h"
#include "CSettings.h"
#include "TestData.h"

#include <juce_core/juce_core.h>

// The demo show of the test data: a small rig over two universes that view tests, end-to-end tests and
// screenshots share. editor/Tests/data/demo/README.md says what it holds and how it is made.
namespace DemoShow
{
inline juce::File folder() { return TestData::file ("demo"); }
inline juce::File file() { return folder().getChildFile ("demo.dmx"); }
inline juce::File profileFile (const juce::String& name) { return folder().getChildFile ("profiles").getChildFile (name); }

// Profile ids.
constexpr int dimmerProfile = 1;
constexpr int parProfile = 2;
constexpr int headProfile = 3;

// Fixture ids: twelve dimmers 1..12 at universe 1, addresses 1..12; eight RGBW pars 21..28 (6 channels) at
// universe 1 from address 101; six moving heads 31..36 (16 channels) at universe 2 from address 1.
constexpr int firstDimmer = 1, numDimmers = 12;
constexpr int firstPar = 21, numPars = 8, parFootprint = 6, firstParAddress = 101;
constexpr int firstHead = 31, numHeads = 6, headFootprint = 16, firstHeadAddress = 1;

// Cue lists: the main list on the main executer, a colour chase on executer 1 of page 1 and a moving-head
// effect list on executer 2 of page 1, which is running when the show is loaded.
constexpr int mainList = 1, chaseList = 2, effectList = 3;
constexpr int circleEffect = 1;
constexpr int stageLayout = 1;

inline int parAddress (int parID) { return firstParAddress + (parID - firstPar) * parFootprint; }
inline int headAddress (int headID) { return firstHeadAddress + (headID - firstHead) * headFootprint; }

// The parsed project file; void when it cannot be read.
inline juce::var parse()
{
    return juce::JSON::parse (file().loadFileAsString());
}

// The demo show's text with one controller, "Surface", running the default code: a show whose controller page
// has an entry.
inline juce::String textWithAController()
{
    auto project = parse();
    auto* controllers = new juce::DynamicObject();
    controllers->setProperty ("Surface", CController::getDefaultCode());
    auto* scripts = new juce::DynamicObject();
    scripts->setProperty ("controllers", juce::var (controllers));
    project.getDynamicObject()->setProperty ("scripts", juce::var (scripts));
    return juce::JSON::toString (project);
}

// Loads the demo show into the engine as opening a project does: empties the engine, reads the model and
// clears the change flag. Returns the load problems (none for a sound demo show).
inline juce::StringArray load()
{
    const auto project = parse();
    if (project["cookie"].toString() != "tavlodmx")
        return { "The demo show " + file().getFullPathName() + " is missing or not a project" };

    auto* engine = CEngine::getInstance();
    engine->clearAll();
    // The sequence's sound track is stored relative to the show's folder.
    CSettings::getInstance()->setValue ("projectFolder", folder().getFullPathName());
    engine->fromJSON (project);
    engine->setChanged (false);
    engine->markDirty();
    return engine->getLoadProblems();
}
} // namespace DemoShow
