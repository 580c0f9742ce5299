#include "CProjectHead.h"

#include "CJSONText.h"
#include "CRegularFileReader.h"

#include <string>

// The head is walked byte by byte for its structure only: ASCII bytes never occur inside a UTF-8 sequence,
// and the repair of broken UTF-8 keeps every ASCII byte, so quotes and brackets are found here where the
// JSON reader finds them. The members kept are then read by that reader.
namespace
{
bool isBlank (char c) { return c == ' ' || (c >= 9 && c <= 13); }

void skipBlanks (const char*& at, const char* end)
{
    while (at < end && isBlank (*at))
        ++at;
}

// Past the string literal whose opening quote is at `at`; false when the head ends first.
bool skipString (const char*& at, const char* end)
{
    const char quote = *at++;
    while (at < end)
    {
        const char c = *at++;
        if (c == quote)
            return true;
        if (c == '\\' && at < end)
            ++at;
    }
    return false;
}

enum class Scan { done, cut, broken };

// Past a member's value, up to the comma or closing brace of the top-level object after it; strings and
// nested containers are passed over whole.
Scan skipValue (const char*& at, const char* end)
{
    std::string closers;
    while (at < end)
    {
        const char c = *at;
        if (c == '"' || c == '\'')
        {
            if (! skipString (at, end))
                return Scan::cut;
            continue;
        }
        if (closers.empty() && (c == ',' || c == '}'))
            return Scan::done;
        if (c == '{' || c == '[')
            closers.push_back (c == '{' ? '}' : ']');
        else if (c == '}' || c == ']')
        {
            if (closers.empty() || closers.back() != c)
                return Scan::broken;
            closers.pop_back();
        }
        ++at;
    }
    return Scan::cut;
}
} // namespace

juce::Result CProjectHead::read (const juce::File& file, juce::var& members)
{
    members = juce::var();
    juce::MemoryBlock bytes;
    const auto reading = CRegularFileReader::readStart (file, maxBytes, bytes);
    if (reading.failed())
        return reading;
    members = parse (bytes.getData(), bytes.getSize());
    return juce::Result::ok();
}

juce::var CProjectHead::parse (const void* head, size_t numBytes)
{
    const char* at = static_cast<const char*> (head);
    const char* const end = at + numBytes;
    skipBlanks (at, end);
    if (at == end || *at != '{')
        return {};
    ++at;

    // The members kept, as the text of an object: key and value as written. A member whose value is a
    // container, or is cut off by the end of the head, is kept with an empty object in place of its value:
    // it still overrides an earlier value of the same key, as in a whole read, and is taken out after.
    std::string kept ("{");
    auto keep = [&kept] (const char* key, const char* keyEnd, const char* value, size_t valueSize)
    {
        if (kept.size() > 1)
            kept += ',';
        kept.append (key, (size_t) (keyEnd - key));
        kept += ':';
        kept.append (value, valueSize);
    };
    static const char noValue[] = "{}";
    for (;;)
    {
        skipBlanks (at, end);
        if (at == end || *at == '}')
            break;
        if (*at != '"')
            return {};
        const char* const key = at;
        if (! skipString (at, end))
            break;
        const char* const keyEnd = at;
        skipBlanks (at, end);
        if (at == end)
        {
            keep (key, keyEnd, noValue, 2);
            break;
        }
        if (*at != ':')
            return {};
        ++at;
        skipBlanks (at, end);
        const char* const value = at;
        const auto scan = skipValue (at, end);
        if (scan == Scan::broken)
            return {};
        if (scan == Scan::cut)
        {
            keep (key, keyEnd, noValue, 2);
            break;
        }
        // An empty value is kept too, so that the reader refuses it as a whole read would.
        if (value == at || (*value != '{' && *value != '['))
            keep (key, keyEnd, value, (size_t) (at - value));
        else
            keep (key, keyEnd, noValue, 2);
        if (*at++ == '}')
            break;
    }
    kept += '}';

    juce::var members;
    if (CJSONText::parse (kept.data(), kept.size(), members).failed() || members.getDynamicObject() == nullptr)
        return {};
    auto& properties = members.getDynamicObject()->getProperties();
    for (int i = properties.size(); --i >= 0;)
        if (properties.getValueAt (i).isObject() || properties.getValueAt (i).isArray())
            properties.remove (properties.getName (i));
    return members;
}
