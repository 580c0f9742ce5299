/*
 * Counts snapshot scopes per thread and writes a value's JSON into a stream where each deferred
 * object records its place instead of its text. render then replays the stored bytes and writes
 * each deferred object's copied JSON at its recorded offset, in the order the pieces were noted.
 */
#include "CJSONSnapshot.h"

#include "CJSONWriter.h"

namespace
{
// Thread-local, so a scope on one thread never changes isTaking on another; nested scopes simply
// raise the count.
thread_local int openScopes = 0;
}

CJSONSnapshot::Scope::Scope() { ++openScopes; }
CJSONSnapshot::Scope::~Scope() { --openScopes; }
bool CJSONSnapshot::isTaking() { return openScopes > 0; }

void CJSONSnapshot::Stream::defer (const CDeferredJSONObject& object, int indentLevel, bool allOnOneLine,
                                   int maximumDecimalPlaces)
{
    // The offset is the text written so far, so pieces arrive in ascending offset order, which
    // render relies on.
    pieces.push_back ({ getDataSize(), CDeferredJSONObject::Ptr (const_cast<CDeferredJSONObject*> (&object)),
                        indentLevel, allOnOneLine, maximumDecimalPlaces });
}

CJSONSnapshot::CJSONSnapshot (const juce::var& value)
{
    CJSONWriter::write (text, value, 0, false, CJSONWriter::exactNumbers);
}

std::shared_ptr<const CJSONSnapshot> CJSONSnapshot::ofText (const juce::String& plainText)
{
    std::shared_ptr<CJSONSnapshot> snapshot (new CJSONSnapshot());
    snapshot->text.write (plainText.toRawUTF8(), plainText.getNumBytesAsUTF8());
    return snapshot;
}

juce::MemoryBlock CJSONSnapshot::render() const
{
    // Written straight into the block that is returned, rather than copied out of the stream at the end.
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out (block, false);
        // The stored text lacks the deferred parts, so room beyond its size is reserved up front.
        out.preallocate (text.getDataSize() * 2 + 256);
        render (out);
        // The stream trims the block to the text when it goes.
    }
    return block;
}

void CJSONSnapshot::render (juce::OutputStream& out) const
{
    const auto* bytes = static_cast<const char*> (text.getData());
    size_t written = 0;
    for (const auto& piece : text.pieces)
    {
        // Writes the stored bytes up to this piece; for example, a piece at offset 10 after 0
        // written writes bytes 0 to 9 first.
        out.write (bytes + written, piece.offset - written);
        written = piece.offset;
        piece.object->writeCopiedJSON (out, piece.indentLevel, piece.allOnOneLine, piece.maximumDecimalPlaces);
    }
    // The tail after the last piece, or the whole text when nothing was deferred.
    out.write (bytes + written, text.getDataSize() - written);
}
