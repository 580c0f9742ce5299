#include "CJSONWriter.h"

#include "CDeferredJSONObject.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>

namespace CJSONWriter
{
namespace
{
// Gathers the small pieces of one step of the layout (a separator, a line end, an indent, a quoted key, a
// brace) and hands them to the stream in one write: a large show's text is millions of such pieces, and a
// stream call for each cost more than writing the bytes.
class Pieces
{
public:
    explicit Pieces (juce::OutputStream& stream) : out (stream) {}
    ~Pieces() { flush(); }

    void add (const char* bytes, size_t numBytes)
    {
        if (used + numBytes > sizeof (buffer))
        {
            flush();
            if (numBytes > sizeof (buffer))
            {
                out.write (bytes, numBytes);
                return;
            }
        }
        std::memcpy (buffer + used, bytes, numBytes);
        used += numBytes;
    }

    void add (char c) { add (&c, 1); }

    void addNewLine()
    {
        const auto& newLine = out.getNewLineString();
        add (newLine.toRawUTF8(), newLine.getNumBytesAsUTF8());
    }

    void addSpaces (int numSpaces)
    {
        while (numSpaces > 0)
        {
            if (used == sizeof (buffer))
                flush();
            const auto n = juce::jmin ((size_t) numSpaces, sizeof (buffer) - used);
            std::memset (buffer + used, ' ', n);
            used += n;
            numSpaces -= (int) n;
        }
    }

    // A text that needs no escapes, quoted; false, with nothing added, for any other text.
    bool addQuotedPlain (const juce::String& text)
    {
        const char* const start = text.toRawUTF8();
        const char* p = start;
        while (isPlain (*p))
            ++p;
        if (*p != 0)
            return false;
        add ('"');
        add (start, (size_t) (p - start));
        add ('"');
        return true;
    }

    void flush()
    {
        if (used > 0)
            out.write (buffer, used);
        used = 0;
    }

