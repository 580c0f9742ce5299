#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Black Out and All Off while the message thread waits for code being tried (a controller's code taken by
// its page's Save, Ctrl+S, the question about untaken text, an Export): the message loop is held until the
// try ends, up to the script's time limit, so the keys would only act afterwards. While it lives, such a wait
// takes the presses of those keys out of the X connection's queue as they come and performs their commands
// at once; every other event waits its turn in the queue. A key the focused text field types with stays
// there. The main window makes one.
class CSafetyKeysInWaits
{
public:
    explicit CSafetyKeysInWaits (juce::KeyPressMappingSet& keyMappings);
    ~CSafetyKeysInWaits();

private:
    // In a wait on the message thread: performs the safety keys pressed since the last look.
    void performWaitingKeys();

    juce::KeyPressMappingSet& mappings;
    // The one whose chore the waits do: the latest made (message thread).
    static CSafetyKeysInWaits* current;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSafetyKeysInWaits)
};
