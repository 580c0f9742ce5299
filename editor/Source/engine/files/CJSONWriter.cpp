#include "CJSONWriter.h"

#include "CDeferredJSONObject.h"

#include <charconv>
#include <cmath>

namespace CJSONWriter
{
namespace
{
void writeSpaces (juce::OutputStream& out, int numSpaces)
{
    out.writeRepeatedByte (' ', (size_t) numSpaces);
}

// The separator from the member before and the indent of a member's key.
void writeKeyIndent (juce::OutputStream& out, bool first, int indentLevel, bool allOnOneLine)
{
    if (! first)
    {
        if (allOnOneLine)
            out << ", ";
        else
            out << ',' << juce::newLine;
    }
    if (! allOnOneLine)
        writeSpaces (out, indentLevel + indentSize);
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
        while (static_cast<unsigned char> (*p) >= 32 && static_cast<unsigned char> (*p) < 127 && *p != '"' && *p != '\\')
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

void writeArray (juce::OutputStream& out, const juce::Array<juce::var>& array, int indentLevel, bool allOnOneLine,
                 int maximumDecimalPlaces)
{
    out << '[';
    if (! array.isEmpty())
    {
        if (! allOnOneLine)
            out << juce::newLine;

        for (int i = 0; i < array.size(); ++i)
        {
            if (! allOnOneLine)
                writeSpaces (out, indentLevel + indentSize);
            write (out, array.getReference (i), indentLevel + indentSize, allOnOneLine, maximumDecimalPlaces);

            if (i < array.size() - 1)
            {
                if (allOnOneLine)
                    out << ", ";
                else
                    out << ',' << juce::newLine;
            }
            else if (! allOnOneLine)
                out << juce::newLine;
        }

        if (! allOnOneLine)
            writeSpaces (out, indentLevel);
    }
    out << ']';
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
        out << "null";
    else if (value.isUndefined())
        out << "undefined";
    else if (value.isBool())
        out << (static_cast<bool> (value) ? "true" : "false");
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
    out << '"';
    writeEscapedText (out, text);
    out << '"';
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

    // Above this a double has no fifth decimal to show, and the fixed form of 1e300 would run to 300 digits.
    constexpr double largestFixed = 1.0e15;
    char buffer[64];
    std::to_chars_result written;
    const auto places = juce::jlimit (0, 17, maximumDecimalPlaces);
    if (std::abs (value) < largestFixed)
    {
        written = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed, places);
        jassert (written.ec == std::errc());
        if (places > 0)
        {
            while (written.ptr[-1] == '0')
                --written.ptr;
            if (written.ptr[-1] == '.')
                --written.ptr;
        }
        // A small negative number rounds to "-0".
        if (written.ptr - buffer == 2 && buffer[0] == '-' && buffer[1] == '0')
        {
            out << '0';
            return;
        }
    }
    else
    {
        written = std::to_chars (buffer, buffer + sizeof (buffer), value);
        jassert (written.ec == std::errc());
    }
    out.write (buffer, (size_t) (written.ptr - buffer));
}

juce::String numberToString (double value, int maximumDecimalPlaces)
{
    juce::MemoryOutputStream text (32);
    writeNumber (text, value, maximumDecimalPlaces);
    return text.toUTF8();
}

void beginObject (juce::OutputStream& out, bool allOnOneLine)
{
    out << '{';
    if (! allOnOneLine)
        out << juce::newLine;
}

void writeKey (juce::OutputStream& out, const juce::String& key, bool first, int indentLevel, bool allOnOneLine)
{
    writeKeyIndent (out, first, indentLevel, allOnOneLine);
    writeString (out, key);
    out.write (": ", 2);
}

void writeKey (juce::OutputStream& out, int key, bool first, int indentLevel, bool allOnOneLine)
{
    writeKeyIndent (out, first, indentLevel, allOnOneLine);
    out.writeByte ('"');
    writeInt (out, key);
    out.write ("\": ", 3);
}

void writeInt (juce::OutputStream& out, int value)
{
    char buffer[16];
    const auto written = std::to_chars (buffer, buffer + sizeof (buffer), value);
    out.write (buffer, (size_t) (written.ptr - buffer));
}

void endObject (juce::OutputStream& out, bool empty, int indentLevel, bool allOnOneLine)
{
    if (! empty && ! allOnOneLine)
        out << juce::newLine;
    if (! allOnOneLine)
        writeSpaces (out, indentLevel);
    out << '}';
}
} // namespace CJSONWriter