    static bool isPlain (char c)
    {
        const auto byte = static_cast<unsigned char> (c);
        return byte >= 32 && byte < 127 && c != '"' && c != '\\';
    }

private:
    juce::OutputStream& out;
    char buffer[256];
    size_t used = 0;
};

// The separator from the member before and the indent of a member's key.
void addKeyIndent (Pieces& pieces, bool first, int indentLevel, bool allOnOneLine)
{
    if (! first)
    {
        if (allOnOneLine)
            pieces.add (", ", 2);
        else
        {
            pieces.add (',');
            pieces.addNewLine();
        }
    }
    if (! allOnOneLine)
        pieces.addSpaces (indentLevel + indentSize);
}

void writeEscaped (juce::OutputStream& out, juce::juce_wchar c)
{
    out << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
}

// JUCE's escapes, except that a bell is written as \u0007: "\a" is no JSON escape. Runs of plain ASCII
// bytes are written as they are, without decoding them one character at a time.
void writeEscapedText (juce::OutputStream& out, const juce::String& text)
{
    const char* p = text.toRawUTF8();
    for (;;)
    {
        const char* run = p;
        while (Pieces::isPlain (*p))
            ++p;
        if (p > run)
            out.write (run, (size_t) (p - run));

        juce::CharPointer_UTF8 next (p);
        const auto c = next.getAndAdvance();
        p = next.getAddress();
        switch (c)
        {
            case 0: return;
            case '"': out << "\\\""; break;
            case '\\': out << "\\\\"; break;
            case '\b': out << "\\b"; break;
            case '\f': out << "\\f"; break;
            case '\t': out << "\\t"; break;
            case '\r': out << "\\r"; break;
            case '\n': out << "\\n"; break;
            default:
                if (c >= 32 && c < 127)
                    out.writeByte ((char) c); // an overlong form of a plain character
                else if (juce::CharPointer_UTF16::getBytesRequiredFor (c) > 2)
                {
                    juce::CharPointer_UTF16::CharType pair[2];
                    juce::CharPointer_UTF16 utf16 (pair);
                    utf16.write (c);
                    writeEscaped (out, (juce::uint16) pair[0]);
                    writeEscaped (out, (juce::uint16) pair[1]);
                }
                else
                {
                    writeEscaped (out, c);
                }
                break;
        }
    }
}

// Above this a double has no fraction worth writing in fixed form, and the fixed form of 1e300 would run
// to 300 digits: such a magnitude keeps its shortest form.
constexpr double largestFixed = 1.0e15;
// The significant digits that tell every float apart.
constexpr int floatDigits = 9;
// The digits JUCE's number reader (and so CJSONParser) keeps; it counts the zeros that lead a fraction.
constexpr int digitsJUCEReads = 18;

// The digits of a number's text before its exponent: the significant ones, and the ones JUCE's reader
// counts (every digit of a fraction, but no zero leading the whole part).
struct Digits
{
    int significant = 0, asRead = 0;
};

Digits countDigits (const char* text, const char* end)
{
    Digits digits;
    bool fraction = false, nonZeroSeen = false;
    for (const char* p = text; p < end && *p != 'e'; ++p)
    {
        if (*p == '.')
        {
            fraction = true;
            continue;
        }
        if (*p < '0' || *p > '9')
            continue;
        nonZeroSeen = nonZeroSeen || *p != '0';
        digits.significant += nonZeroSeen ? 1 : 0;
        digits.asRead += (nonZeroSeen || fraction) ? 1 : 0;
    }
    return digits;
}

// JUCE's reader takes any exponent below -308 for zero, even where the digits before it make a number
// a double still holds (5.8e-309). Such a text is written again with the exponent -308 and the digits
// moved behind zeros: 0.58e-308. A double that small has few enough digits for the reader to keep them.
char* withReadableExponent (char* text, char* end)
{
    const auto* e = std::find (text, end, 'e');
    int exponent = 0;
    if (e == end || std::from_chars (e + 1 + (e[1] == '+'), end, exponent).ec != std::errc() || exponent > -309)
        return end;

    char digits[32];
    size_t numDigits = 0;
    for (const char* p = text; p < e && numDigits < sizeof (digits); ++p)
        if (*p >= '0' && *p <= '9')
            digits[numDigits++] = *p;

    char* out = text + (*text == '-' ? 1 : 0);
    *out++ = '0';
    *out++ = '.';
    for (int zeros = -309 - exponent; zeros > 0; --zeros)
        *out++ = '0';
    std::memcpy (out, digits, numDigits);
    out += numDigits;
    std::memcpy (out, "e-308", 5);
    return out + 5;
}

// True when the text, read into a double as a file is, gives the float.
bool readsBackAs (const char* text, const char* end, float value)
{
    double read = 0.0;
    const auto result = std::from_chars (text, end, read);
    return result.ec == std::errc() && result.ptr == end && static_cast<float> (read) == value;
}

// The shortest text that reads back to exactly the value; a value that is a float reads back to that
// float, the form the model keeps.
char* writeExact (char* buffer, double value)
{
    char* const last = buffer + 63;
    // "-0" reads back as the integer 0 in any case.
    if (value == 0.0)
    {
        *buffer = '0';
        return buffer + 1;
    }

    if (std::abs (value) >= largestFixed)
        return std::to_chars (buffer, last, value).ptr;

    // Whole numbers in their digits, never as 1e+14.
    if (value == std::trunc (value))
        return std::to_chars (buffer, last, value, std::chars_format::fixed).ptr;

    char* end = std::to_chars (buffer, last, value).ptr;
    auto digits = countDigits (buffer, end);
    // A float put into a double has the double's noise (0.800000011920929 for 0.8f); the float's own
    // shortest text reads back to the same float. A double with a short text (0.0009765625) keeps it, as
    // that reads back to the same double and to the same float.
    const auto asFloat = static_cast<float> (value);
    if (digits.significant > floatDigits && static_cast<double> (asFloat) == value)
    {
        // The file is read into doubles: rounded to a double first, a float's shortest text can land on
        // the next float (7.038531e-26 for 7.03853069e-26f, the one float in all of them that does). Nine
        // digits then tell it apart; failing that, the double's own text is left.
        char floatText[32];
        auto* floatEnd = std::to_chars (floatText, floatText + sizeof (floatText), asFloat).ptr;
        if (! readsBackAs (floatText, floatEnd, asFloat))
            floatEnd = std::to_chars (floatText, floatText + sizeof (floatText), asFloat, std::chars_format::general,
                                      floatDigits).ptr;
        if (readsBackAs (floatText, floatEnd, asFloat))
        {
            end = std::copy (floatText, floatEnd, buffer);
            digits = countDigits (buffer, end);
        }
    }
    // 0.00012345678901234567 would lose its last digits to JUCE's reader; its exponent form keeps them.
    if (digits.asRead > digitsJUCEReads || std::abs (value) < 1.0e-300)
        end = std::to_chars (buffer, last, value, std::chars_format::scientific).ptr;
    return withReadableExponent (buffer, end);
}

// The value rounded to the decimals, without trailing zeros.
char* writeRounded (char* buffer, double value, int places)
{
    char* const last = buffer + 63;
    if (std::abs (value) >= largestFixed)
        return std::to_chars (buffer, last, value).ptr;

    auto* end = std::to_chars (buffer, last, value, std::chars_format::fixed, places).ptr;
    if (places > 0)
    {
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    // A small negative number rounds to "-0".
    if (end - buffer == 2 && buffer[0] == '-' && buffer[1] == '0')
    {
        *buffer = '0';
        return buffer + 1;
    }
    return end;
}

void writeArray (juce::OutputStream& out, const juce::Array<juce::var>& array, int indentLevel, bool allOnOneLine,
                 int maximumDecimalPlaces)
{
    if (array.isEmpty())
    {
        out.write ("[]", 2);
        return;
    }
    for (int i = 0; i < array.size(); ++i)
    {
        {
            Pieces pieces (out);
            if (i == 0)
            {
                pieces.add ('[');
                if (! allOnOneLine)
                    pieces.addNewLine();
            }
            addKeyIndent (pieces, i == 0, indentLevel, allOnOneLine);
        }
        write (out, array.getReference (i), indentLevel + indentSize, allOnOneLine, maximumDecimalPlaces);
    }
    Pieces pieces (out);
    if (! allOnOneLine)
    {
        pieces.addNewLine();
        pieces.addSpaces (indentLevel);
    }
    pieces.add (']');
}

void writeObject (juce::OutputStream& out, juce::DynamicObject& object, int indentLevel, bool allOnOneLine,
                  int maximumDecimalPlaces)
{
    if (dynamic_cast<CDeferredJSONObject*> (&object) != nullptr)
    {
        object.writeAsJSON (out, indentLevel, allOnOneLine, maximumDecimalPlaces);
        return;
    }

    const auto& properties = object.getProperties();
    beginObject (out, allOnOneLine);
    for (int i = 0; i < properties.size(); ++i)
    {
        writeKey (out, properties.getName (i).toString(), i == 0, indentLevel, allOnOneLine);
        write (out, properties.getValueAt (i), indentLevel + indentSize, allOnOneLine, maximumDecimalPlaces);
    }
    endObject (out, properties.isEmpty(), indentLevel, allOnOneLine);
}
} // namespace

void write (juce::OutputStream& out, const juce::var& value, int indentLevel, bool allOnOneLine,
            int maximumDecimalPlaces)
{
    if (value.isString())
    {
        writeString (out, value.toString());
    }
    else if (value.isVoid())
        out.write ("null", 4);
    else if (value.isUndefined())
        out.write ("undefined", 9);
    else if (value.isBool())
        static_cast<bool> (value) ? out.write ("true", 4) : out.write ("false", 5);
    else if (value.isDouble())
        writeNumber (out, static_cast<double> (value), maximumDecimalPlaces);
    else if (auto* array = value.getArray())
        writeArray (out, *array, indentLevel, allOnOneLine, maximumDecimalPlaces);
    else if (auto* object = value.getDynamicObject())
        writeObject (out, *object, indentLevel, allOnOneLine, maximumDecimalPlaces);
    else
    {
        // Ints as they are; methods and binary data have no JSON form, as in juce::JSON.
        jassert (! (value.isMethod() || value.isBinaryData()));
        out << value.toString();
    }
}

void writeString (juce::OutputStream& out, const juce::String& text)
{
    {
        Pieces pieces (out);
        if (pieces.addQuotedPlain (text))
            return;
    }
    out.writeByte ('"');
    writeEscapedText (out, text);
    out.writeByte ('"');
}

juce::String toString (const juce::var& value, bool allOnOneLine, int maximumDecimalPlaces)
{
    juce::MemoryOutputStream text (1024);
    write (text, value, 0, allOnOneLine, maximumDecimalPlaces);
    return text.toUTF8();
}

void writeNumber (juce::OutputStream& out, double value, int maximumDecimalPlaces)
{
    if (! std::isfinite (value))
    {
        out << "null";
        return;
    }

    char buffer[64];
    const auto* end = maximumDecimalPlaces < 0 ? writeExact (buffer, value)
                                               : writeRounded (buffer, value, juce::jmin (17, maximumDecimalPlaces));
    out.write (buffer, (size_t) (end - buffer));
}

juce::String numberToString (double value, int maximumDecimalPlaces)
{
    juce::MemoryOutputStream text (32);
    writeNumber (text, value, maximumDecimalPlaces);
    return text.toUTF8();
}

void beginObject (juce::OutputStream& out, bool allOnOneLine)
{
    Pieces pieces (out);
    pieces.add ('{');
    if (! allOnOneLine)
        pieces.addNewLine();
}

void writeKey (juce::OutputStream& out, const juce::String& key, bool first, int indentLevel, bool allOnOneLine)
{
    {
        Pieces pieces (out);
        addKeyIndent (pieces, first, indentLevel, allOnOneLine);
        if (pieces.addQuotedPlain (key))
        {
            pieces.add (": ", 2);
            return;
        }
    }
    writeString (out, key);
    out.write (": ", 2);
}

void writeKey (juce::OutputStream& out, int key, bool first, int indentLevel, bool allOnOneLine)
{
    Pieces pieces (out);
    addKeyIndent (pieces, first, indentLevel, allOnOneLine);
    char buffer[16];
    buffer[0] = '"';
    const auto written = std::to_chars (buffer + 1, buffer + sizeof (buffer) - 3, key);
    std::memcpy (written.ptr, "\": ", 3);
    pieces.add (buffer, (size_t) (written.ptr + 3 - buffer));
}

void writeInt (juce::OutputStream& out, int value)
{
    char buffer[16];
    const auto written = std::to_chars (buffer, buffer + sizeof (buffer), value);
    out.write (buffer, (size_t) (written.ptr - buffer));
}

void endObject (juce::OutputStream& out, bool empty, int indentLevel, bool allOnOneLine)
{
    Pieces pieces (out);
    if (! empty && ! allOnOneLine)
        pieces.addNewLine();
    if (! allOnOneLine)
        pieces.addSpaces (indentLevel);
    pieces.add ('}');
}
} // namespace CJSONWriter
