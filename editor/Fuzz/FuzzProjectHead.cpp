// The head of an auto-saved copy as an open reads it: the top-level members that hold a single value.
#include "CJSONText.h"
#include "CProjectHead.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto members = CProjectHead::parse (data, size);
    FuzzSupport::require (members.isVoid() || members.getDynamicObject() != nullptr);
    if (auto* object = members.getDynamicObject())
        for (const auto& property : object->getProperties())
            FuzzSupport::require (! property.value.isObject() && ! property.value.isArray());

    // A whole text that the reader takes gives, as its head, exactly the members that hold a single value.
    juce::var whole;
    if (CJSONText::parse (data, size, whole).failed() || whole.getDynamicObject() == nullptr)
        return 0;
    FuzzSupport::require (members.getDynamicObject() != nullptr);
    int singleValues = 0;
    for (const auto& property : whole.getDynamicObject()->getProperties())
    {
        if (property.value.isObject() || property.value.isArray())
            continue;
        ++singleValues;
        FuzzSupport::require (members.hasProperty (property.name));
        FuzzSupport::require (juce::JSON::toString (members[property.name]) == juce::JSON::toString (property.value));
    }
    FuzzSupport::require (members.getDynamicObject()->getProperties().size() == singleValues);
    return 0;
}
