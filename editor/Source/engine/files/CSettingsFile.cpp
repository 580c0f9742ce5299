/*
 * Reads and writes the settings file as a narrow XML form: one PROPERTIES element holding VALUE
 * elements with "name" and "val" attributes. parse first checks the size and the UTF-8, then walks
 * the bytes with Reader, skipping declarations and comments between elements. It gathers name and
 * val pairs into a local array and hands them over only when all text up to the end has parsed.
 * Each failure is reported with the byte offset of the first one. format writes the same shape,
 * escaping every key and value so that parse reads them back unchanged.
 */
#include "CSettingsFile.h"

#include "CUTF8.h"

#include <cstring>

namespace
{
// A cursor over the file's bytes (already known to be valid UTF-8), with the reason of the first failure.
class Reader
{
public:
    // The bytes are not copied; they must outlive the Reader.
    Reader (const char* bytes, size_t length) : text (bytes), size (length) {}

    bool failed() const { return error.isNotEmpty(); }
    juce::String getError() const { return error; }
    bool atEnd() const { return pos >= size; }

    // Only the first reason is kept, e.g. "byte 17: expected \"=\"". It always returns false, so
    // callers can return its result.
    bool fail (const juce::String& reason)
    {
        if (error.isEmpty())
            error = "byte " + juce::String ((juce::int64) pos) + ": " + reason;
        return false;
    }

    bool startsWith (const char* word) const
    {
        const auto n = std::strlen (word);
        // pos never passes size, so size - pos is the count of bytes left and the comparison
        // cannot read beyond them.
        return size - pos >= n && std::memcmp (text + pos, word, n) == 0;
    }

    bool skipWord (const char* word)
    {
        if (! startsWith (word))
            return false;
        pos += std::strlen (word);
        return true;
    }

