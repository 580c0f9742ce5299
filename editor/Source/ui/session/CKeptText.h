#pragma once

#include "CProjectSaver.h"
#include "CSessionEndWords.h"

#include <juce_core/juce_core.h>

#include <memory>

// Text typed into a code page and not taken that an ending keeps in a text file beside the show's auto-saved
// copy: what the words say of it while it is written, once it is in place, and when it could not be kept.
// Built on the message thread from values and the save's outcome only, so that it is read from any thread.
class CKeptText
{
public:
    // entry: what the text was typed for ("the controller \"Surface\""); written: the save of its file, null
    // when it could not even be queued (why: notQueued).
    CKeptText (const juce::String& entry, const juce::File& file, std::shared_ptr<const CProjectSaver::Outcome> written,
               const juce::String& notQueued = {});

    // What is said of it now: named once its file is in place; lost while a further request ends the console
    // before that; not kept, and why, when the write failed. The status is 1 unless it is kept.
    CSessionEndWords::Ending now() const;
    // The same once the display has gone: its file waited for at most the time given, then said not kept.
    CSessionEndWords::Ending afterWaiting (int timeoutMs) const;
    // The lane that writes it, to wait on; none when nothing was queued.
    int getLanes() const { return written != nullptr ? written->lane : 0; }
    const juce::String& getEntry() const { return entry; }

private:
    juce::String entry;
    juce::File file;
    std::shared_ptr<const CProjectSaver::Outcome> written;
    juce::String notQueued;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CKeptText)
};
