#pragma once

#include <juce_core/juce_core.h>

// Files kept with the tests in editor/Tests/data.
namespace TestData
{
// The build names the folder relative to the test program's own folder, not by its full path, so that the
// compile flags are the same in every clone and clones share the compiler cache. The program finds it from
// wherever it is started.
inline juce::File folder()
{
    static const auto data = juce::File ("/proc/self/exe").getLinkedTarget().getParentDirectory()
                                 .getChildFile (TAVLO_TEST_DATA_FROM_PROGRAM);
    return data;
}

inline juce::File file (const juce::String& relativePath)
{
    return folder().getChildFile (relativePath);
}

inline juce::File reproducer (const juce::String& name) { return file ("reproducers").getChildFile (name); }

inline juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock bytes;
    f.loadFileAsData (bytes);
    return bytes;
}
} // namespace TestData
