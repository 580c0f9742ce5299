#include "CProjectPaths.h"

#include "CSettings.h"
#include "CUTF8.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
struct State
{
    juce::File projectFile;
    juce::StringPairArray unresolved { false }; // full path -> stored text
    CProjectPaths::LookupRecord* record = nullptr;
};

State& state()
{
    static State s;
    return s;
}

// The path as the system finds it, every link followed; the empty file when it cannot be followed, or when
// a link leads to a path that is not UTF-8 text (JUCE would copy its bytes past the end of the String).
juce::File realPath (const juce::File& file)
{
    char resolved[PATH_MAX];
    if (file == juce::File() || ::realpath (file.getFullPathName().toRawUTF8(), resolved) == nullptr)
        return {};
    const auto length = std::strlen (resolved);
    if (! CUTF8::isValid (resolved, length))
        return {};
    return juce::File (juce::String::fromUTF8 (resolved, (int) length));
}

// The entry of the folder with the name given, taken as a plain name: juce::File::getChildFile would take
// a name such as "~old" for a home folder.
juce::File child (const juce::File& folder, const juce::String& name)
{
    return juce::File (folder.getFullPathName().trimCharactersAtEnd ("/") + "/" + name);
}

// A folder's real path, also for one not made yet: the real path of its nearest folder that is there,
// with the names below it that are still to be made.
juce::File realFolder (const juce::File& folder)
{
    juce::StringArray toMake;
    for (auto f = folder; f != juce::File(); f = f.getParentDirectory())
    {
        if (auto real = realPath (f); real != juce::File())
        {
            for (int i = toMake.size(); --i >= 0;)
                real = child (real, toMake[i]);
            return real;
        }
        if (f.isRoot())
            break;
        toMake.add (f.getFileName());
    }
    return folder;
}

// The file a relative path names from a folder with no link in it, as the system takes the path: a ".."
// after a name goes up from where that name really leads (it may be a link), not by cutting the text as
// juce::File does. Where a name before a ".." is not there, or is no folder, the system finds nothing; the
// text is then cut as juce::File would, and the file it names is looked for as any other.
juce::File followFrom (const juce::File& realStart, const juce::String& relativePath)
{
    auto path = realStart;
    bool pastAName = false;
    for (const auto& part : juce::StringArray::fromTokens (relativePath, "/", {}))
    {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..")
        {
            if (pastAName)
                if (const auto real = realPath (path); real != juce::File())
                    path = real;
            path = path.getParentDirectory();
            continue;
        }
        path = child (path, part);
        pastAName = true;
    }
    return path;
}

// A full path as the system takes it, from the root or from a home folder ("~/", "~name/") as juce::File
// names it. A home folder that cannot be named leaves the text under the root, where nothing is found.
juce::File followFullPath (const juce::String& fullPath)
{
    if (fullPath.startsWithChar ('~'))
        if (const juce::File home (fullPath.upToFirstOccurrenceOf ("/", false, false)); home.getFullPathName().startsWithChar ('/'))
            return followFrom (realFolder (home), fullPath.fromFirstOccurrenceOf ("/", false, false));
    return followFrom (juce::File ("/"), fullPath);
}

juce::File projectFolderSetting()
{
    const auto folder = CSettings::getInstance()->getValue ("projectFolder");
    return juce::File::isAbsolutePath (folder) ? juce::File (folder) : juce::File();
}

// The folders whose children a relative path names as the system would find it from the project file:
// the folder the file really lies in, and the folder it was named in when that is the same folder
// reached through a link (a link to the file itself leads elsewhere).
juce::Array<juce::File> projectFileFolders()
{
    juce::Array<juce::File> folders;
    const auto real = CProjectPaths::getProjectFileFolder();
    if (real == juce::File())
        return folders;
    folders.add (real);
    const auto named = state().projectFile.getParentDirectory();
    if (named != real && ! state().projectFile.isSymbolicLink() && realPath (named) == real)
        folders.add (named);
    return folders;
}

juce::String relativeToProjectFile (const juce::File& file)
{
    for (const auto& folder : projectFileFolders())
        for (const auto& candidate : { file, realPath (file) })
            if (candidate != juce::File() && candidate.isAChildOf (folder))
                return candidate.getRelativePathFrom (folder);
    return {};
}

