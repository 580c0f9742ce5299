/*
 * Chooses by the stream's type: a CJSONSnapshot::Stream records the object to be rendered later,
 * and any other stream gets the text at once.
 */
#include "CDeferredJSONObject.h"

#include "CJSONSnapshot.h"

void CDeferredJSONObject::writeAsJSON (juce::OutputStream& out, int indentLevel, bool allOnOneLine, int maximumDecimalPlaces)
{
    if (auto* snapshot = dynamic_cast<CJSONSnapshot::Stream*> (&out))
        snapshot->defer (*this, indentLevel, allOnOneLine, maximumDecimalPlaces);
    else
        writeCopiedJSON (out, indentLevel, allOnOneLine, maximumDecimalPlaces);
}
