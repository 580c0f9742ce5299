#pragma once

#include "CLatestTextWriter.h"

#include <juce_data_structures/juce_data_structures.h>

// The operator's per-user settings: ~/.config/TavloDMX/settings.xml, with the folders "profile" and
// "backup" beside it. Saved 3 s after a change and when deleted at shutdown. The text is made on the
// message thread and written on a thread of its own, so that a home that stalls (a hung network home) holds
// neither the window nor a wait that is shown in it; only the newest text is written.
//
// The file is read and written by CSettingsFile rather than by JUCE's properties file, whose reader
// hangs or crashes on some files and whose writer turns a value that looks like XML into XML. A file that
// cannot be read is moved aside (settings.xml.bad), the defaults are used, and getLoadProblem says so.
class CSettings : public juce::PropertySet, public juce::DeletedAtShutdown, private juce::Timer
{
public:
    static constexpr int millisecondsBeforeSaving = 3000;
    // How long the end of the console waits for the last write of the settings.
    static constexpr int lastWriteTimeoutMs = 5000;

    // Writes what is not yet written, waiting for it a bounded time (lastWriteTimeoutMs).
    ~CSettings() override;

    // None when the home folder cannot be named (see getFolderProblem).
    juce::File getFile() const { return file; }
    // Why the settings and the auto-saved copies cannot be kept (a home folder whose name is not UTF-8 text,
    // or none); empty when they can. Nothing is written then, and getBackupFolder names no folder.
    juce::String getFolderProblem() const { return folderProblem; }

    // Hands the settings as they stand to the writer's thread and returns at once.
    void saveInBackground();
    // Writes the file now on the calling thread, after any text still being written, as CAtomicFileWriter
    // writes (through a link, never a read-only file). False when it could not.
    bool save();
    bool saveIfNeeded();
    // True also after a write that failed: the settings are written again at the next chance.
    bool needsToBeSaved() const;
    // The end of the console: what is not yet written is handed to the writer, and waited for at most the
    // time given. False when the write did not end in time, which is said on the error output.
    bool finishWriting (int timeoutMs);

    // Why the file could not be read at start and where it went; empty when it was read or absent.
    juce::String getLoadProblem() const { return loadProblem; }
    // The same, handed out only once, so that the console tells the operator once.
    juce::String takeLoadProblem();

    // The folder named by "profileFolder" when it exists, else the "profile" folder beside the settings.
    juce::File getProfileFolder();
    juce::File getBackupFolder();

    JUCE_DECLARE_SINGLETON (CSettings, false)

private:
    CSettings();
    static juce::File getSettingsFile();

    void load();
    // The file's text for the settings as they stand; from now on they count as written.
    juce::String takeText();
    void propertyChanged() override;
    void timerCallback() override;

    juce::File getSettingsFolder() const;

    juce::File file;
    CLatestTextWriter writer { file };
    bool needsWriting = false;
    // Set when an unreadable file could not be moved aside: it is not overwritten then.
    bool savingBlocked = false;
    juce::String loadProblem;
    bool loadProblemTaken = false;
    juce::String folderProblem;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSettings)
};
