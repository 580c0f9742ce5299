/*
 * Checks that CJSTokeniser splits JSON and JavaScript snippets into the expected kinds of token,
 * that reading at the end of the text gives an error token and stays there, and that its default
 * colour scheme lists one entry per token type, in type order. tokenise drives the tokeniser over
 * a CodeDocument the way the code editor does. describe turns both the actual and the expected
 * tokens into one string each, so a mismatch prints every token side by side. The cases table
 * spells tokens with short aliases of the tokeniser's type constants.
 */
#include "CJSTokeniser.h"

#include <gtest/gtest.h>

namespace
{
// The type is a plain int so it compares directly with readNextToken's result and with the enum
// aliases below.
struct Token
{
    int type;
    juce::String text;
};

// Reads the whole text the way the code editor does and returns each token with its text.
std::vector<Token> tokenise (const juce::String& text)
{
    juce::CodeDocument document;
    document.replaceAllContent (text);
    CJSTokeniser tokeniser;
    juce::CodeDocument::Iterator source (document);
    std::vector<Token> tokens;

    for (;;)
    {
        // Whitespace is skipped before each token, so no token's text ever starts with spaces or
        // newlines, and the cases list none.
        source.skipWhitespace();
        if (source.isEOF())
            break;

        const auto start = source.getPosition();
        const auto type = tokeniser.readNextToken (source);
        // Token text is cut from the original string by these positions, which works because the
        // document holds exactly that text.
        const auto end = source.getPosition();

        // A tokeniser that consumes nothing would make this loop spin forever; failing and
        // stopping keeps the test finite.
        if (end <= start)
        {
            ADD_FAILURE() << "no progress at " << start << " in " << text;
            break;
        }

        tokens.push_back ({ type, text.substring (start, end) });
    }

    return tokens;
}

// Each token becomes its type number, a colon and its text, and tokens are joined by spaces; a
// bracket token "{" becomes the bracket type's number followed by ":{".
juce::String describe (const std::vector<Token>& tokens)
{
    juce::StringArray parts;
    for (const auto& token : tokens)
        parts.add (juce::String (token.type) + ":" + token.text);
    return parts.joinIntoString (" ");
}

// Short aliases keep each case on a few lines; each is only a tokeniser type constant.
enum
{
    E = CJSTokeniser::tokenType_error,
    C = CJSTokeniser::tokenType_comment,
    K = CJSTokeniser::tokenType_keyword,
    O = CJSTokeniser::tokenType_operator,
    I = CJSTokeniser::tokenType_identifier,
    N = CJSTokeniser::tokenType_integer,
    F = CJSTokeniser::tokenType_float,
    S = CJSTokeniser::tokenType_string,
    B = CJSTokeniser::tokenType_bracket,
    P = CJSTokeniser::tokenType_punctuation,
};

struct Case
{
    const char* text;
    std::vector<Token> expected;
};

// Each expected list is the whole token sequence for its text, so an extra, missing or merged
// token fails the case.
const Case cases[] = {
    // JSON of a profile
    { "{\"model\": \"Spot\", \"channels\": [1, 2.5, -3]}",
      { { B, "{" }, { S, "\"model\"" }, { P, ":" }, { S, "\"Spot\"" }, { P, "," }, { S, "\"channels\"" }, { P, ":" },
        { B, "[" }, { N, "1" }, { P, "," }, { F, "2.5" }, { P, "," }, { N, "-3" }, { B, "]" }, { B, "}" } } },
    { "{\"a\": true, \"b\": null, \"c\": false}",
      { { B, "{" }, { S, "\"a\"" }, { P, ":" }, { K, "true" }, { P, "," }, { S, "\"b\"" }, { P, ":" }, { K, "null" },
        { P, "," }, { S, "\"c\"" }, { P, ":" }, { K, "false" }, { B, "}" } } },
    { "\"esc\\\"aped\" 1e3 0x1F", { { S, "\"esc\\\"aped\"" }, { F, "1e3" }, { N, "0x1F" } } },
    // operators that are one token
    { "a === b !== c", { { I, "a" }, { O, "===" }, { I, "b" }, { O, "!==" }, { I, "c" } } },
    { "= = =", { { O, "=" }, { O, "=" }, { O, "=" } } },
    { "x >>>= 1 >>> << <<< <= >=",
      { { I, "x" }, { O, ">>>=" }, { N, "1" }, { O, ">>>" }, { O, "<<" }, { O, "<<<" }, { O, "<=" }, { O, ">=" } } },
    { "&& &= &&= || |= ^^ ^= ++ += -- -= *= %= *== ? ~",
      { { O, "&&" }, { O, "&=" }, { O, "&&=" }, { O, "||" }, { O, "|=" }, { O, "^^" }, { O, "^=" }, { O, "++" },
        { O, "+=" }, { O, "--" }, { O, "-=" }, { O, "*=" }, { O, "%=" }, { O, "*==" }, { O, "?" }, { O, "~" } } },
    { "a /= b", { { I, "a" }, { O, "/=" }, { I, "b" } } },
    { "a / b", { { I, "a" }, { O, "/" }, { I, "b" } } },
    // a minus before a number belongs to it
    { "x -5", { { I, "x" }, { N, "-5" } } },
    { "x-1", { { I, "x" }, { N, "-1" } } },
    { "x - y", { { I, "x" }, { O, "-" }, { I, "y" } } },
    { ".5 . a", { { F, ".5" }, { P, "." }, { I, "a" } } },
    // identifiers and keywords
    { "$el _x a$b", { { I, "$el" }, { I, "_x" }, { I, "a$b" } } },
    { "dmx var Dmx let const in switch", { { K, "dmx" }, { K, "var" }, { I, "Dmx" }, { I, "let" }, { I, "const" }, { I, "in" }, { I, "switch" } } },
    { "function continue typeof return this", { { K, "function" }, { K, "continue" }, { K, "typeof" }, { K, "return" }, { K, "this" } } },
    { "functionfunctionf continueeeeeeeeee i", { { I, "functionfunctionf" }, { I, "continueeeeeeeeee" }, { I, "i" } } },
    { "# \\ @", { { E, "#" }, { E, "\\" }, { E, "@" } } },
    // comments
    { "a // rest ; \"x\nb", { { I, "a" }, { C, "// rest ; \"x\n" }, { I, "b" } } },
    { "/* one\ntwo */ c", { { C, "/* one\ntwo */" }, { I, "c" } } },
    // unterminated strings and comments run to the end of the text
    { "'open string\nnext line", { { S, "'open string\nnext line" } } },
    { "\"open", { { S, "\"open" } } },
    { "x /* never closed\n var y", { { I, "x" }, { C, "/* never closed\n var y" } } },
    { "\"ends with backslash\\", { { S, "\"ends with backslash\\" } } },
    { "-", { { O, "-" } } },
    { "/", { { O, "/" } } },
};
} // namespace

