/*
 * Reads JSON from zero-terminated UTF-8 text into juce::var values by recursive descent: at moves
 * over the text and depth counts the open containers. parse may first try a parallel read. A frame
 * parser walks the text and skips each noted span, leaving a Placeholder in its place; threads
 * then parse the spans, and fillPlaceholders puts their values into the frame. If the parallel
 * read fails in any way, the text is read again on one thread, which also reports the error with
 * its offset. Property names are kept per parser in names.
 */
#include "CJSONParser.h"

#include "CJSONMembers.h"
#include "CJSONText.h"
#include "CUTF8.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace
{
// Space and the control bytes tab through carriage return, 9 to 13.
bool isBlank (char c) { return c == ' ' || (c >= 9 && c <= 13); }
bool isDigit (char c) { return c >= '0' && c <= '9'; }

int hexValue (char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

CJSONParser::CJSONParser (const char* text) : start (text), at (text) {}

// Stands in the frame's tree for a span not yet parsed; spanIndex is its position in the jobs
// vector.
struct CJSONParser::Placeholder : public juce::ReferenceCountedObject
{
    explicit Placeholder (size_t index) : spanIndex (index) {}
    const size_t spanIndex;
};

juce::Result CJSONParser::parse (const char* text, juce::var& result, std::vector<Span> spans, Failure* failure)
{
    // Parallel only with at least two spans and two hardware threads; when parseInParallel returns
    // false, the serial read below runs from the start.
    if (spans.size() >= 2 && std::thread::hardware_concurrency() >= 2 && parseInParallel (text, std::move (spans), result))
        return juce::Result::ok();

    CJSONParser parser (text);
    juce::var parsed;
    if (! parser.parseObjectOrArray (parsed))
    {
        if (failure != nullptr)
            *failure = parser.error;
        // The message leads with the line and column worked out from the byte offset.
        return juce::Result::fail (CJSONText::lineAndColumn (text, parser.error.offset) + "error: " + parser.error.message);
    }
    result = std::move (parsed);
    return juce::Result::ok();
}

bool CJSONParser::parseInParallel (const char* text, std::vector<Span> spans, juce::var& result)
{
    // Sorted by opening offset, so deferSpan can binary-search them and a span comes right before
    // the spans nested in it.
    std::sort (spans.begin(), spans.end(), [] (const Span& a, const Span& b) { return a.open < b.open; });

    // A second-level container with large containers inside is walked by the frame, so that its
    // children are read side by side; every other noted container is read by a thread as a whole.
    std::vector<Span> jobs;
    for (size_t i = 0; i < spans.size(); ++i)
    {
        // Spans nest by offset: a next span that opens before this one ends lies inside it. For
        // example, a depth 2 span over [100, 900) followed by one opening at 150 is walked by the
        // frame, and its inner spans become jobs.
        const bool hasLargeChildren = spans[i].depth == 2 && i + 1 < spans.size() && spans[i + 1].open < spans[i].end;
        if (! hasLargeChildren)
            jobs.push_back (spans[i]);
    }
    if (jobs.size() < 2)
        return false;

    CJSONParser frame (text);
    frame.deferred = &jobs;
    juce::var value;
    // Every job must have been met and skipped by the frame; otherwise some span did not line up
    // with a value, and the serial read takes over.
    if (! frame.parseObjectOrArray (value) || frame.numDeferred != jobs.size())
        return false;

    std::vector<juce::var> parsed (jobs.size());
    std::atomic<size_t> next { 0 };
    std::atomic<bool> failed { false };
    auto work = [&]
    {
        CJSONParser reader (text);
        // Threads take jobs from the shared counter, each with its own parser and name table; once
        // one fails, the others take no new job.
        for (size_t j = next++; j < jobs.size() && ! failed.load(); j = next++)
        {
            reader.at = text + jobs[j].open;
            // Set as if the span's parent had just been opened, so the nesting limit counts from
            // the span's real depth.
            reader.depth = jobs[j].depth - 1;
            // A span must hold exactly one value: the frame skipped to its end.
            if (! reader.parseAny (parsed[j]) || reader.at != text + jobs[j].end)
                failed = true;
        }
    };
    // More threads than four only contend for the reference counts of the names they share.
    const auto numThreads = (size_t) juce::jlimit (2u, 4u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    // The calling thread is also a worker, so at most numThreads - 1 threads are started, and no
    // more than the jobs need. With 4 hardware threads and 3 jobs, 2 are started.
    for (size_t t = 1; t < juce::jmin (numThreads, jobs.size()); ++t)
        threads.emplace_back (work);
    work();
    for (auto& thread : threads)
        thread.join();
    if (failed.load())
        return false;

    // Placeholders lie at most two levels under the root: in the top container, or in a
    // second-level container the frame walked.
    fillPlaceholders (value, parsed, 2);
    result = std::move (value);
    return true;
}

bool CJSONParser::deferSpan (juce::var& result)
{
    if (deferred == nullptr || depth >= Span::deepest)
        return false;
    // Offsets count from the start of the text, as the spans' do.
    const size_t offset = (size_t) (at - start);
    const auto found = std::lower_bound (deferred->begin(), deferred->end(), offset,
                                         [] (const Span& span, size_t open) { return span.open < open; });
    // The span must open exactly here and be a direct child of the container being read; otherwise
    // the value is parsed in place.
    if (found == deferred->end() || found->open != offset || found->depth != depth + 1)
        return false;

    const auto index = (size_t) (found - deferred->begin());
    ++numDeferred;
    result = juce::var (new Placeholder (index));
    // The frame jumps to the span's end without reading it; the worker that parses the span checks
    // that it ends exactly there.
    at = start + found->end;
    return true;
}

// levels is how far down to look: at 1 only the container's own members are checked for
// placeholders.
void CJSONParser::fillPlaceholders (juce::var& container, const std::vector<juce::var>& parsed, int levels)
{
    auto fill = [&] (juce::var& value)
    {
        if (auto* placeholder = dynamic_cast<Placeholder*> (value.getObject()))
            value = parsed[placeholder->spanIndex];
        else if (levels > 1)
            fillPlaceholders (value, parsed, levels - 1);
    };
    if (auto* object = container.getDynamicObject())
    {
        auto& properties = object->getProperties();
        for (int i = 0; i < properties.size(); ++i)
            fill (*properties.getVarPointerAt (i));
    }
    else if (auto* array = container.getArray())
        for (auto& element : *array)
            fill (element);
}

// Keeps the byte offset of location and sets failed, so that a caller can tell an error already
// recorded from a plain refusal.
bool CJSONParser::fail (const char* message, const char* location)
{
    error = { (size_t) (location - start), message };
    failed = true;
    return false;
}

void CJSONParser::skipWhitespace()
{
    // Stops at the terminator, which is not blank.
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
    // Empty or blank text reads as a void var with no error; anything else must open a container.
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
        // The terminator stops the scan too, so an unclosed string ends in an error without
        // reading past the text.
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

        // An error in an escape points just after the backslash.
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
                // A zero code point is refused and reported as an unexpected end of the string.
                if (c == 0)
                    return fail ("Unexpected EOF in string constant", at);
                break;
            }
            default:
                // Any other escaped character stands for itself; a multi-byte one is copied whole below.
                if (c >= 0x80)
                {
                    // Steps back to the lead byte, so the next run copies the character's bytes
                    // unchanged; a backslash before é keeps é.
                    --at;
                    continue;
                }
                break;
        }
        CUTF8::append (text, c);
    }
}

