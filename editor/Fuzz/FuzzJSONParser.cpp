// The project reader's JSON parser against JUCE's own: on every prepared text both must agree on the
// value (types, order and bits) or on the error message.
#include "CJSONParser.h"
#include "FuzzSupport.h"
#include "../Tests/JSONValueMatch.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzSupport::engine();
    std::string prepared;
    if (CJSONText::prepare (CUTF8::decode (data, size), prepared).failed())
        return 0;
    const auto* text = prepared.c_str();

    juce::var ours, juces;
    const auto ourResult = CJSONParser::parse (text, ours);
    const auto juceResult = juce::JSON::parse (juce::String::fromUTF8 (text), juces);
    FuzzSupport::require (ourResult.getErrorMessage() == juceResult.getErrorMessage());
    if (ourResult.wasOk())
        FuzzSupport::require (JSONValueMatch::same (ours, juces));
    return 0;
}
