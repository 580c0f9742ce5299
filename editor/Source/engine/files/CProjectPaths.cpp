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

juce::String relativeToProjectFolderSetting (const juce::File& file)
{
    const auto folder = projectFolderSetting();
    if (folder == juce::File())
        return file.getFullPathName();

    const auto topFolder = [] (const juce::File& f)
    {
        return f.getFullPathName()
            .trimCharactersAtStart (juce::File::getSeparatorString())
            .upToFirstOccurrenceOf (juce::File::getSeparatorString(), false, false);
    };
    if (topFolder (file) != topFolder (folder))
        return file.getFullPathName();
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
    // A file not written yet has no real path of its own; its folder may.
    if (const auto real = realPath (file); real != juce::File())
        return real.getParentDirectory();
    if (const auto real = realPath (file.getParentDirectory()); real != juce::File())
        return real;
    return file.getParentDirectory();
}

CProjectPaths::ScopedProjectFile::ScopedProjectFile (const juce::File& file) : previous (getProjectFile())
{
    setProjectFile (file);
}

CProjectPaths::ScopedProjectFile::~ScopedProjectFile() { setProjectFile (previous); }

juce::File CProjectPaths::resolve (const juce::String& storedPath)
{
    if (storedPath.isEmpty())
        return {};

    juce::File file;
    if (juce::File::isAbsolutePath (storedPath))
    {
        file = juce::File (storedPath);
    }
    else
    {
        for (const auto& folder : { getProjectFileFolder(), projectFolderSetting() })
        {
            if (folder == juce::File())
                continue;
            const auto candidate = folder.getChildFile (storedPath);
            if (candidate.existsAsFile())
                return candidate;
            // Not found anywhere: the path is taken as lying beside the project file.
            if (file == juce::File())
                file = candidate;
        }
        if (file == juce::File())
            return {};
    }

    if (! file.existsAsFile())
        state().unresolved.set (file.getFullPathName(), storedPath);
    return file;
}

juce::String CProjectPaths::toStoredPath (const juce::File& file)
{
    if (file == juce::File())
        return {};
    if (const auto text = getUnresolvedText (file); text.isNotEmpty())
        return text;
    if (const auto relative = relativeToProjectFile (file); relative.isNotEmpty())
        return relative;
    return relativeToProjectFolderSetting (file);
}

juce::String CProjectPaths::getUnresolvedText (const juce::File& file)
{
    if (file == juce::File() || file.existsAsFile())
        return {};
    return state().unresolved[file.getFullPathName()];
}
