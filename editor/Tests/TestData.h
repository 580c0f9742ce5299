#pragma once

#include <juce_core/juce_core.h>

// Files kept with the tests in editor/Tests/data.
namespace TestData
{
inline juce::File file (const juce::String& relativePath)
{
    return juce::File (TAVLO_TEST_DATA).getChildFile (relativePath);
}

inline juce::File reproducer (const juce::String& name) { return file ("reproducers").getChildFile (name); }

inline juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock bytes;
    f.loadFileAsData (bytes);
    return bytes;
}
} // namespace TestData
