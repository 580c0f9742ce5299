#pragma once

#include <juce_core/juce_core.h>

// A part of a JSON value that holds a plain copy of its data and writes its text later, on whichever
// thread renders the CJSONSnapshot it is part of. A save builds these on the message thread, where
// copying is cheap, and leaves the long work of writing the text to the save worker.
//
// It is an object only for writing: it has no properties to read.
class CDeferredJSONObject : public juce::DynamicObject
{
public:
    // Inside a CJSONSnapshot's stream, only keeps its place; anywhere else writes its text at once.
    void writeAsJSON (juce::OutputStream& out, int indentLevel, bool allOnOneLine, int maximumDecimalPlaces) override;

    // The same text CJSONWriter gives a juce::DynamicObject holding the data. Any thread.
    virtual void writeCopiedJSON (juce::OutputStream& out, int indentLevel, bool allOnOneLine,
                                  int maximumDecimalPlaces) const = 0;

    using Ptr = juce::ReferenceCountedObjectPtr<CDeferredJSONObject>;
};
