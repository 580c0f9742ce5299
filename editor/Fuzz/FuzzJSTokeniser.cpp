// The code editors' tokeniser: any text, read token by token to its end.
#include "CJSTokeniser.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::CodeDocument document;
    document.replaceAllContent (CUTF8::decode (data, size));
    CJSTokeniser tokeniser;
    juce::CodeDocument::Iterator source (document);
    const int length = document.getNumCharacters();

    // The iterator reports its end only once a read has gone past it, so the position bounds the loop.
    while (! source.isEOF() && source.getPosition() < length)
    {
        const auto before = source.getPosition();
        const auto type = tokeniser.readNextToken (source);
        const auto after = source.getPosition();

        FuzzSupport::require (type >= 0 && type <= 9);
        FuzzSupport::require (after <= length);
        // Every read takes at least one character; only whitespace at the end may be all that is left.
        FuzzSupport::require (after > before);
    }

    return 0;
}
