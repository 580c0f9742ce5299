/*
 * Describes the console's commands and lists which ones exist. describe fills an
 * ApplicationCommandInfo for one id with its name, menu category and default keys, or returns
 * false and leaves the info untouched for an id it does not know. The lists walk ids as contiguous
 * runs: newProject to highlight, selectFixtures to insertCue, and firstWorkspace to
 * lastControlView. So every id the enum places inside a run is listed, and an id outside the runs
 * must be added by hand. The main component's commands are listed only when the caller asks for
 * them.
 */
#include "CCommandTable.h"

namespace
{
using KP = juce::KeyPress;
using MK = juce::ModifierKeys;

// commandModifier is Ctrl on Windows and Linux and Cmd on macOS, so "ctrl" in this table follows
// the platform.
constexpr int ctrl = MK::commandModifier;
constexpr int alt = MK::altModifier;
constexpr int shift = MK::shiftModifier;

// Keypad + or "=", and keypad - or "-", with the given modifiers.
void addPlusKeys (juce::ApplicationCommandInfo& info, int mods)
{
    // Both the keypad key and the main keyboard's key are mapped, so either one reaches the same
    // command.
    info.addDefaultKeypress (KP::numberPadAdd, mods);
    info.addDefaultKeypress ('=', mods);
}

void addMinusKeys (juce::ApplicationCommandInfo& info, int mods)
{
    info.addDefaultKeypress (KP::numberPadSubtract, mods);
    info.addDefaultKeypress ('-', mods);
}
} // namespace

void CCommandTable::getApplicationCommands (juce::Array<juce::CommandID>& ids, bool withMainComponent)
{
    for (int id = newProject; id <= highlight; ++id)
        ids.add (id);
    // These three lie outside the newProject–highlight run and are listed one by one.
    ids.addArray ({ previousInSelection, nextInSelection, fanMode });
    if (withMainComponent)
        getMainComponentCommands (ids);
    ids.addArray ({ website, about });
}

void CCommandTable::getMainComponentCommands (juce::Array<juce::CommandID>& ids)
{
    for (int id = selectFixtures; id <= insertCue; ++id)
        ids.add (id);
    // updateCue lies outside the selectFixtures–insertCue run; the workspaces and control views
    // are then listed as one run.
    ids.add (updateCue);
    for (int id = firstWorkspace; id <= lastControlView; ++id)
        ids.add (id);
}