TEST (JSTokeniser, ReadsJSONAndJavaScriptSnippetsIntoTokenKinds)
{
    // The literals are taken as UTF-8 and compared as described strings, with the case text
    // printed when they differ.
    for (const auto& c : cases)
        EXPECT_EQ (describe (tokenise (juce::String::fromUTF8 (c.text))), describe (c.expected)) << c.text;
}

TEST (JSTokeniser, EndOfTextIsAnErrorTokenAndTakesNothing)
{
    // An empty document, so the iterator starts at end of text.
    juce::CodeDocument document;
    CJSTokeniser tokeniser;
    juce::CodeDocument::Iterator source (document);
    EXPECT_EQ (tokeniser.readNextToken (source), CJSTokeniser::tokenType_error);
    EXPECT_TRUE (source.isEOF());
}

TEST (JSTokeniser, ColourSchemeIndexEqualsTokenType)
{
    CJSTokeniser tokeniser;
    const auto scheme = tokeniser.getDefaultColourScheme();
    // Ten entries, one for each token type from error to punctuation.
    ASSERT_EQ (scheme.types.size(), 10);

    const std::pair<const char*, juce::uint32> expected[] = {
        { "Error", 0xffff0000 },   { "Comment", 0xff808080 },    { "Keyword", 0xff87ceeb }, { "Operator", 0xffffffff },
        { "Identifier", 0xffffffff }, { "Integer", 0xff20b2aa }, { "Float", 0xff20b2aa },   { "String", 0xffffa500 },
        { "Bracket", 0xffffffff }, { "Punctuation", 0xffffffff },
    };

    // The scheme's index must equal the token type, since the editor looks up a token's colour by
    // its type number.
    for (int type = 0; type < 10; ++type)
    {
        EXPECT_EQ (scheme.types[type].name, expected[type].first);
        EXPECT_EQ (scheme.types[type].colour.getARGB(), expected[type].second) << type;
    }
}
