#include "CProfile.h"

#include "CJSONText.h"
#include "CJSONWriter.h"
#include "JSONNumbers.h"

#include <cmath>

namespace
{
// A profile's numbers keep four decimals.
constexpr int profileDecimalPlaces = 4;

// Why the value is no profile this console reads; empty when its header is good.
juce::String headerRefusal (const juce::var& json)
{
    if (! json.isObject() || json.getDynamicObject() == nullptr)
        return "not an object";
    if (json["cookie"].toString() != CProfile::cookie)
        return "not a profile (its \"cookie\" is not \"" + juce::String (CProfile::cookie) + "\")";
    const auto version = JSONNumbers::readDouble (json["version"]);
    if (! version || *version < 3.0 || *version >= 4.0)
        return "version \"" + json["version"].toString() + "\" is not read (3.x is)";
    return {};
}
} // namespace

CProfile::CProfile (const juce::File& file, int profileID)
{
    juce::var parsed;
    const auto result = CJSONText::parseFile (file, parsed);
    readError = result.failed() ? result.getErrorMessage() : read (parsed);
    id = profileID;
}

CProfile::CProfile (const juce::String& jsonText, int profileID)
{
    juce::var parsed;
    const auto result = CJSONText::parse (jsonText, parsed);
    if (result.failed())
    {
        readError = result.getErrorMessage();
        return;
    }
    readError = read (parsed);
    id = profileID;
}

CProfile::CProfile (const juce::var& value, int profileID)
{
    readError = read (value);
    id = profileID;
}

bool CProfile::fromJSON (const juce::var value)
{
    return read (value).isEmpty();
}

juce::String CProfile::read (const juce::var& value)
{
    const auto refusal = headerRefusal (value);
    if (refusal.isNotEmpty())
        return refusal;

    // Everything is read aside first and committed only once it is known to be good.
    const int newFootprint = JSONNumbers::readInt (value["footprint"], 0);
    if (newFootprint <= 0)
        return "a \"footprint\" of at least 1 channel is needed";

    const int newNumCells = JSONNumbers::readInt (value["cells"], 0, 0);
    juce::Array<CParameter> newCommon;
    juce::Array<CParameter> newCells;

    if (auto* entries = value["parameters"].getArray())
    {
        for (const auto& entry : *entries)
        {
            CParameter parameter (entry);
            if (! parameter.isEnabled())
                continue;

            const int c = parameter.getCell();
            if (c >= 1 && c <= newNumCells)
                newCells.add (parameter);
            else
                newCommon.add (parameter);
        }
    }

    brand = value["brand"].toString();
    model = value["model"].toString();
    footprint = newFootprint;
    numCells = newNumCells;
    commonParameters.swapWith (newCommon);
    cellParameters.swapWith (newCells);

    typeIndex.clear();
    for (int i = 0; i < commonParameters.size(); ++i)
        typeIndex.set (commonParameters.getReference (i).getType(), i);

    json = value;
    return {};
}

juce::var CProfile::toJSON() { return json; }

juce::String CProfile::getName() { return brand + ": " + model; }

bool CProfile::hasParameter (const juce::String& type) const { return typeIndex.contains (type); }

juce::Array<CParameter> CProfile::getParameters (int cell) const
{
    if (cell == 0)
        return commonParameters;
    juce::Array<CParameter> result;
    if (cell >= 1 && cell <= numCells)
        for (const auto& parameter : cellParameters)
            if (parameter.getCell() == cell)
                result.add (parameter);
    return result;
}

juce::String CProfile::getJSONText() const
{
    // Indenting every level of a deeply nested kept value would make the text grow with the square of
    // its depth; such a value is written on one line.
    const bool deep = CJSONText::nestsDeeperThan (json, maxIndentedDepth);
    return CJSONWriter::toString (json, deep, profileDecimalPlaces);
}

juce::String CProfile::createTemplate (const juce::String& model, const juce::String& brand)
{
    // Built as a value and written by the JSON writer, so any text in the arguments comes out escaped.
    auto* dimmer = new juce::DynamicObject();
    dimmer->setProperty ("type", "dimmer.dimmer");
    dimmer->setProperty ("name", "dimmer");
    dimmer->setProperty ("channel", 1);

    auto* profile = new juce::DynamicObject();
    profile->setProperty ("cookie", cookie);
    profile->setProperty ("version", "3.0");
    profile->setProperty ("id", juce::Uuid().toString());
    profile->setProperty ("brand", brand);
    profile->setProperty ("model", model);
    profile->setProperty ("author", juce::SystemStats::getLogonName());
    profile->setProperty ("footprint", 1);
    profile->setProperty ("parameters", juce::Array<juce::var> { juce::var (dimmer) });

    // The writer ends lines with CR LF, indents by two spaces and adds no line end after the last brace.
    return CJSONWriter::toString (juce::var (profile), false);
}
