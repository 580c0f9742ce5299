/*
 * Reads project files and parses project text into a var. The read is JSON parsing plus a header
 * check, and on success an id derived from the file's bytes is given to a project that has none.
 * It also builds file locations: the default project beside the settings, and the auto-saved copy
 * named by a digest of id and real path. The remaining functions compose the operator-facing texts
 * for saves, loads and replace questions. Each of them embeds a path escaped through CUTF8, except
 * the save and load failure texts, which carry only the error message.
 */
#include "CProjectFile.h"

#include "CJSONText.h"
#include "CLinkTarget.h"
#include "CProjectHeader.h"
#include "CProjectUniqueID.h"
#include "CSHA256.h"
#include "CSettings.h"
#include "CUTF8.h"

juce::Result CProjectFile::read (const juce::File& file, juce::var& project, CJSONText::Place* textAfterEnd)
{
    // Outputs are cleared first, so every failure leaves a void project and no text-after-end
    // place.
    project = juce::var();
    if (textAfterEnd != nullptr)
        *textAfterEnd = {};
    if (! file.existsAsFile())
        return noSuchFile (file);
    juce::var parsed;
    juce::MemoryBlock bytes;
    // The raw bytes are kept from the same read, so the id is made from exactly what was parsed.
    const auto result = acceptProject (CJSONText::parseFile (file, parsed, textAfterEnd, &bytes), parsed, project);
    if (result.wasOk())
        CProjectUniqueID::giveIfNone (project, bytes.getData(), bytes.getSize());
    return result;
}

juce::Result CProjectFile::parse (const juce::String& text, juce::var& project)
{
    project = juce::var();
    juce::var parsed;
    return acceptProject (CJSONText::parse (text, parsed), parsed, project);
}

juce::Result CProjectFile::acceptProject (const juce::Result& parsing, const juce::var& parsed, juce::var& project)
{
    // A parse error is passed on unchanged, and the header is not checked.
    if (parsing.failed())
        return parsing;
    auto result = CProjectHeader::check (parsed);
    if (result.wasOk())
        project = parsed;
    return result;
}

juce::String CProjectFile::getTemplate()
{
    // The template holds one generic single-channel dimmer profile and one workspace with four
    // panels.
    return R"({
  "cookie": "tavlodmx",
  "version": 30,
  "window": "140 45 1160 780",
  "fullscreen": false,
  "master": 1,
  "speed": 60,
  "cueTime": 1,
  "profiles": {
    "1": {
      "cookie": "tavlodmx-profile",
      "version": "3.0",
      "id": "6d1f0c2a9b8e4f3d8a7c5b4e3f2a1d0c",
      "brand": "Generic",
      "model": "Dimmer",
      "author": "TavloDMX",
      "footprint": 1,
      "parameters": [
        { "type": "dimmer.dimmer", "name": "dimmer", "channel": 1 }
      ]
    }
  },
  "workspace": [
    {
      "name": "workspace",
      "panel": [
        { "type": "cuelistcontent", "option": 0, "bounds": "20 333 500 226" },
        { "type": "group", "option": 0, "bounds": "542 334 500 224" },
        { "type": "fixture", "option": 0, "bounds": "20 18 500 300" },
        { "type": "preset", "option": 0, "bounds": "540 18 500 300" }
      ]
    }
  ]
})";
}

juce::File CProjectFile::getDefaultProjectFile()
{
    // None where the settings have no folder.
    const auto settings = CSettings::getInstance()->getFile();
    // A default-constructed File stands for "no folder", and that is passed on instead of a path
    // beside it.
    return settings != juce::File() ? settings.getSiblingFile ("default.dmx") : juce::File();
}

juce::File CProjectFile::getAutoSaveFile (const juce::String& projectUniqueID, const juce::File& projectFile)
{
    // The file by its real path, the one a save writes, so that a link to it and the file itself share one
    // copy, also before the file is first written.
    juce::File real;
    // When resolving the link fails, or no file is given, the path as given is used instead.
    if (projectFile != juce::File() && CLinkTarget::resolve (projectFile, real).wasOk())
        return getAutoSaveFileForRealFile (projectUniqueID, real);
    return getAutoSaveFileForRealFile (projectUniqueID, projectFile);
}

