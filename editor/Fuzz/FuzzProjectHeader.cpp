// A project file's text as the console opens it: guarded JSON reading, then the header check.
#include "CProjectFile.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::var project;
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    const auto result = CProjectFile::parse (text, project);
    // A refused text leaves nothing behind; an accepted one is an object with our cookie.
    FuzzSupport::require (result.wasOk() == project.isObject());
    if (result.wasOk())
        FuzzSupport::require (project["cookie"].toString() == "tavlodmx");
    return 0;
}
