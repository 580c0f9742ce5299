#pragma once

#include <juce_core/juce_core.h>

// The text form of the per-user settings file, read and written by our own code:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <PROPERTIES>
//     <VALUE name="key" val="text"/>
//   </PROPERTIES>
//
// JUCE's XML reader hangs or reads past its buffer on some small files, and its properties file stores a
// value that looks like XML as an element that crashes the next start. Here every value is an attribute
// and comes back exactly as it was set; anything outside this form is refused with a reason.
class CSettingsFile
{
public:
    static constexpr size_t maxFileBytes = 4 * 1024 * 1024;
    // The console keeps a dozen; a key is looked up by a linear search, so thousands would be slow.
    static constexpr int maxValues = 1000;

    // Reads the file's bytes into key/value pairs (case-sensitive keys; a later duplicate wins). On a
    // refusal the values are left empty and the result says why.
    static juce::Result parse (const void* data, size_t numBytes, juce::StringPairArray& values);

    // The file's text for these values, in their order.
    static juce::String format (const juce::StringPairArray& values);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSettingsFile)
};
