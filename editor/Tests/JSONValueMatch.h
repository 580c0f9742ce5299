#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

// Two parsed JSON values are the same when they have the same types (int, int64 and double apart), the
// same bits, and objects the same properties in the same order.
namespace JSONValueMatch
{
inline bool same (const juce::var& a, const juce::var& b)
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
} // namespace JSONValueMatch
