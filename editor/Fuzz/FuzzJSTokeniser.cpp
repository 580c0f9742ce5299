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

    while (! source.isEOF())
    {
        const auto before = source.getPosition();
        const auto type = tokeniser.readNextToken (source);
        const auto after = source.getPosition();

        FuzzSupport::require (type >= 0 && type <= 9);
        FuzzSupport::require (after <= length);
        // Only trailing whitespace may end a read without taking a character.
        FuzzSupport::require (after > before || source.isEOF());
    }

    return 0;
}
