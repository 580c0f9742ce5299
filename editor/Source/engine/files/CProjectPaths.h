#pragma once

#include <juce_core/juce_core.h>

// Paths a project file stores (sound tracks). A relative path is looked up beside the project file first,
// from the folder the file really lies in (links followed, and a ".." taken as the system takes it), then
// in the folder the "projectFolder" setting names, where files written before kept them; never in the
// working folder, which belongs to whoever started the console. A path is written so that the project
// file alone finds it, whatever the settings say later: relative to the folder the file really lies in
// (with "../" to leave it) when the two share their top folder, else in full; a show's folder can thus be
// moved or sent whole. A path that names no file found is remembered with its text, so that a save writes
// it back as it was read. Message thread.
class CProjectPaths
{
public:
    // The project file being opened or written; the empty file for a show without one.
    static void setProjectFile (const juce::File& file);
    static juce::File getProjectFile();
    // The folder the project file really lies in (also when it or its folder is not made yet); the empty
    // file without a project file.
    static juce::File getProjectFileFolder();

    // While alive, paths are written for the given project file: a save to another file than the one
    // opened writes them relative to the file it writes.
    class ScopedProjectFile
    {
    public:
        explicit ScopedProjectFile (const juce::File& file);
        ~ScopedProjectFile();

    private:
        juce::File previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedProjectFile)
    };

    // Where one stored path led when it was read.
    struct Lookup
    {
        enum class Outcome { found, foundThroughSetting, notFound };

        juce::String storedText;
        juce::File file; // the file taken; for a file not found, the one whose text a save keeps
        Outcome outcome = Outcome::notFound;
        juce::File showFolder; // looked in beside the show; empty when not (a full path, or no project file)
        juce::File settingFolder; // looked in through the "projectFolder" setting; empty when not
    };

    // While alive, every path read is recorded here (not in a record made before it): what a show's open
    // tells the operator about its tracks.
    class LookupRecord
    {
    public:
        LookupRecord();
        ~LookupRecord();
        const juce::Array<Lookup>& getLookups() const { return lookups; }

    private:
        friend class CProjectPaths;
        LookupRecord* outer;
        juce::Array<Lookup> lookups;
        JUCE_DECLARE_NON_COPYABLE (LookupRecord)
    };

    // The file a stored path names; the empty file for a relative path with nothing to look it up in.
    static juce::File resolve (const juce::String& storedPath);
    // The text a project stores for the file: the text it was read from while it is not found, else
    // the path as described above. Empty for the empty file.
    static juce::String toStoredPath (const juce::File& file);
    // The text read for a file that was not found and still is not there; empty otherwise.
    static juce::String getUnresolvedText (const juce::File& file);

private:
    static void record (const Lookup& lookup);
};
