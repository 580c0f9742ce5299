// A project file's text as the console opens it: guarded JSON reading, then the header check. Read from a file,
// an accepted show always has an id: the one the file holds, else one made from the file's bytes.
#include "CProjectFile.h"
#include "CProjectUniqueID.h"
#include "FuzzSupport.h"

namespace
{
juce::File showFile()
{
    static const ScratchFolder scratch ("tavlo-fuzz-project-header", "home");
    FuzzSupport::require (scratch.isValid());
    return juce::File (std::getenv ("HOME")).getChildFile ("show.dmx");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::var project;
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    const auto result = CProjectFile::parse (text, project);
    // A refused text leaves nothing behind; an accepted one is an object with our cookie.
    FuzzSupport::require (result.wasOk() == project.isObject());
    if (result.wasOk())
        FuzzSupport::require (project["cookie"].toString() == "tavlodmx");

    // An empty text would remove the file (JUCE writes none).
    static const auto file = showFile();
    if (size == 0 || ! file.replaceWithData (data, size))
        return 0;
    juce::var read;
    if (CProjectFile::read (file, read).failed())
        return 0;
    FuzzSupport::require (CProjectUniqueID::isHeldBy (read));
    const auto held = FuzzSupport::json (data, size);
    const auto id = read[CProjectUniqueID::key].toString();
    if (CProjectUniqueID::isHeldBy (held))
    {
        FuzzSupport::require (id == held[CProjectUniqueID::key].toString());
        return 0;
    }
    FuzzSupport::require (id == CProjectUniqueID::ofFileBytes (data, size) && id.length() == 32
                          && id.containsOnly ("0123456789abcdef") && id[12] == '8');
    // Every read of the same bytes: the same id.
    juce::var again;
    FuzzSupport::require (CProjectFile::read (file, again).wasOk() && again[CProjectUniqueID::key].toString() == id);
    return 0;
}
