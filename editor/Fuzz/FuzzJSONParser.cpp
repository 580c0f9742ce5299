// The project reader's JSON parser against JUCE's own: on every prepared text both must agree on the
// value (types, order and bits) or on the error message.
#include "CJSONParser.h"
#include "FuzzSupport.h"

namespace
{
bool same (const juce::var& a, const juce::var& b)
{
    if (a.isInt() != b.isInt() || a.isInt64() != b.isInt64() || a.isDouble() != b.isDouble()
        || a.isString() != b.isString() || a.isBool() != b.isBool() || a.isVoid() != b.isVoid()
        || a.isArray() != b.isArray() || a.isObject() != b.isObject())
        return false;

    if (a.isDouble())
    {
        const double x = a, y = b;
        return std::memcmp (&x, &y, sizeof (double)) == 0;
    }
    if (auto* arrayA = a.getArray())
    {
        auto* arrayB = b.getArray();
        if (arrayA->size() != arrayB->size())
            return false;
        for (int i = 0; i < arrayA->size(); ++i)
            if (! same (arrayA->getReference (i), arrayB->getReference (i)))
                return false;
        return true;
    }
    if (auto* objectA = a.getDynamicObject())
    {
        const auto& propertiesA = objectA->getProperties();
        const auto& propertiesB = b.getDynamicObject()->getProperties();
        if (propertiesA.size() != propertiesB.size())
            return false;
        for (int i = 0; i < propertiesA.size(); ++i)
            if (propertiesA.getName (i) != propertiesB.getName (i)
                || ! same (propertiesA.getValueAt (i), propertiesB.getValueAt (i)))
                return false;
        return true;
    }
    return a == b;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzSupport::engine();
    juce::MemoryOutputStream prepared;
    if (CJSONText::prepare (CUTF8::decode (data, size), prepared).failed())
        return 0;
    prepared.writeByte (0);
    const auto* text = static_cast<const char*> (prepared.getData());

    juce::var ours, juces;
    const auto ourResult = CJSONParser::parse (text, ours);
    const auto juceResult = juce::JSON::parse (juce::String::fromUTF8 (text), juces);
    FuzzSupport::require (ourResult.getErrorMessage() == juceResult.getErrorMessage());
    if (ourResult.wasOk())
        FuzzSupport::require (same (ours, juces));
    return 0;
}
