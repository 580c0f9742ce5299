#pragma once

#include "CDeferredJSONObject.h"

#include <memory>
#include <vector>

// The JSON text of a value, taken in two steps so that a save holds the message thread only briefly:
// the constructor writes the text on the calling thread, where every CDeferredJSONObject (a plain copy
// of bulky data) only marks its place; render() then writes the whole text on any thread, the deferred
// parts included. The value's other objects are not touched after the constructor.
class CJSONSnapshot
{
public:
    // While a scope is alive on a thread, the show's bulky parts return CDeferredJSONObjects from their
    // toJSON instead of objects built at once. Only for values that go straight into a snapshot.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        JUCE_DECLARE_NON_COPYABLE (Scope)
    };
    static bool isTaking();

    // The text as CJSONWriter::toString (value, false) writes it: a saved file's, every number exact.
    explicit CJSONSnapshot (const juce::var& value);
    // A text that render writes as it is, for a plain text file written the way a save is.
    static std::shared_ptr<const CJSONSnapshot> ofText (const juce::String& text);

    // The whole text as UTF-8. Any thread, any number of times.
    juce::MemoryBlock render() const;
    // The same written to a stream.
    void render (juce::OutputStream& out) const;

    // The stream that deferred objects recognise while the constructor writes.
    class Stream : public juce::MemoryOutputStream
    {
    public:
        void defer (const CDeferredJSONObject& object, int indentLevel, bool allOnOneLine, int maximumDecimalPlaces);

    private:
        friend class CJSONSnapshot;
        struct Piece
        {
            size_t offset;
            CDeferredJSONObject::Ptr object;
            int indentLevel;
            bool allOnOneLine;
            int maximumDecimalPlaces;
        };
        std::vector<Piece> pieces;
    };

private:
    CJSONSnapshot() = default;

    Stream text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CJSONSnapshot)
};
