#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The main window's 55 commands: names, menus (categories) and default keys in one table, and which
// target lists which. The application object and the main component describe their commands from here.
class CCommandTable
{
public:
    enum CommandIDs
    {
        newProject = 1, openProject, saveProject, exportProject, exportFixtures, exitApp, copy, paste,
        clearProgrammer, highlight, nextInSelection, previousInSelection, fanMode, selectFixtures, selectGroups,
        loadCurrentCue, dimmerFull, dimmerZero, dimmerUp, dimmerDown, zoomUp, zoomDown, tiltUp, tiltDown, panUp,
        panDown, go, back, off, allOff, pageUp, pageDown, blackOut, insertCue, removeCue, updateCue,
        firstWorkspace = 37, lastWorkspace = 44, settings = 45, firstControlView = 46, lastControlView = 53,
        website = 54, about = 55
    };

    // The application object's list: 1 to 10, 12, 11, 13, then the main component's, then 54, 55.
    static void getApplicationCommands (juce::Array<juce::CommandID>& ids, bool withMainComponent);
    // 14 to 34, 36, 37 to 53: "Remove current cue" (35) stays unlisted.
    static void getMainComponentCommands (juce::Array<juce::CommandID>& ids);

    // Name, category and default keys of any command 1 to 55; flags are the target's to add.
    static bool describe (juce::CommandID id, juce::ApplicationCommandInfo& info);

private:
    CCommandTable() = delete;
};
