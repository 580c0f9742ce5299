#pragma once

#include <juce_core/juce_core.h>

// The name of the auto-saved copy that this console keeps a show's changes in, held for as long as the show
// is open, so that two consoles with one show open never write one copy file. The second console finds the
// show's own copy name held and takes the first numbered name beside it that nobody holds ("<name>-2.dmx",
// up to maxNames), which the next open of the file offers as well (CAutoSavedCopies). Held by an
// open-file-description lock on one byte of the folder's lock file (".copies.lock" beside the copies), the
// byte named by the copy's name: the system lets go of it however the console ends, and letting go never
// writes to the folder, so a backup disk that stalls cannot hold it back. The file itself stays.
class CCopyNameLock
{
public:
    static constexpr int maxNames = 99;

    CCopyNameLock() = default;
    ~CCopyNameLock();

    // The name to write the copy of the show whose own copy is `own` under: `own` when no other console holds
    // it, else the first free numbered name. Held until a name for another copy is asked for, release(), or
    // this goes. Where the folder takes no locks, `own`, as it is. None when every name is held.
    juce::File hold (const juce::File& own);
    // True when another console held the show's own name, and a numbered one is held instead.
    bool holdsANumberedName() const { return heldName != juce::File() && heldName != ownName; }
    void release();

    enum class Taken
    {
        held,          // this object holds the name now
        heldElsewhere, // another console holds it
        noLock         // no lock can be had there (a folder that takes none, or no file could be made)
    };
    // Holds exactly this name, letting go of what was held before.
    Taken take (const juce::File& copy);

    // The copy names of one show: 1 is its own name, 2 to maxNames the numbered ones.
    static juce::File numbered (const juce::File& own, int number);
    // The show's own name for one of its numbered names; any other name as it is.
    static juce::File ownNameOf (const juce::File& copy);

    // The lock file of the copies in a folder.
    static juce::File lockFileIn (const juce::File& folder) { return folder.getChildFile (".copies.lock"); }

    // The notice of a console that keeps its copy under a numbered name.
    static juce::String describeKeptApart (const juce::File& copy);

private:
    juce::File ownName, heldName;
    int fd = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCopyNameLock)
};