juce::String topFolder (const juce::File& file)
{
    return file.getFullPathName()
        .trimCharactersAtStart (juce::File::getSeparatorString())
        .upToFirstOccurrenceOf (juce::File::getSeparatorString(), false, false);
}

// A file outside the project file's folder, relative to the folder the project file really lies in. The
// folder has no link in it, so each "../" leads up to a folder of its own path, which is where the file's
// path is taken up again: the names below that are followed as the file was named.
juce::String relativeToProjectFileFromOutside (const juce::File& file)
{
    const auto folder = CProjectPaths::getProjectFileFolder();
    if (folder == juce::File() || topFolder (file) != topFolder (folder))
        return {};
    return file.getRelativePathFrom (folder);
}
} // namespace

void CProjectPaths::setProjectFile (const juce::File& file) { state().projectFile = file; }
juce::File CProjectPaths::getProjectFile() { return state().projectFile; }

juce::File CProjectPaths::getProjectFileFolder()
{
    const auto& file = state().projectFile;
    if (file == juce::File())
        return {};
    if (const auto real = realPath (file); real != juce::File())
        return real.getParentDirectory();
    return realFolder (file.getParentDirectory());
}

CProjectPaths::ScopedProjectFile::ScopedProjectFile (const juce::File& file) : previous (getProjectFile())
{
    setProjectFile (file);
}

CProjectPaths::ScopedProjectFile::~ScopedProjectFile() { setProjectFile (previous); }

CProjectPaths::LookupRecord::LookupRecord() : outer (state().record) { state().record = this; }
CProjectPaths::LookupRecord::~LookupRecord() { state().record = outer; }

void CProjectPaths::record (const Lookup& lookup)
{
    if (auto* r = state().record)
        r->lookups.add (lookup);
}

juce::File CProjectPaths::resolve (const juce::String& storedPath)
{
    if (storedPath.isEmpty())
        return {};

    Lookup lookup;
    lookup.storedText = storedPath;
    if (juce::File::isAbsolutePath (storedPath))
    {
        lookup.file = followFullPath (storedPath);
        lookup.outcome = lookup.file.existsAsFile() ? Lookup::Outcome::found : Lookup::Outcome::notFound;
    }
    else
    {
        lookup.showFolder = getProjectFileFolder();
        if (lookup.showFolder != juce::File())
        {
            lookup.file = followFrom (lookup.showFolder, storedPath);
            if (lookup.file.existsAsFile())
                lookup.outcome = Lookup::Outcome::found;
        }
        // Files written before kept tracks outside the show's folder relative to the setting, as text.
        if (lookup.outcome == Lookup::Outcome::notFound)
        {
            lookup.settingFolder = projectFolderSetting();
            if (lookup.settingFolder != juce::File())
            {
                const auto candidate = lookup.settingFolder.getChildFile (storedPath);
                if (candidate.existsAsFile())
                    lookup.outcome = Lookup::Outcome::foundThroughSetting;
                // Not found anywhere: the path is taken as lying beside the project file.
                if (candidate.existsAsFile() || lookup.file == juce::File())
                    lookup.file = candidate;
            }
        }
    }

    record (lookup);
    if (lookup.file != juce::File() && lookup.outcome == Lookup::Outcome::notFound)
        state().unresolved.set (lookup.file.getFullPathName(), storedPath);
    return lookup.file;
}

juce::String CProjectPaths::toStoredPath (const juce::File& file)
{
    if (file == juce::File())
        return {};
    if (const auto text = getUnresolvedText (file); text.isNotEmpty())
        return text;
    if (state().projectFile == juce::File())
        return file.getFullPathName();
    auto relative = relativeToProjectFile (file);
    if (relative.isEmpty())
        relative = relativeToProjectFileFromOutside (file);
    if (relative.isEmpty())
        return file.getFullPathName();
    // A text that begins with "~" would be read as a home folder.
    return relative.startsWithChar ('~') ? "./" + relative : relative;
}

juce::String CProjectPaths::getUnresolvedText (const juce::File& file)
{
    if (file == juce::File() || file.existsAsFile())
        return {};
    return state().unresolved[file.getFullPathName()];
}
