/*
 * Splits a code editor's text into coloured tokens. readNextToken chooses a branch from the first
 * character after whitespace. Numbers, strings and block comments are read by JUCE's C++ tokeniser
 * helpers. Words go through parseIdentifier, which copies a bounded prefix and looks it up in the
 * keyword lists that isReservedKeyword picks by length.
 */
#include "CJSTokeniser.h"

namespace
{
using Functions = juce::CppTokeniserFunctions;

// Consumes one character only when it is c, so repeated calls take optional followers, such as
// "===" as one token.
void skipIfNext (juce::CodeDocument::Iterator& source, juce::juce_wchar c) noexcept
{
    if (source.peekNextChar() == c)
        source.skip();
}

// The token buffer is null-terminated, so a compare result of 0 means the whole token equals the
// word, not just a prefix of it.
bool matchesAny (juce::String::CharPointerType token, const char* const* words) noexcept
{
    for (; *words != nullptr; ++words)
        if (token.compare (juce::CharPointer_ASCII (*words)) == 0)
            return true;

    return false;
}
} // namespace

bool CJSTokeniser::isIdentifierStart (juce::juce_wchar c) noexcept
{
    return juce::CharacterFunctions::isLetter (c) || c == '_' || c == '$';
}

bool CJSTokeniser::isIdentifierBody (juce::juce_wchar c) noexcept
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '$';
}

bool CJSTokeniser::isReservedKeyword (juce::String::CharPointerType token, int tokenLength) noexcept
{
    static const char* const words2[] = { "if", "do", nullptr };
    static const char* const words3[] = { "for", "new", "var", "dmx", nullptr };
    static const char* const words4[] = { "else", "null", "true", "this", nullptr };
    static const char* const words5[] = { "break", "false", "while", nullptr };
    static const char* const words6[] = { "return", "typeof", nullptr };
    static const char* const wordsLonger[] = { "continue", "function", nullptr };

    switch (tokenLength)
    {
        case 2: return matchesAny (token, words2);
        case 3: return matchesAny (token, words3);
        case 4: return matchesAny (token, words4);
        case 5: return matchesAny (token, words5);
        case 6: return matchesAny (token, words6);
        default: break;
    }

    return tokenLength >= 7 && tokenLength <= 16 && matchesAny (token, wordsLonger);
}

int CJSTokeniser::parseIdentifier (juce::CodeDocument::Iterator& source) noexcept
{
    // A fixed buffer: this runs for every visible token on every repaint and must not allocate.
    constexpr int maxStored = 20;
    int count = 0;
    // This allows up to four bytes for each stored character plus the terminator, so a
    // 20-character prefix always fits. Characters beyond it are read and counted but not stored.
    juce::String::CharPointerType::CharType buffer[(size_t) maxStored * 4 + 4] {};
    juce::String::CharPointerType destination (buffer);

    while (isIdentifierBody (source.peekNextChar()))
    {
        const auto c = source.nextChar();

        if (count < maxStored)
            destination.write (c);

        ++count;
    }

    destination.writeNull();

    // Keywords need at least 2 and at most 16 characters, so any word checked here was stored in
    // full.
    if (count >= 2 && count <= 16 && isReservedKeyword (juce::String::CharPointerType (buffer), count))
        return tokenType_keyword;

    return tokenType_identifier;
}

int CJSTokeniser::readNextToken (juce::CodeDocument::Iterator& source)
{
    source.skipWhitespace();
    const auto first = source.peekNextChar();

    switch (first)
    {
        // peekNextChar gives 0 at the end of the document, and nothing is consumed.
        case 0:
            return tokenType_error;

        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9':
        case '.':
        {
            const auto result = Functions::parseNumber (source);

            if (result != tokenType_error)
                return result;

            // Consumes one character so the tokeniser always moves on. A lone '.' is punctuation
            // and a digit that fails to parse is an error.
            source.skip();
            return first == '.' ? tokenType_punctuation : tokenType_error;
        }

        case ',': case ':': case ';':
            source.skip();
            return tokenType_punctuation;

        case '(': case ')': case '[': case ']': case '{': case '}':
            source.skip();
            return tokenType_bracket;

        case '"': case '\'':
            Functions::skipQuotedString (source);
            return tokenType_string;

        case '+':
            source.skip();
            Functions::skipIfNextCharMatches (source, '+', '=');
            return tokenType_operator;

        case '-':
        {
            source.skip();
            // This is tried after the '-' is consumed, so "-5" reads as one number token.
            // Otherwise the minus takes a following '-' or '='.
            const auto result = Functions::parseNumber (source);

            if (result != tokenType_error)
                return result;

            Functions::skipIfNextCharMatches (source, '-', '=');
            return tokenType_operator;
        }

        case '!': case '%': case '*': case '=':
            source.skip();
            // Up to two '=' may follow, which covers "==", "===", "!==" and "*=".
            skipIfNext (source, '=');
            skipIfNext (source, '=');
            return tokenType_operator;

        case '/':
        {
            source.skip();
            const auto next = source.peekNextChar();

            if (next == '/')
            {
                source.skipToEndOfLine();
                return tokenType_comment;
            }

            if (next == '*')
            {
                source.skip();
                Functions::skipComment (source);
                return tokenType_comment;
            }

            skipIfNext (source, '=');
            return tokenType_operator;
        }

        case '?': case '~':
            source.skip();
            return tokenType_operator;

        case '<': case '>':
            source.skip();
            // The same character may repeat twice before an '=', so ">>>=" makes one token.
            skipIfNext (source, first);
            skipIfNext (source, first);
            skipIfNext (source, '=');
            return tokenType_operator;

        case '&': case '^': case '|':
            source.skip();
            skipIfNext (source, first);
            skipIfNext (source, '=');
            return tokenType_operator;

        default:
            break;
    }

    if (isIdentifierStart (first))
        return parseIdentifier (source);

    // Any other character, such as '@', becomes a one-character error.
    source.skip();
    return tokenType_error;
}

juce::CodeEditorComponent::ColourScheme CJSTokeniser::getDefaultColourScheme()
{
    struct Entry
    {
        const char* name;
        juce::uint32 colour;
    };

    // The order of entries gives each name its index in the scheme, and a token's colour is found
    // by that index, so the entries must follow TokenType's order.
    static const Entry entries[] = {
        { "Error", 0xffff0000 },      { "Comment", 0xff808080 },  { "Keyword", 0xff87ceeb },
        { "Operator", 0xffffffff },   { "Identifier", 0xffffffff }, { "Integer", 0xff20b2aa },
        { "Float", 0xff20b2aa },      { "String", 0xffffa500 },   { "Bracket", 0xffffffff },
        { "Punctuation", 0xffffffff },
    };

    juce::CodeEditorComponent::ColourScheme scheme;

    for (const auto& entry : entries)
        scheme.set (entry.name, juce::Colour (entry.colour));

    return scheme;
}
