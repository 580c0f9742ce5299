#pragma once

#include <juce_core/juce_core.h>

// Paths a project file stores (sound tracks). A relative path is looked up beside the project file first,
// in the folder the file really lies in (links followed, as the system follows them), then in the folder
// the "projectFolder" setting names; never in the working folder, which belongs to whoever started the
// console. A path is written relative to the project file's folder when the file lies in that folder's
// tree, so that a show's folder can be moved or sent whole; otherwise as it always was: relative to
// "projectFolder" when both lie under the same top folder, else in full. A path that names no file found
// is remembered with its text, so that a save writes it back as it was read. Message thread.
class CProjectPaths
{
public:
    // The project file being opened or written; the empty file for a show without one.
    static void setProjectFile (const juce::File& file);
    static juce::File getProjectFile();
    // The folder the project file really lies in; the empty file without a project file.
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

    // The file a stored path names; the empty file for a relative path with nothing to look it up in.
    static juce::File resolve (const juce::String& storedPath);
    // The text a project stores for the file: the text it was read from while it is not found, else
    // the path as described above. Empty for the empty file.
    static juce::String toStoredPath (const juce::File& file);
    // The text read for a file that was not found and still is not there; empty otherwise.
    static juce::String getUnresolvedText (const juce::File& file);
};