const juce::Identifier* CJSONParser::propertyName()
{
    // An empty name returns null, and the caller reports it unless parseString has already
    // recorded an error.
    if (! parseString ('"', scratch) || scratch.empty())
        return nullptr;

    // Handed out by pointer: every copy of an Identifier counts references on a string that all the
    // threads of a parallel read share.
    auto found = names.find (scratch);
    // The first time a name is seen its Identifier is made; each later time returns a pointer to
    // that same one.
    if (found == names.end())
        found = names.emplace (scratch, juce::Identifier (juce::String::fromUTF8 (scratch.data(), (int) scratch.size()))).first;
    return &found->second;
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
            // Digits build a 64-bit integer; a number with a fraction or an exponent is read again
            // from its start as a double.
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
        // A number must end at a blank, a separator, a closing bracket or the end of the text: 12x
        // fails at the x.
        if (isBlank (c) || c == ',' || c == '}' || c == ']' || c == 0)
            break;
        return fail ("Syntax error in number", at);
    }

    const auto corrected = isNegative ? -intValue : intValue;
    // Magnitudes below 2^31 stay int and larger ones become int64, so 2147483647 is an int and
    // 2147483648 an int64. The test is on the magnitude, so -2147483648 is an int64 too.
    result = (intValue >> 31) != 0 ? juce::var (corrected) : juce::var ((int) corrected);
    return true;
}

