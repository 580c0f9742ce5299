/*
 * Decides what is said of kept untaken text, and with which exit status, from the shared outcome
 * of its save: never queued, written or failed, in place, or still pending.
 */
#include "CKeptText.h"

CKeptText::CKeptText (const juce::String& entryName, const juce::File& textFile,
                      std::shared_ptr<const CProjectSaver::Outcome> save, const juce::String& why)
    : entry (entryName), file (textFile), written (std::move (save)), notQueued (why)
{
}

CSessionEndWords::Ending CKeptText::now() const
{
    if (written == nullptr)
        return { CSessionEndWords::untakenTextNotKept (entry, file, notQueued), 1 };
    if (written->written.wait (0))
        return written->result.wasOk() ? CSessionEndWords::Ending { CSessionEndWords::untakenTextKept (entry, file), 0 }
                                        : CSessionEndWords::Ending { CSessionEndWords::untakenTextNotKept (entry, file, written->result.getErrorMessage()), 1 };
    // In place counts as kept: the folder's sync may still follow.
    if (written->inPlace.load())
        return { CSessionEndWords::untakenTextKept (entry, file), 0 };
    return { CSessionEndWords::untakenTextLost (entry, file), 1 };
}

CSessionEndWords::Ending CKeptText::afterWaiting (int timeoutMs) const
{
    // Only a save neither finished within the timeout nor yet in place is said late; every other
    // case falls through to now(), which reads the outcome as it then stands.
    if (written != nullptr && ! written->written.wait (timeoutMs) && ! written->inPlace.load())
        return { CSessionEndWords::untakenTextNotKeptInTime (entry, file), 1 };
    return now();
}
