#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Black Out and All Off while the message thread waits for code being tried (a controller's code taken by
// its page's Save, Ctrl+S, the question about untaken text, an Export): the message loop is held until the
// try ends, up to the script's time limit, so the keys would only act afterwards. While it lives, such a wait
// takes the presses of those keys out of the X connection's queue as they come and performs their commands
// at once; every other event waits its turn in the queue. A key the focused text field types with stays
// there. The main window makes one.
//
// A window of the console that goes takes the events still queued for it along (the framework drops them
// with its window): a press of those keys made just as a question closes (its Save, then Black Out) would be
// lost, and the release of a modifier too, which the framework would then take as still held (Space as
// Ctrl+Space). Told that a window goes, it first has the keys pressed from then on sent to the window that
// takes the focus next, takes those presses out of the queue and performs them at the next message, or in the wait that
// follows if one comes first, and takes the modifiers from the display.
class CSafetyKeysInWaits : private juce::AsyncUpdater
{
public:
    explicit CSafetyKeysInWaits (juce::KeyPressMappingSet& keyMappings);
    ~CSafetyKeysInWaits() override;

    // A window of the console other than its main window is about to go (message thread).
    void windowGoes (juce::Component& going, juce::Component& mainWindow);

private:
    // In a wait on the message thread: performs the safety keys taken before and those pressed since the
    // last look.
    void performWaitingKeys();
    // Performs the safety keys taken as a window went, in the order pressed.
    void performTakenKeys();
    void handleAsyncUpdate() override { performTakenKeys(); }

    juce::KeyPressMappingSet& mappings;
    std::vector<juce::KeyPress> taken;
    // The one whose chore the waits do: the latest made (message thread).
    static CSafetyKeysInWaits* current;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSafetyKeysInWaits)
};