bool CJSONParser::parseAny (juce::var& result)
{
    skipWhitespace();
    const char* originalLocation = at;

    // A container that opens a noted span is skipped and left as a Placeholder.
    if ((*at == '{' || *at == '[') && deferSpan (result))
        return true;

    switch (*at)
    {
        case '{': ++at; return parseObject (result);
        case '[': ++at; return parseArray (result);
        case '"':
        // Single-quoted strings are read as well; property names still need double quotes.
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
            // Blanks between the minus and the digits are allowed, so "- 5" reads as -5.
            skipWhitespace();
            if (! isDigit (*at))
                return fail ("Syntax error in number", at);
            return parseNumber (true, result);
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9':
            return parseNumber (false, result);
        case 't':
            // strncmp stops at the terminator, so a text that ends in "tr" fails without reading
            // past it.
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
    // depth goes up on entry and comes down on the closing brace, here or in afterItem; past
    // CJSONText::maxNestingDepth the read stops.
    if (++depth > CJSONText::maxNestingDepth)
        return fail ("nested too deep", at);
    auto* object = new juce::DynamicObject();
    // The var owns the object from here on, so an early failure return leaves nothing to free.
    result = juce::var (object);
    CJSONMembers members (object->getProperties());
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
        // An object cut off by the end of the text is reported at its opening brace.
        if (c == 0)
            return fail ("Unexpected EOF in object declaration", startOfObject);
        if (c != '"')
            return fail ("Expected a property name in double-quotes", errorLocation);

        errorLocation = ++at;
        const auto* name = propertyName();
        if (name == nullptr)
            return failed ? false : fail ("Invalid property name", errorLocation);

        skipWhitespace();
        if (*at != ':')
            return fail ("Expected ':'", at);
        ++at;

        juce::var value;
        if (! parseAny (value))
            return false;
        // A repeated name replaces the earlier value where that value first stood.
        members.set (*name, std::move (value));

        const auto next = afterItem ('}', "Expected ',' or '}'");
        if (next != Next::more)
            return next == Next::closed;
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
        // An array cut off by the end of the text is reported at its opening bracket.
        if (*at == 0)
            return fail ("Unexpected EOF in array declaration", startOfArray);

        juce::var element;
        if (! parseAny (element))
            return false;
        array->add (std::move (element));

        const auto next = afterItem (']', "Expected ',' or ']'");
        if (next != Next::more)
            return next == Next::closed;
    }
}

// Shared by objects and arrays: after each item, a comma asks for another, the closing bracket
// ends the container and lowers depth, and anything else fails. A trailing comma, as in [1,], then
// meets ']' at the top of the loop and is accepted.
CJSONParser::Next CJSONParser::afterItem (char closing, const char* error)
{
    skipWhitespace();
    if (*at == ',')
    {
        ++at;
        return Next::more;
    }
    if (*at == closing)
    {
        ++at;
        --depth;
        return Next::closed;
    }
    fail (error, at);
    return Next::failed;
}
