#include "CJSONText.h"

#include "CJSONParser.h"
#include "CRegularFileReader.h"
#include "CUTF8.h"

#include <algorithm>
#include <cstring>

namespace
{
bool isDigit (char c) { return c >= '0' && c <= '9'; }
// As JUCE's reader: a space, or a tab, a line feed, a vertical tab, a form feed or a carriage return.
bool isBlank (char c) { return c == ' ' || (c >= 9 && c <= 13); }
// Characters that prepare() looks at; everything between them is copied unchanged.
bool startsToken (char c) { return c == '"' || c == '\'' || c == '[' || c == '{' || c == ']' || c == '}' || c == '-' || isDigit (c); }
bool isNumberEnd (char c) { return isBlank (c) || c == ',' || c == ']' || c == '}' || c == 0; }

int hexValue (char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of a "\uXXXX" escape starting at text[i] (the backslash), or -1.
int escapedUnit (const char* text, size_t length, size_t i)
{
    if (i + 6 > length || text[i] != '\\' || text[i + 1] != 'u')
        return -1;
    int unit = 0;
    for (size_t k = i + 2; k < i + 6; ++k)
    {
        const int digit = hexValue (text[k]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// The offset in the text as written of an offset into the prepared text. One inside a part that was
// written differently falls within that part.
size_t writtenOffset (const std::vector<CJSONText::Shift>& shifts, size_t prepared)
{
    const auto next = std::upper_bound (shifts.begin(), shifts.end(), prepared,
                                        [] (size_t offset, const CJSONText::Shift& shift) { return offset < shift.prepared; });
    size_t written = prepared;
    if (next != shifts.begin())
        written = std::prev (next)->written + (prepared - std::prev (next)->prepared);
    return next != shifts.end() ? std::min (written, next->written) : written;
}

// A number token: the digits of its integer part, its fraction and its exponent, as found in the text.
struct NumberToken
{
    size_t intStart = 0, intEnd = 0, fracStart = 0, fracEnd = 0, expStart = 0, expEnd = 0;
    bool negativeExponent = false;
    size_t end = 0;
};

NumberToken scanNumber (const char* text, size_t length, size_t i)
{
    NumberToken t;
    t.intStart = i;
    while (i < length && isDigit (text[i]))
        ++i;
    t.intEnd = t.fracStart = t.fracEnd = i;

    if (i < length && text[i] == '.')
    {
        t.fracStart = ++i;
        while (i < length && isDigit (text[i]))
            ++i;
        t.fracEnd = i;
    }

    t.expStart = t.expEnd = i;
    if (i < length && (text[i] == 'e' || text[i] == 'E'))
    {
        size_t k = i + 1;
        if (k < length && (text[k] == '+' || text[k] == '-'))
            t.negativeExponent = text[k++] == '-';
        const size_t digitsStart = k;
        while (k < length && isDigit (text[k]))
            ++k;
        if (k > digitsStart)
        {
            t.expStart = digitsStart;
            t.expEnd = k;
            i = k;
        }
    }

    t.end = i;
    return t;
}

size_t skipZeros (const char* text, size_t from, size_t to)
{
    while (from < to && text[from] == '0')
        ++from;
    return from;
}

// True when the significant digits of an integer part are more than an int64 holds.
bool overflowsInt64 (const char* digits, size_t count)
{
    static constexpr char largest[] = "9223372036854775807";
    constexpr size_t largestCount = sizeof (largest) - 1;
    return count > largestCount || (count == largestCount && std::memcmp (digits, largest, largestCount) > 0);
}

// JUCE reads the integer digits into an int64 and the exponent into an int, both without a check. A
// number that could overflow either is written again in a short scientific form of the same value (to
// the 19 digits a double can tell apart), whose exponent JUCE turns into infinity or zero where it
// leaves the double's range. Every whole number an int64 holds is left as it is, so that it stays whole.
void writeNumber (std::string& out, const char* text, const NumberToken& t)
{
    const size_t intSignificant = skipZeros (text, t.intStart, t.intEnd);
    const size_t expSignificant = skipZeros (text, t.expStart, t.expEnd);
    const bool risky = overflowsInt64 (text + intSignificant, t.intEnd - intSignificant) || (t.expEnd - expSignificant) > 5;
    if (! risky)
    {
        out.append (text + t.intStart, t.end - t.intStart);
        return;
    }

    juce::int64 exponent = 0;
    for (size_t k = expSignificant; k < t.expEnd; ++k)
        exponent = juce::jmin ((juce::int64) 1000000, exponent * 10 + (text[k] - '0'));
    if (t.negativeExponent)
        exponent = -exponent;

    // The significant digits in order, and the exponent of the first one. Copied by their counts only:
    // the token may end the text, with nothing readable after it.
    std::string digits;
    if (intSignificant < t.intEnd)
    {
        exponent += (juce::int64) (t.intEnd - intSignificant) - 1;
        digits.assign (text + intSignificant, t.intEnd - intSignificant);
        digits.append (text + t.fracStart, t.fracEnd - t.fracStart);
    }
    else
    {
        const size_t fracSignificant = skipZeros (text, t.fracStart, t.fracEnd);
        exponent -= (juce::int64) (fracSignificant - t.fracStart) + 1;
        digits.assign (text + fracSignificant, t.fracEnd - fracSignificant);
    }

    digits.resize (std::min (digits.size(), (size_t) 19));
    while (! digits.empty() && digits.back() == '0')
        digits.pop_back();
    if (digits.empty())
    {
        out += "0";
        return;
    }

    exponent = juce::jlimit ((juce::int64) -99999, (juce::int64) 99999, exponent);
    out += digits[0];
    out += '.';
    out += digits.size() > 1 ? digits.substr (1) : std::string ("0");
    out += 'e';
    out += std::to_string (exponent);
}
} // namespace

juce::Result CJSONText::prepare (const juce::String& source, std::string& out)
{
    const auto text = CUTF8::repair (source);
    return prepare (text.toRawUTF8(), text.getNumBytesAsUTF8(), out);
}

juce::Result CJSONText::prepare (const char* text, size_t length, std::string& out,
                                 std::vector<CJSONParser::Span>* spans, std::vector<Shift>* shifts, size_t* valueEnd)
{
    if (valueEnd != nullptr)
        *valueEnd = length;

    // Called after each part that may be written differently: notes where the two texts line up again.
    auto lastShift = (std::ptrdiff_t) out.size();
    auto noteShift = [&] (size_t i)
    {
        const auto shift = (std::ptrdiff_t) out.size() - (std::ptrdiff_t) i;
        if (shifts != nullptr && shift != lastShift)
            shifts->push_back ({ out.size(), i });
        lastShift = shift;
    };

    int depth = 0;
    constexpr size_t noSpan = std::numeric_limits<size_t>::max();
    size_t openedAt[CJSONParser::Span::deepest + 1];
    std::fill (std::begin (openedAt), std::end (openedAt), noSpan);

    for (size_t i = 0; i < length;)
    {
        const char c = text[i];

        if (c == '"' || c == '\'')
        {
            // A string: copied up to its closing quote, with escaped surrogates joined into the character
            // they stand for and a lone one replaced, so that no half character reaches a juce::String.
            out.push_back (c);
            ++i;
            while (i < length && text[i] != c)
            {
                // Plain bytes up to the next escape or the closing quote go out in one piece.
                size_t run = i;
                while (run < length && text[run] != c && text[run] != '\\')
                    ++run;
                if (run > i)
                {
                    out.append (text + i, run - i);
                    i = run;
                    continue;
                }

                const int unit = escapedUnit (text, length, i);
                if (unit >= 0xd800 && unit <= 0xdbff)
                {
                    const int low = escapedUnit (text, length, i + 6);
                    if (low >= 0xdc00 && low <= 0xdfff)
                    {
                        CUTF8::append (out, (juce::juce_wchar) (0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00)));
                        i += 12;
                        noteShift (i);
                        continue;
                    }
                }
                // JUCE's reader takes an escaped NUL for the end of the text and refuses the whole file.
                if ((unit >= 0xd800 && unit <= 0xdfff) || unit == 0)
                {
                    out += "\\ufffd";
                    i += 6;
                    continue;
                }

                if (text[i] == '\\' && i + 1 < length)
                {
                    out.append (text + i, 2);
                    i += 2;
                    continue;
                }
                out.push_back (text[i++]);
            }
            if (i < length)
                out.push_back (text[i++]);
            continue;
        }

        if (c == '[' || c == '{')
        {
            if (++depth > maxNestingDepth)
                return juce::Result::fail (lineAndColumn (text, i) + "nested deeper than " + juce::String (maxNestingDepth)
                                           + " levels");
            if (depth <= CJSONParser::Span::deepest)
                openedAt[depth] = out.size();
        }
        else if (c == ']' || c == '}')
        {
            // Large containers near the top are noted, so that the parser can read them side by side.
            if (spans != nullptr && depth >= 2 && depth <= CJSONParser::Span::deepest && openedAt[depth] != noSpan)
            {
                const size_t end = out.size() + 1;
                if (end - openedAt[depth] >= CJSONParser::Span::minimumBytes)
                    spans->push_back ({ openedAt[depth], end, depth });
                openedAt[depth] = noSpan;
            }
            if (depth == 1)
            {
                // The value is whole: what follows is no part of it, and is neither checked nor rewritten.
                out.push_back (c);
                if (valueEnd != nullptr)
                    *valueEnd = i + 1;
                return juce::Result::ok();
            }
            depth = juce::jmax (0, depth - 1);
        }
        else if (c == '-' || isDigit (c))
        {
            size_t k = i;
            if (c == '-')
            {
                // JUCE allows blanks between the sign and the digits.
                out.push_back ('-');
                ++k;
                while (k < length && isBlank (text[k]))
                    ++k;
                if (k >= length || ! isDigit (text[k]))
                    return juce::Result::fail (lineAndColumn (text, i) + "a minus sign without a number");
            }
            const auto token = scanNumber (text, length, k);
            // JUCE's reader would go on into a second exponent or a stray digit run after a rewritten one,
            // unchecked; JSON allows nothing but a separator here.
            if (token.end < length && ! isNumberEnd (text[token.end]))
                return juce::Result::fail (lineAndColumn (text, token.end) + "not a number");
            writeNumber (out, text, token);
            i = token.end;
            noteShift (i);
            continue;
        }

        // Blanks, separators and words up to the next string, bracket or number go out in one piece.
        size_t run = i + 1;
        while (run < length && ! startsToken (text[run]))
            ++run;
        out.append (text + i, run - i);
        i = run;
    }

    return juce::Result::ok();
}

juce::Result CJSONText::parse (const juce::String& source, juce::var& result, Place* textAfterEnd)
{
    // Text from outside may reach here as a juce::String holding any bytes.
    const auto text = CUTF8::repair (source);
    return parseValidUTF8 (text.toRawUTF8(), text.getNumBytesAsUTF8(), result, textAfterEnd);
}

juce::Result CJSONText::parseWhole (const juce::String& text, juce::var& result)
{
    Place after;
    const auto parsed = parse (text, result, &after);
    if (parsed.failed() || ! after.isFound())
        return parsed;
    result = juce::var();
    return juce::Result::fail (after.toString() + "error: Text after the end of the value");
}

juce::Result CJSONText::parseValidUTF8 (const char* text, size_t numBytes, juce::var& result, Place* textAfterEnd)
{
    result = juce::var();
    if (textAfterEnd != nullptr)
        *textAfterEnd = {};
    std::string prepared;
    prepared.reserve (numBytes + 16);
    std::vector<CJSONParser::Span> spans;
    std::vector<Shift> shifts;
    size_t valueEnd = numBytes;
    const auto check = prepare (text, numBytes, prepared, &spans, &shifts, &valueEnd);
    if (check.failed())
        return check;

    // The parser says where it stopped in the prepared text; the operator needs the place in the file.
    CJSONParser::Failure failure;
    const auto parsed = CJSONParser::parse (prepared.c_str(), result, std::move (spans), &failure);
    if (parsed.failed())
        return juce::Result::fail (lineAndColumn (text, writtenOffset (shifts, failure.offset)) + "error: " + failure.message);

    // The parser read up to the value's end, where the prepared text ends; anything but blanks after it is
    // said, never dropped without a word.
    if (textAfterEnd != nullptr)
    {
        auto after = valueEnd;
        while (after < numBytes && isBlank (text[after]))
            ++after;
        if (after < numBytes)
            *textAfterEnd = placeOf (text, after);
    }
    return parsed;
}

juce::String CJSONText::lineAndColumn (const char* text, size_t offset)
{
    return placeOf (text, offset).toString();
}

CJSONText::Place CJSONText::placeOf (const char* text, size_t offset)
{
    int line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i)
    {
        // A character's continuation bytes add no column.
        if ((static_cast<unsigned char> (text[i]) & 0xc0) == 0x80)
            continue;
        ++column;
        if (text[i] == '\n')
        {
            ++line;
            column = 1;
        }
    }
    return { line, column };
}

juce::Result CJSONText::parse (const void* utf8, size_t numBytes, juce::var& result, Place* textAfterEnd)
{
    result = juce::var();
    if (textAfterEnd != nullptr)
        *textAfterEnd = {};
    if ((juce::int64) numBytes > maxFileBytes)
        return juce::Result::fail ("larger than " + juce::String (maxFileBytes / (1024 * 1024)) + " MB");
    // Valid text (no NUL either) is read where it lies; only broken text is repaired into a copy first.
    if (CUTF8::isValid (utf8, numBytes))
        return parseValidUTF8 (static_cast<const char*> (utf8), numBytes, result, textAfterEnd);
    const auto repaired = CUTF8::decode (utf8, numBytes);
    return parseValidUTF8 (repaired.toRawUTF8(), repaired.getNumBytesAsUTF8(), result, textAfterEnd);
}

juce::Result CJSONText::parseFile (const juce::File& file, juce::var& result, Place* textAfterEnd, juce::MemoryBlock* bytesRead)
{
    result = juce::var();
    if (textAfterEnd != nullptr)
        *textAfterEnd = {};
    if (! file.existsAsFile())
        return juce::Result::fail ("no such file: " + file.getFullPathName());

    juce::MemoryBlock ownBytes;
    auto& bytes = bytesRead != nullptr ? *bytesRead : ownBytes;
    bytes.reset();
    const auto reading = CRegularFileReader::read (file, maxFileBytes, bytes);
    if (reading.failed())
        return reading;
    return parse (bytes.getData(), bytes.getSize(), result, textAfterEnd);
}

bool CJSONText::nestsDeeperThan (const juce::var& value, int levels)
{
    const bool isContainer = value.isArray() || value.getDynamicObject() != nullptr;
    if (! isContainer)
        return false;
    if (levels <= 0)
        return true;

    if (auto* array = value.getArray())
    {
        for (const auto& element : *array)
            if (nestsDeeperThan (element, levels - 1))
                return true;
    }
    else if (auto* object = value.getDynamicObject())
    {
        for (const auto& property : object->getProperties())
            if (nestsDeeperThan (property.value, levels - 1))
                return true;
    }
    return false;
}