bool CCommandTable::describe (juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    // Every command set through this has an empty description and flags of 0.
    auto set = [&info] (const char* name, const char* category) { info.setInfo (name, {}, category, 0); };

    switch (id)
    {
        case newProject:     set ("New Project", "File"); info.addDefaultKeypress ('n', ctrl); return true;
        case openProject:    set ("Open Project...", "File"); info.addDefaultKeypress ('o', ctrl); return true;
        // The three Save keys differ only by modifier: Ctrl+S saves, Ctrl+Alt+S exports the
        // project, and Ctrl+Shift+S exports only fixtures and settings.
        case saveProject:    set ("Save Project", "File"); info.addDefaultKeypress ('s', ctrl); return true;
        case exportProject:  set ("Export Project...", "File"); info.addDefaultKeypress ('s', ctrl | alt); return true;
        case exportFixtures: set ("Export only fixtures and settings...", "File"); info.addDefaultKeypress ('s', ctrl | shift); return true;
        case exitApp:        set ("Exit", "File"); info.addDefaultKeypress (KP::F4Key, alt); return true;
        case copy:           set ("Copy", "Edit"); info.addDefaultKeypress ('c', ctrl); return true;
        case paste:          set ("Paste", "Edit"); info.addDefaultKeypress ('v', ctrl); return true;
        case clearProgrammer:
            set ("Clear", "Programmer");
            // Escape is also a field key in CCommandKeys, so while a text field has the focus it
            // stays with the field and does not clear the programmer.
            info.addDefaultKeypress (KP::escapeKey, 0);
           #if JUCE_MAC
            // The keypad Clear key of macOS keyboards. Elsewhere no key produces it, and the menu would
            // show its raw code ("#f739") beside "escape".
            info.addDefaultKeypress (0xF739, 0);
           #endif
            return true;
        case highlight:           set ("Highlight", "Programmer"); info.addDefaultKeypress ('l', ctrl); return true;
        // Bare arrows are field keys as well: they step through the selection only when no typing
        // field has the focus.
        case nextInSelection:     set ("Next in selection", "Programmer"); info.addDefaultKeypress (KP::rightKey, 0); return true;
        case previousInSelection: set ("Previous in selection", "Programmer"); info.addDefaultKeypress (KP::leftKey, 0); return true;
        case fanMode:             set ("Fan mode", "Programmer"); info.addDefaultKeypress ('a', ctrl); return true;
        case selectFixtures:      set ("Select fixtures...", "Programmer"); info.addDefaultKeypress ('f', ctrl); return true;
        case selectGroups:        set ("Select groups...", "Programmer"); info.addDefaultKeypress ('g', ctrl); return true;
        case loadCurrentCue:      set ("Load current cue into programmer", "Programmer"); info.addDefaultKeypress ('i', ctrl); return true;
        // The plus/minus pairs tell dimmer, zoom, tilt and pan apart only by modifier. No modifier
        // is Dimmer Full or Zero, Ctrl steps the dimmer, Alt is zoom, Shift is tilt and Alt+Shift
        // is pan, so a new pair needs a modifier set not used here.
        case dimmerFull:          set ("Dimmer Full", "Programmer"); addPlusKeys (info, 0); return true;
        case dimmerZero:          set ("Dimmer Zero", "Programmer"); addMinusKeys (info, 0); return true;
        case dimmerUp:            set ("Dimmer +", "Programmer"); addPlusKeys (info, ctrl); return true;
        case dimmerDown:          set ("Dimmer -", "Programmer"); addMinusKeys (info, ctrl); return true;
        case zoomUp:              set ("Zoom +", "Programmer"); addPlusKeys (info, alt); return true;
        case zoomDown:            set ("Zoom -", "Programmer"); addMinusKeys (info, alt); return true;
        case tiltUp:              set ("Tilt +", "Programmer"); addPlusKeys (info, shift); return true;
        case tiltDown:            set ("Tilt -", "Programmer"); addMinusKeys (info, shift); return true;
        // Alt alone is Zoom's; with Shift too, pan has keys of its own.
        case panUp:               set ("Pan +", "Programmer"); addPlusKeys (info, alt | shift); return true;
        case panDown:             set ("Pan -", "Programmer"); addMinusKeys (info, alt | shift); return true;
        // Space alone is Go, with Shift it is Back, and with Alt it is Off.
        case go:                  set ("Go", "Executer"); info.addDefaultKeypress (KP::spaceKey, 0); return true;
        case back:                set ("Back", "Executer"); info.addDefaultKeypress (KP::spaceKey, shift); return true;
        case off:                 set ("Off", "Executer"); info.addDefaultKeypress (KP::spaceKey, alt); return true;
        // Ctrl+K here and Ctrl+B below are the keys that CCommandKeys::performSafetyKey accepts,
        // so they reach the console from any of its windows.
        case allOff:              set ("All Off", "Executer"); info.addDefaultKeypress ('k', ctrl); return true;
        case pageUp:              set ("Page up", "Executer"); info.addDefaultKeypress (KP::pageUpKey, 0); return true;
        case pageDown:            set ("Page down", "Executer"); info.addDefaultKeypress (KP::pageDownKey, 0); return true;
        case blackOut:            set ("Black Out", "Executer"); info.addDefaultKeypress ('b', ctrl); return true;
        case insertCue:           set ("Insert new cue", "Cue"); info.addDefaultKeypress ('r', ctrl); return true;
        // Delete needs Ctrl; Delete alone is given to no command in this table.
        case removeCue:           set ("Remove current cue", "Cue"); info.addDefaultKeypress (KP::deleteKey, ctrl); return true;
        case updateCue:           set ("Update current cue", "Cue"); info.addDefaultKeypress ('u', ctrl); return true;
        case settings:            set ("Settings", "View"); info.addDefaultKeypress (KP::F12Key, 0); return true;
        case website:             set ("Website...", "Help"); return true;
        case about:               set ("About...", "Help"); return true;
        default: break;
    }

    if (id >= firstWorkspace && id <= lastWorkspace)
    {
        // The workspaces take the function keys without modifiers: firstWorkspace gets F1, the
        // next gets F2, and so on up to lastWorkspace.
        info.setInfo ("Workspace " + juce::String (id - 36), {}, "View", 0);
        info.addDefaultKeypress (KP::F1Key + id - firstWorkspace, 0);
        return true;
    }
    if (id >= firstControlView && id <= lastControlView)
    {
        // The control views use the same function keys with Alt: firstControlView gets Alt+F1, the
        // next gets Alt+F2.
        info.setInfo ("Control View " + juce::String (id - 45), {}, "View", 0);
        // The fourth control view would take Alt+F4, which "Exit" holds: it is reached from the menu.
        if (id != firstControlView + 3)
            info.addDefaultKeypress (KP::F1Key + id - firstControlView, alt);
        return true;
    }
    // An id in none of the cases or ranges leaves info unchanged.
    return false;
}
