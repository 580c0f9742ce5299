#include "CSettings.h"

#include "CHomeFolder.h"
#include "CRegularFileReader.h"
#include "CSettingsFile.h"

#include <cstdio>

JUCE_IMPLEMENT_SINGLETON (CSettings)

juce::File CSettings::getSettingsFile()
{
    // A home whose name cannot be named keeps none: a name made of it would lead to another folder.
    if (CHomeFolder::describeProblem().isNotEmpty())
        return {};
    // On Linux JUCE's default place would be ~/TavloDMX; the settings belong in the user's
    // application-data folder (~/.config), as they do on the other platforms.
    auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
   #if JUCE_MAC
    folder = folder.getChildFile ("Application Support");
   #endif
    return folder.getChildFile ("TavloDMX")
        .getChildFile ("settings.xml");
}

CSettings::CSettings() : juce::PropertySet (false), file (getSettingsFile())
{
    if (file == juce::File())
    {
        folderProblem = "Settings and auto-saved copies cannot be kept: " + CHomeFolder::describeProblem() + ".";
        savingBlocked = true;
    }
    load();
}

CSettings::~CSettings()
{
    stopTimer();
    finishWriting (lastWriteTimeoutMs);
    clearSingletonInstance();
}

void CSettings::load()
{
    if (! file.exists())
        return;

    // A folder, a FIFO or a device of that name is refused without being opened: reading a FIFO would wait
    // for a writer, and opening a device has effects of its own.
    juce::MemoryBlock bytes;
    auto result = CRegularFileReader::read (file, (juce::int64) CSettingsFile::maxFileBytes, bytes);
    if (result.wasOk())
    {
        juce::StringPairArray values (false);
        result = CSettingsFile::parse (bytes.getData(), bytes.getSize(), values);
        if (result.wasOk())
        {
            const juce::ScopedLock sl (getLock());
            getAllProperties().addArray (values);
            return;
        }
    }

    const auto aside = file.getSiblingFile (file.getFileName() + ".bad");
    loadProblem = "The settings file " + file.getFullPathName() + " could not be read (" + result.getErrorMessage() + "). ";
    if (file.moveFileTo (aside))
    {
        loadProblem << "It was moved to " << aside.getFullPathName() << ", and the default settings are used.";
    }
    else
    {
        savingBlocked = true;
        loadProblem << "The default settings are used and will not be saved over it.";
    }
}

juce::String CSettings::takeLoadProblem()
{
    if (loadProblemTaken)
        return {};
    loadProblemTaken = true;
    return loadProblem;
}

void CSettings::propertyChanged()
{
    {
        const juce::ScopedLock sl (getLock());
        needsWriting = true;
    }
    startTimer (millisecondsBeforeSaving);
}

void CSettings::timerCallback()
{
    if (needsToBeSaved())
        saveInBackground();
}

bool CSettings::needsToBeSaved() const
{
    {
        const juce::ScopedLock sl (getLock());
        if (needsWriting)
            return true;
    }
    return writer.getLastResult().failed();
}

bool CSettings::saveIfNeeded()
{
    return ! needsToBeSaved() || save();
}

juce::String CSettings::takeText()
{
    const juce::ScopedLock sl (getLock());
    needsWriting = false;
    return CSettingsFile::format (getAllProperties());
}

void CSettings::saveInBackground()
{
    stopTimer();
    // Written as a show is: a settings file kept as a link (dotfiles) is written through, and the link stays.
    if (! savingBlocked)
        writer.write (takeText());
}

bool CSettings::save()
{
    stopTimer();
    return ! savingBlocked && writer.writeNow (takeText()).wasOk();
}

bool CSettings::finishWriting (int timeoutMs)
{
    stopTimer();
    if (needsToBeSaved())
        saveInBackground();
    if (writer.waitUntilWritten (timeoutMs))
        return true;
    std::fprintf (stderr, "TavloDMX: The settings \"%s\" were still being written when TavloDMX ended; their last "
                          "changes may be lost.\n", file.getFullPathName().toRawUTF8());
    std::fflush (stderr);
    return false;
}

juce::File CSettings::getSettingsFolder() const
{
    return file.getParentDirectory();
}

juce::File CSettings::getProfileFolder()
{
    const auto chosen = getValue ("profileFolder");
    if (juce::File::isAbsolutePath (chosen) && juce::File (chosen).isDirectory())
        return juce::File (chosen);
    // Without a settings folder the dialogs that start here start at the top; nothing is made there.
    if (file == juce::File())
        return juce::File ("/");

    auto folder = getSettingsFolder().getChildFile ("profile");
    folder.createDirectory();
    return folder;
}

juce::File CSettings::getBackupFolder()
{
    // None without a settings folder: a name built on none would lie at the top of the file system.
    if (file == juce::File())
        return {};
    auto folder = getSettingsFolder().getChildFile ("backup");
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
}
