#pragma once

#include "CJSONText.h"

#include <juce_core/juce_core.h>

// The project file on disk: the built-in template, where the default project and the
// auto-saved copies live, and reading whole files. CAtomicFileWriter writes them.
class CProjectFile
{
public:
    // Reads and parses a project file through the engine's guarded JSON reader (size, depth, numbers)
    // and checks its header (CProjectHeader). On failure the value is void and the result says why. Text
    // after the show's end is not read: `textAfterEnd`, when given, says where it begins. A project whose file
    // holds no id is given the one made from the file's bytes (CProjectUniqueID::ofFileBytes): every open of
    // the unchanged file, wherever it lies, gives the show the same id, and so the same auto-saved copy.
    static juce::Result read (const juce::File& file, juce::var& project, CJSONText::Place* textAfterEnd = nullptr);
    // The same for text already in memory (the template, a handed-over copy).
    static juce::Result parse (const juce::String& text, juce::var& project);

    static juce::String getTemplate();
    // "default.dmx" in the per-user "TavloDMX" folder beside the settings; none where the settings have no
    // folder (CSettings::getFolderProblem), as the copies below.
    static juce::File getDefaultProjectFile();
    // The auto-saved copy of the show with this unique id that belongs to this project file, in the
    // settings' backup folder. Its name is a digest of both, so no text from the file reaches the name and
    // copies of one show (they share the id) each have an auto-saved copy of their own. None where the
    // settings have no folder. A show whose file holds no id has the id read() gives it.
    static juce::File getAutoSaveFile (const juce::String& projectUniqueID, const juce::File& projectFile);
    // The same for the real path recorded when a show was bound to its file, taken as it stands: the copy
    // stays the copy of the file opened when a link on the way has been pointed elsewhere since.
    static juce::File getAutoSaveFileForRealFile (const juce::String& projectUniqueID, const juce::File& realFile);
    // The offer of a newer auto-saved copy: which show it belongs to and when each file was last written;
    // madeFor, when given, is the file the copy was made for before the show was moved or renamed.
    static juce::String describeAutoSavedCopy (const juce::File& projectFile, const juce::File& copy,
                                               const juce::File& madeFor = {});

    // "Project not saved: " and the reason, the heads-up text of a failed save.
    static juce::String describeSaveFailure (const juce::Result& result);
    // The reason given for a file that is not there.
    static juce::Result noSuchFile (const juce::File& file);
    // "Unable to load this project." and the reason on a line of its own, the notice of a failed open.
    static juce::String describeLoadFailure (const juce::Result& result);
    // The notice of a show opened with text after its end, which the show does not hold.
    static juce::String describeTextAfterEnd (const juce::File& file, const CJSONText::Place& place);
    // The question before a name chosen without an extension is written as the file with ".dmx" added, which
    // exists: the dialog asked about the name as chosen only.
    static constexpr const char* replaceTitle = "Replace File?";
    static juce::String describeAddedExtension (const juce::File& chosen, const juce::File& file);
    // The question before a fixtures-only export replaces the show's own file, saying what the file loses.
    static constexpr const char* fixturesOnlyTitle = "Export only fixtures and settings?";
    static juce::String describeFixturesOnlyOverShow (const juce::File& showFile);
    // The notice of a start without a file whose last project is not there.
    static juce::String describeMissingLastProject (const juce::File& file);
    // The notice of an auto-save that failed, shown once until one succeeds.
    static juce::String describeAutoSaveFailure (const juce::String& error);

private:
    // A parsed text becomes the project only when it parsed and its header is ours.
    static juce::Result acceptProject (const juce::Result& parsing, const juce::var& parsed, juce::var& project);

    CProjectFile() = delete;
};
