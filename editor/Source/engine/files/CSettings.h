#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The operator's per-user settings: ~/.config/TavloDMX/settings.xml, with the folders "profile" and
// "backup" beside it. Saved 3 s after a change and when deleted at shutdown.
//
// The file is read and written by CSettingsFile rather than by JUCE's properties file, whose reader
// hangs or crashes on some files and whose writer turns a value that looks like XML into XML. A file that
// cannot be read is moved aside (settings.xml.bad), the defaults are used, and getLoadProblem says so.
class CSettings : public juce::PropertySet, public juce::DeletedAtShutdown, private juce::Timer
{
public:
    static constexpr int millisecondsBeforeSaving = 3000;

    ~CSettings() override;

    // None when the home folder cannot be named (see getFolderProblem).
    juce::File getFile() const { return file; }
    // Why the settings and the auto-saved copies cannot be kept (a home folder whose name is not UTF-8 text,
    // or none); empty when they can. Nothing is written then, and getBackupFolder names no folder.
    juce::String getFolderProblem() const { return folderProblem; }

    // Writes the file now, as CAtomicFileWriter writes (through a link, never a read-only file). False when
    // it could not.
    bool save();
    bool saveIfNeeded();
    bool needsToBeSaved() const;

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
    void propertyChanged() override;
    void timerCallback() override;

    juce::File getSettingsFolder() const;

    juce::File file;
    bool needsWriting = false;
    // Set when an unreadable file could not be moved aside: it is not overwritten then.
    bool savingBlocked = false;
    juce::String loadProblem;
    bool loadProblemTaken = false;
    juce::String folderProblem;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSettings)
};
