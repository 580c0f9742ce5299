/*
 * Encodes and checks the hand-over message: write() joins the path, both counts and the names that
 * fit into 0-terminated fields, and read() walks the same fields with nextField and readCount,
 * telling a beginning that more bytes may finish from bytes that can never form a message.
 */
#include "CHandOverMessage.h"

namespace
{
// The most digits a count has: far more arguments than a command line holds.
constexpr size_t maxDigits = 7;

// The field that starts at `start`, ended by a 0 byte; false when its end has not arrived.
bool nextField (const std::string& bytes, size_t& start, std::string& field)
{
    const auto end = bytes.find ('\0', start);
    if (end == std::string::npos)
        return false;
    field = bytes.substr (start, end - start);
    start = end + 1;
    return true;
}

// Decimal digits without a leading zero, as write() makes them.
bool readCount (const std::string& field, size_t& count)
{
    if (field.empty() || field.size() > maxDigits || (field.size() > 1 && field.front() == '0'))
        return false;
    count = 0;
    for (const char c : field)
    {
        if (c < '0' || c > '9')
            return false;
        count = count * 10 + (size_t) (c - '0');
    }
    return true;
}
} // namespace

std::string CHandOverMessage::write (const std::string& path, const std::vector<std::string>& furtherArguments)
{
    std::string names;
    size_t named = 0;
    for (const auto& argument : furtherArguments)
    {
        // Room is kept for the terminators and the two count fields of up to maxDigits each, so
        // the message stays under maxBytes; arguments beyond maxNamed or that room are counted but
        // not named.
        if (named == maxNamed || path.size() + names.size() + argument.size() + 3 * (maxDigits + 1) >= maxBytes)
            break;
        names += argument + '\0';
        ++named;
    }
    return path + '\0' + std::to_string (furtherArguments.size()) + '\0' + std::to_string (named) + '\0' + names;
}

CHandOverMessage::Reading CHandOverMessage::read (const std::string& bytes, CHandOverMessage& message)
{
    // A short buffer may still grow into a message; one already at maxBytes cannot, so a missing
    // field then makes it invalid.
    const auto more = bytes.size() < maxBytes ? Reading::incomplete : Reading::invalid;
    message = {};
    size_t position = 0;
    std::string field;
    if (! nextField (bytes, position, message.path))
        return more;

    size_t named = 0;
    if (! nextField (bytes, position, field))
        return more;
    if (! readCount (field, message.furtherCount))
        return Reading::invalid;
    if (! nextField (bytes, position, field))
        return more;
    // A named count above the total or above maxNamed is one write() never makes.
    if (! readCount (field, named) || named > message.furtherCount || named > maxNamed)
        return Reading::invalid;

    for (size_t i = 0; i < named; ++i)
    {
        if (! nextField (bytes, position, field))
            return more;
        message.furtherNames.push_back (field);
    }
    if (position != bytes.size() || bytes.size() > maxBytes)
        return Reading::invalid;
    return Reading::complete;
}