juce::File CProjectFile::getAutoSaveFileForRealFile (const juce::String& projectUniqueID, const juce::File& realFile)
{
    // The id's length leads, so that no other pair of id and path gives the same text.
    const auto owner = realFile.getFullPathName();
    // With id "abc" and path "/x", the key is "3:abc/x". Without the length, id "ab" with path
    // "c/x" would give the same text; with it, that pair becomes "2:abc/x".
    const auto key = juce::String (projectUniqueID.getNumBytesAsUTF8()) + ":" + projectUniqueID + owner;
    const auto name = CSHA256::hexOf (key.toRawUTF8(), key.getNumBytesAsUTF8(), 32);
    const auto backup = CSettings::getInstance()->getBackupFolder();
    // With no backup folder there is no copy location at all, rather than a path relative to
    // nowhere.
    return backup != juce::File() ? backup.getChildFile (name + ".dmx") : juce::File();
}

juce::String CProjectFile::describeAutoSavedCopy (const juce::File& projectFile, const juce::File& copy, const juce::File& madeFor)
{
    // Both files' times use one format: date, time and seconds, on a 12-hour clock.
    const auto when = [] (const juce::File& file) { return file.getLastModificationTime().toString (true, true, true, false); };
    // Short lines: the box wraps long ones wherever they reach its edge.
    return "Show \"" + projectFile.getFileNameWithoutExtension() + "\"\n" + projectFile.getFullPathName() + "\n"
           + "File written " + when (projectFile) + ".\n"
           + (madeFor != juce::File() ? "Auto-saved copy, made for\n" + madeFor.getFullPathName() + ":\n"
                                      : juce::String ("Auto-saved copy:\n"))
           + "Last modified " + when (copy) + ".\nDo you want to load that instead?";
}

juce::String CProjectFile::describeSaveFailure (const juce::Result& result)
{
    return "Project not saved: " + result.getErrorMessage();
}

juce::String CProjectFile::describeAutoSaveFailure (const juce::String& error)
{
    return "Auto save failed: " + error + "\nUntil an auto-save succeeds, the changes not saved with \"Save Project\" "
           "are in no auto-saved copy.";
}

juce::Result CProjectFile::noSuchFile (const juce::File& file)
{
    // The path is escaped, so bytes that are not valid text still read safely in the message.
    return juce::Result::fail ("The file does not exist: " + CUTF8::escape (file.getFullPathName().toStdString()));
}

juce::String CProjectFile::describeLoadFailure (const juce::Result& result)
{
    return "Unable to load this project.\n" + result.getErrorMessage();
}

juce::String CProjectFile::describeAddedExtension (const juce::File& chosen, const juce::File& file)
{
    return "The name chosen, \"" + CUTF8::escape (chosen.getFileName().toStdString()) + "\", has no extension, so the file "
           "written is\n\"" + CUTF8::escape (file.getFullPathName().toStdString()) + "\",\nwhich exists already.\n"
           "Do you want to replace it?";
}

juce::String CProjectFile::describeFixturesOnlyOverShow (const juce::File& showFile)
{
    return "\"" + CUTF8::escape (showFile.getFullPathName().toStdString()) + "\" is the show's own file.\n"
           "With only the fixtures and settings in it, the file will no longer hold the show's groups, presets, "
           "effects, sequences, cue lists, executers and layouts.\n"
           "The show stays open with them and counts as changed until it is saved.\n"
           "Do you want to replace the file?";
}

juce::String CProjectFile::describeMissingLastProject (const juce::File& file)
{
    return "The last project \"" + CUTF8::escape (file.getFullPathName().toStdString()) + "\" was not found.";
}

juce::String CProjectFile::describeTextAfterEnd (const juce::File& file, const CJSONText::Place& place)
{
    // Line and column come straight from the parser's place where the extra text begins.
    return "The text after the end of the show in \"" + CUTF8::escape (file.getFullPathName().toStdString()) + "\" (line "
           + juce::String (place.line) + ", column " + juce::String (place.column)
           + ") is ignored: the show does not hold it, and a save of the show drops it.";
}