    void skipBlanks()
    {
        while (pos < size && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n'))
            ++pos;
    }

    bool skipPast (const char* end)
    {
        const auto n = std::strlen (end);
        // On a match pos ends just past the word. Without one, pos moves to the end and the reason
        // is recorded.
        for (; size - pos >= n; ++pos)
        {
            if (std::memcmp (text + pos, end, n) == 0)
            {
                pos += n;
                return true;
            }
        }
        pos = size;
        return fail (juce::String ("missing \"") + end + "\"");
    }

    // Blanks, the XML declaration, processing instructions and comments, as found between elements.
    bool skipMisc()
    {
        // Loops because several declarations and comments may follow one another. It stops with
        // true at the first byte that starts neither, or at the end of the text.
        for (;;)
        {
            skipBlanks();
            if (skipWord ("<?"))
            {
                if (! skipPast ("?>"))
                    return false;
            }
            else if (skipWord ("<!--"))
            {
                if (! skipPast ("-->"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    // The attributes of a tag up to its end; true with selfClosing set when it ends with "/>".
    bool readAttributes (juce::StringPairArray& attributes, bool& selfClosing)
    {
        for (;;)
        {
            // before shows whether a blank was skipped: an attribute must follow a blank, so
            // `<VALUE name="a"val="b"/>` fails at the v, as does `<PROPERTIESX`.
            const auto before = pos;
            skipBlanks();
            if (skipWord ("/>"))
            {
                selfClosing = true;
                return true;
            }
            if (skipWord (">"))
            {
                selfClosing = false;
                return true;
            }
            if (pos == before)
                return fail ("expected a blank, \">\" or \"/>\"");

            const auto nameStart = pos;
            // Names take only ASCII letters, digits and _ : - .
            while (pos < size && isNameCharacter (text[pos]))
                ++pos;
            if (pos == nameStart)
                return fail ("expected an attribute name");
            const juce::String name (text + nameStart, pos - nameStart);

            skipBlanks();
            if (! skipWord ("="))
                return fail ("expected \"=\"");
            skipBlanks();

            if (pos >= size || (text[pos] != '"' && text[pos] != '\''))
                return fail ("expected a quoted value");
            // The value ends only at the same kind of quote, so the other kind may appear inside
            // it.
            const char quote = text[pos++];
            juce::MemoryOutputStream value;
            while (pos < size && text[pos] != quote)
            {
                if (text[pos] == '<')
                    return fail ("\"<\" inside a value");
                if (text[pos] == '&')
                {
                    // readEntity moves pos past the ';' itself, hence the continue without a step.
                    if (! readEntity (value))
                        return false;
                    continue;
                }
                // Bytes are copied as they are; a multi-byte UTF-8 character passes byte by byte
                // and stays valid.
                value.writeByte (text[pos++]);
            }
            if (pos >= size)
                return fail ("unterminated value");
            ++pos;
            // A repeated attribute name keeps its last value.
            attributes.set (name, value.toUTF8());
        }
    }

private:
    static bool isNameCharacter (char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':'
               || c == '-' || c == '.';
    }

    bool readEntity (juce::MemoryOutputStream& out)
    {
        const auto start = pos;
        // ';' must come within the next 11 bytes, so a name has at most 10 characters, e.g.
        // "#x0010ffff". For "&amp;", end is start + 4.
        const auto limit = juce::jmin (size, pos + 12);
        size_t end = pos;
        while (end < limit && text[end] != ';')
            ++end;
        if (end >= limit)
            return fail ("unterminated \"&\"");

        const auto name = juce::String::fromUTF8 (text + start + 1, (int) (end - start - 1));
        pos = end + 1;

        if (name == "lt")   { out.writeByte ('<'); return true; }
        if (name == "gt")   { out.writeByte ('>'); return true; }
        if (name == "amp")  { out.writeByte ('&'); return true; }
        if (name == "quot") { out.writeByte ('"'); return true; }
        if (name == "apos") { out.writeByte ('\''); return true; }

        // A numeric reference is decimal ("&#65;") or, with a lower-case x only, hexadecimal
        // ("&#x41;"). Eight digits at most, so the value fits 32 bits, e.g. "&#x41;" gives 0x41.
        if (name.startsWithChar ('#') && name.length() >= 2)
        {
            const bool hex = name[1] == 'x';
            const auto digits = name.substring (hex ? 2 : 1);
            const bool wellFormed = digits.isNotEmpty() && digits.length() <= 8
                                    && digits.containsOnly (hex ? "0123456789abcdefABCDEF" : "0123456789");
            const auto codePoint = wellFormed ? (juce::uint32) (hex ? digits.getHexValue64() : digits.getLargeIntValue()) : 0u;
            // Zero, values above the Unicode range and surrogate halves are refused.
            if (codePoint == 0 || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
                return fail ("character reference \"&" + name + ";\" names no character");
            juce::String character;
            // Appended as a String, so the stream writes the character as UTF-8.
            character += (juce::juce_wchar) codePoint;
            out << character;
            return true;
        }
        return fail ("unknown entity \"&" + name + ";\"");
    }

    const char* text;
    size_t size;
    size_t pos = 0;
    juce::String error;
};

// Escapes the five markup characters by name. An embedded null is never reached, because the
// pointer stops at it.
void writeEscaped (juce::MemoryOutputStream& out, const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        switch (c)
        {
            case '&':  out << "&amp;"; break;
            case '<':  out << "&lt;"; break;
            case '>':  out << "&gt;"; break;
            case '"':  out << "&quot;"; break;
            case '\'': out << "&apos;"; break;
            default:
                // Control characters become decimal references, e.g. a tab becomes "&#9;", which
                // readEntity turns back into the character.
                if (c < 0x20)
                    out << "&#" << juce::String ((int) c) << ";";
                else if ((c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff)
                    out << "&#xfffd;"; // half a character cannot be stored; the file must stay valid UTF-8
                else
                    out.appendUTF8Char (c);
                break;
        }
    }
}
} // namespace

juce::Result CSettingsFile::parse (const void* data, size_t numBytes, juce::StringPairArray& values)
{
    // Cleared first, so every failure leaves values empty.
    values.clear();
    if (numBytes > maxFileBytes)
        return juce::Result::fail ("larger than " + juce::String ((int) (maxFileBytes / (1024 * 1024))) + " MB");
    if (! CUTF8::isValid (data, numBytes))
        return juce::Result::fail ("not UTF-8 text");

    const auto* text = static_cast<const char*> (data);
    Reader in (text, numBytes);
    // Three marker bytes at the very start are skipped when present.
    in.skipWord ("\xef\xbb\xbf");
    if (! in.skipMisc())
        return juce::Result::fail (in.getError());

    // Only the prefix is matched here; a longer tag name fails in readAttributes, since no blank
    // follows.
    if (! in.skipWord ("<PROPERTIES"))
    {
        in.fail ("expected <PROPERTIES>");
        return juce::Result::fail (in.getError());
    }

    // Read into a local array, so values changes only on success. Keys are case-sensitive.
    juce::StringPairArray read (false);
    juce::StringPairArray attributes (false);
    bool selfClosing = false;
    if (! in.readAttributes (attributes, selfClosing))
        return juce::Result::fail (in.getError());

    // A self-closing `<PROPERTIES/>` gives no values.
    while (! selfClosing)
    {
        if (! in.skipMisc())
            return juce::Result::fail (in.getError());

        if (in.skipWord ("</PROPERTIES"))
        {
            in.skipBlanks();
            if (! in.skipWord (">"))
                in.fail ("expected \">\"");
            break;
        }

        if (! in.skipWord ("<VALUE"))
        {
            in.fail ("expected <VALUE .../> or </PROPERTIES>");
            break;
        }

        attributes.clear();
        bool valueClosed = false;
        // readAttributes has already recorded the reason.
        if (! in.readAttributes (attributes, valueClosed))
            break;
        // `<VALUE name="a"></VALUE>` is taken; any text or element between the tags fails.
        if (! valueClosed)
        {
            // An empty element written as a pair of tags; any content is refused.
            in.skipBlanks();
            if (! in.skipWord ("</VALUE"))
            {
                in.fail ("a value must be written as the attribute \"val\"");
                break;
            }
            in.skipBlanks();
            if (! in.skipWord (">"))
            {
                in.fail ("expected \">\"");
                break;
            }
        }

        const auto name = attributes["name"];
        if (name.isEmpty())
        {
            in.fail ("a value without a name");
            break;
        }
        // The limit counts distinct names: once maxValues are held, a new name fails while a
        // repeated one still replaces its value.
        if (read.size() >= maxValues && ! read.containsKey (name))
        {
            in.fail ("more than " + juce::String (maxValues) + " values");
            break;
        }
        // A missing "val" gives an empty value.
        read.set (name, attributes["val"]);
    }

    // Declarations and comments may follow the end tag; after an earlier failure this is skipped
    // so that the first reason stays.
    if (! in.failed() && ! in.skipMisc())
        return juce::Result::fail (in.getError());
    if (! in.failed() && ! in.atEnd())
        in.fail ("text after </PROPERTIES>");
    if (in.failed())
        return juce::Result::fail (in.getError());

    // Only now do the values reach the caller.
    values = read;
    return juce::Result::ok();
}

juce::String CSettingsFile::format (const juce::StringPairArray& values)
{
    juce::MemoryOutputStream out;
    // skipMisc in parse passes over this declaration.
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n";
    for (int i = 0; i < values.size(); ++i)
    {
        out << "  <VALUE name=\"";
        // Keys and values are paired by index.
        writeEscaped (out, values.getAllKeys()[i]);
        out << "\" val=\"";
        writeEscaped (out, values.getAllValues()[i]);
        out << "\"/>\n";
    }
    out << "</PROPERTIES>\n";
    return out.toUTF8();
}
