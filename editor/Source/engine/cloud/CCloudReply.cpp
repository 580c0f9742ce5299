#include "CCloudReply.h"

#include "CJSONText.h"

#include <cmath>

namespace
{
// The code as the console needs it: 0 stays 0, any other number stays non-zero (a huge or fractional code
// must not turn into 0 on the way to int).
int codeOf (const juce::var& ret)
{
    if (ret.isInt())
        return (int) ret;
    if (ret.isInt64())
        return (juce::int64) ret == 0 ? 0 : 1;
    const auto code = (double) ret;
    if (code == 0.0)
        return 0;
    return std::abs (code) < 1.0e9 && code == std::floor (code) ? (int) code : 1;
}

bool isNumber (const juce::var& value)
{
    return value.isInt() || value.isInt64() || (value.isDouble() && std::isfinite ((double) value));
}
} // namespace

CCloudReply CCloudReply::parse (const juce::String& text)
{
    juce::var json;
    if (CJSONText::parse (text, json).failed() || json.getDynamicObject() == nullptr)
        return CCloudReply (Outcome::notJSON);

    CCloudReply reply (Outcome::noResultCode);
    const auto& ret = json["ret"];
    if (isNumber (ret))
    {
        reply.outcome = Outcome::answered;
        reply.ret = codeOf (ret);
    }

    // Text or a number reads as its text; anything else (objects, arrays, booleans) as the empty text.
    auto textOf = [&json] (const char* key)
    {
        const auto& value = json[key];
        return value.isString() || isNumber (value) ? value.toString() : juce::String();
    };
    reply.msg = textOf ("msg");
    reply.diff = textOf ("diff");
    reply.id = textOf ("id");
    reply.url = textOf ("url");
    return reply;
}
