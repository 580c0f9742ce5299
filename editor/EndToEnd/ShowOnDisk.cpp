/*
 * Reads a show's file and its backup folder from outside the console. The show is parsed with
 * CProjectFile to get its cues and speed. Each auto-saved copy's head is read with CProjectHead to
 * get its id and the file it was made for. copiesOfferedFor keeps only the copies that match the
 * show and are newer, comparing stat times in nanoseconds rather than juce::Time. It also lists
 * write temporaries and backup-folder files.
 */
#include "ShowOnDisk.h"

#include "CProjectFile.h"
#include "CProjectHead.h"

#include <sys/stat.h>

namespace
{
// To the nanosecond, as the console compares them.
juce::int64 writtenAt (const juce::File& file)
{
    struct stat status;
    // When stat fails the time is 0, so an unreadable show counts as older than any copy whose
    // time was read.
    if (::stat (file.getFullPathName().toRawUTF8(), &status) != 0)
        return 0;
    // For example, 2 s and 500 ns give 2000000500.
    return (juce::int64) status.st_mtim.tv_sec * 1000000000 + (juce::int64) status.st_mtim.tv_nsec;
}

int cuesOf (const juce::var& project)
{
    auto* lists = project["cuelists"].getDynamicObject();
    // Without a "cuelists" object the show counts as unreadable (-1), which is kept apart from a
    // show with 0 cues.
    if (lists == nullptr)
        return -1;
    int count = 0;
    // A list without a "cues" object adds nothing to the count.
    for (const auto& list : lists->getProperties())
        if (auto* cues = list.value["cues"].getDynamicObject())
            count += cues->getProperties().size();
    return count;
}
} // namespace

namespace ShowOnDisk
{
int countCues (const juce::File& show)
{
    juce::var project;
    if (CProjectFile::read (show, project).failed())
        return -1;
    return cuesOf (project);
}

int speedOf (const juce::File& show)
{
    juce::var project;
    if (CProjectFile::read (show, project).failed())
        return -1;
    return (int) project["speed"];
}

juce::String Copy::describe() const
{
    const auto cues = countCues (file);
    return file.getFullPathName() + " (id " + projectUniqueID + ", made for \"" + madeFor + "\", written "
           + written.toString (true, true, true, true) + ", "
           + (cues >= 0 ? juce::String (cues) + " cues)" : juce::String ("no cues read)"));
}

juce::Array<Copy> copiesIn (const juce::File& backupFolder)
{
    juce::Array<Copy> copies;
    for (const auto& file : backupFolder.findChildFiles (juce::File::findFiles, false, "*.dmx"))
    {
        Copy copy;
        copy.file = file;
        copy.written = file.getLastModificationTime();
        copy.writtenNs = writtenAt (file);
        juce::var head;
        // A copy whose head cannot be read is still listed, with an empty id and madeFor.
        if (CProjectHead::read (file, head).wasOk())
        {
            copy.projectUniqueID = head["projectUniqueID"].toString();
            copy.madeFor = head["autoSavedFrom"].toString();
        }
        copies.add (copy);
    }
    return copies;
}

juce::Array<Copy> copiesOfferedFor (const juce::File& show, const juce::File& backupFolder)
{
    juce::Array<Copy> offered;
    const auto id = idOf (show);
    for (const auto& copy : copiesIn (backupFolder))
        if ((id.isEmpty() || copy.projectUniqueID == id) && copy.madeFor == show.getFullPathName() && copy.writtenNs > writtenAt (show))
            offered.add (copy);
    return offered;
}

juce::String idOf (const juce::File& show)
{
    // The file's own text, not the show the console would make of it.
    const auto id = juce::JSON::parse (show.loadFileAsString())["projectUniqueID"];
    return id.isString() ? id.toString() : juce::String();
}

juce::Array<juce::File> temporariesBelow (const juce::File& folder)
{
    juce::Array<juce::File> found;
    // The search is recursive.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, ".*.saving-*", juce::File::findFiles))
        found.add (entry.getFile());
    return found;
}
juce::Array<juce::File> filesIn (const juce::File& backupFolder)
{
    auto files = backupFolder.findChildFiles (juce::File::findFiles, false, "*");
    files.removeIf ([] (const juce::File& file) { return file.getFileName() == ".copies.lock"; });
    return files;
}
} // namespace ShowOnDisk
