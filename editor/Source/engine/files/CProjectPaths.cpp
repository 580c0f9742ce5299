#include "CProjectPaths.h"

#include "CSettings.h"

namespace
{
struct State
{
    juce::File projectFileFolder;
    juce::StringPairArray unresolved { false }; // full path -> stored text
};

State& state()
{
    static State s;
    return s;
}
} // namespace

void CProjectPaths::setProjectFileFolder (const juce::File& folder) { state().projectFileFolder = folder; }
juce::File CProjectPaths::getProjectFileFolder() { return state().projectFileFolder; }

juce::File CProjectPaths::resolve (const juce::String& storedPath)
{
    const auto folder = CSettings::getInstance()->getValue ("projectFolder");
    const juce::File base = juce::File::isAbsolutePath (folder) ? juce::File (folder)
                                                                 : juce::File::getCurrentWorkingDirectory();
    const auto file = base.getChildFile (storedPath);
    if (file.existsAsFile())
        return file;
    auto& s = state();
    if (! juce::File::isAbsolutePath (storedPath) && s.projectFileFolder != juce::File())
    {
        const auto besideProject = s.projectFileFolder.getChildFile (storedPath);
        if (besideProject.existsAsFile())
            return besideProject;
    }
    s.unresolved.set (file.getFullPathName(), storedPath);
    return file;
}

juce::String CProjectPaths::getUnresolvedText (const juce::File& file)
{
    if (file == juce::File() || file.existsAsFile())
        return {};
    return state().unresolved[file.getFullPathName()];
}
