#include "CJSONParser.h"

#include "CJSONText.h"

#include <cstring>

namespace
{
bool isBlank (char c) { return c == ' ' || (c >= 9 && c <= 13); }
bool isDigit (char c) { return c >= '0' && c <= '9'; }

int hexValue (char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void appendUTF8 (std::string& text, juce::juce_wchar c)
{
    char bytes[8];
    juce::CharPointer_UTF8 writer (bytes);
    writer.write (c);
    text.append (bytes, (size_t) (writer.getAddress() - bytes));
}
} // namespace

CJSONParser::CJSONParser (const char* text) : start (text), at (text) {}

juce::Result CJSONParser::parse (const char* text, juce::var& result)
{
    CJSONParser parser (text);
    juce::var parsed;
    if (! parser.parseObjectOrArray (parsed))
        return juce::Result::fail (parser.error);
    result = std::move (parsed);
    return juce::Result::ok();
}

bool CJSONParser::fail (const char* message, const char* location)
{
    // Lines and columns count characters, as JUCE's parser counts them.
    int line = 1, column = 1;
    for (const char* p = start; p < location && *p != 0; ++p)
    {
        if ((static_cast<unsigned char> (*p) & 0xc0) == 0x80)
            continue;
        ++column;
        if (*p == '\n')
        {
            column = 1;
            ++line;
        }
    }
    error = juce::String (line) + ":" + juce::String (column) + ": error: " + message;
    return false;
}

void CJSONParser::skipWhitespace()
{
    while (isBlank (*at))
        ++at;
}

bool CJSONParser::parseObjectOrArray (juce::var& result)
{
    skipWhitespace();
    if (*at == '{')
    {
        ++at;
        return parseObject (result);
    }
    if (*at == '[')
    {
        ++at;
        return parseArray (result);
    }
    if (*at != 0)
        return fail ("Expected '{' or '['", at);
    result = juce::var();
    return true;
}

bool CJSONParser::parseString (char quote, std::string& text)
{
    text.clear();
    for (;;)
    {
        // A run of plain bytes is copied at once; the text is valid UTF-8 already.
        const char* run = at;
        while (*at != quote && *at != '\\' && *at != 0)
            ++at;
        text.append (run, (size_t) (at - run));

        if (*at == quote)
        {
            ++at;
            return true;
        }
        if (*at == 0)
            return fail ("Unexpected EOF in string constant", at);

        const char* errorLocation = ++at;
        juce::juce_wchar c = static_cast<unsigned char> (*at);
        if (c == 0)
            return fail ("Unexpected EOF in string constant", at);
        ++at;

        switch (c)
        {
            case 'a': c = '\a'; break;
            case 'b': c = '\b'; break;
            case 'f': c = '\f'; break;
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            case 'u':
            {
                c = 0;
                for (int i = 0; i < 4; ++i)
                {
                    const int digit = hexValue (*at);
                    if (digit < 0)
                        return fail ("Syntax error in unicode escape sequence", errorLocation);
                    ++at;
                    c = (c << 4) + (juce::juce_wchar) digit;
                }
                if (c == 0)
                    return fail ("Unexpected EOF in string constant", at);
                break;
            }
            default:
                // Any other escaped character stands for itself; a multi-byte one is copied whole below.
                if (c >= 0x80)
                {
                    --at;
                    continue;
                }
                break;
        }
        appendUTF8 (text, c);
    }
}

bool CJSONParser::propertyName (juce::Identifier& name)
{
    if (! parseString ('"', scratch))
        return false;
    if (scratch.empty())
        return false;

    auto found = names.find (scratch);
    if (found == names.end())
        found = names.emplace (scratch, juce::Identifier (juce::String::fromUTF8 (scratch.data(), (int) scratch.size()))).first;
    name = found->second;
    return true;
}

bool CJSONParser::parseNumber (bool isNegative, juce::var& result)
{
    const char* originalPos = at;
    juce::int64 intValue = 0;

    for (;;)
    {
        const char c = *at;
        if (isDigit (c))
        {
            intValue = intValue * 10 + (c - '0');
            ++at;
            continue;
        }
        if (c == 'e' || c == 'E' || c == '.')
        {
            // The same reading of the digits as JUCE's, so that every value keeps its bits.
            juce::CharPointer_UTF8 number (originalPos);
            const double value = juce::CharacterFunctions::readDoubleValue (number);
            at = number.getAddress();
            result = isNegative ? -value : value;
            return true;
        }
        if (isBlank (c) || c == ',' || c == '}' || c == ']' || c == 0)
            break;
        return fail ("Syntax error in number", at);
    }

    const auto corrected = isNegative ? -intValue : intValue;
    result = (intValue >> 31) != 0 ? juce::var (corrected) : juce::var ((int) corrected);
    return true;
}

bool CJSONParser::parseAny (juce::var& result)
{
    skipWhitespace();
    const char* originalLocation = at;

    switch (*at)
    {
        case '{': ++at; return parseObject (result);
        case '[': ++at; return parseArray (result);
        case '"':
        case '\'':
        {
            const char quote = *at++;
            std::string text;
            if (! parseString (quote, text))
                return false;
            result = juce::String::fromUTF8 (text.data(), (int) text.size());
            return true;
        }
        case '-':
            ++at;
            skipWhitespace();
            if (! isDigit (*at))
                return fail ("Syntax error in number", at);
            return parseNumber (true, result);
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9':
            return parseNumber (false, result);
        case 't':
            if (std::strncmp (at, "true", 4) == 0) { at += 4; result = true; return true; }
            break;
        case 'f':
            if (std::strncmp (at, "false", 5) == 0) { at += 5; result = false; return true; }
            break;
        case 'n':
            if (std::strncmp (at, "null", 4) == 0) { at += 4; result = juce::var(); return true; }
            break;
        default:
            break;
    }
    return fail ("Syntax error", originalLocation);
}

bool CJSONParser::parseObject (juce::var& result)
{
    if (++depth > CJSONText::maxNestingDepth)
        return fail ("nested too deep", at);
    auto* object = new juce::DynamicObject();
    result = juce::var (object);
    auto& properties = object->getProperties();
    const char* startOfObject = at;

    for (;;)
    {
        skipWhitespace();
        const char* errorLocation = at;
        const char c = *at;
        if (c == '}')
        {
            ++at;
            --depth;
            return true;
        }
        if (c == 0)
            return fail ("Unexpected EOF in object declaration", startOfObject);
        if (c != '"')
            return fail ("Expected a property name in double-quotes", errorLocation);

        errorLocation = ++at;
        juce::Identifier name;
        if (! propertyName (name))
            return error.isNotEmpty() ? false : fail ("Invalid property name", errorLocation);

        skipWhitespace();
        if (*at != ':')
            return fail ("Expected ':'", at);
        ++at;

        juce::var value;
        if (! parseAny (value))
            return false;
        properties.set (name, std::move (value));

        skipWhitespace();
        if (*at == ',')
        {
            ++at;
            continue;
        }
        if (*at == '}')
        {
            ++at;
            --depth;
            return true;
        }
        return fail ("Expected ',' or '}'", at);
    }
}

bool CJSONParser::parseArray (juce::var& result)
{
    if (++depth > CJSONText::maxNestingDepth)
        return fail ("nested too deep", at);
    result = juce::var (juce::Array<juce::var>());
    auto* array = result.getArray();
    const char* startOfArray = at;

    for (;;)
    {
        skipWhitespace();
        if (*at == ']')
        {
            ++at;
            --depth;
            return true;
        }
        if (*at == 0)
            return fail ("Unexpected EOF in array declaration", startOfArray);

        juce::var element;
        if (! parseAny (element))
            return false;
        array->add (std::move (element));

        skipWhitespace();
        if (*at == ',')
        {
            ++at;
            continue;
        }
        if (*at == ']')
        {
            ++at;
            --depth;
            return true;
        }
        return fail ("Expected ',' or ']'", at);
    }
}
