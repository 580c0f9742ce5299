#pragma once

#include "CIdentifiedObject.h"
#include "CParameter.h"

// A fixture profile: brand, model, footprint and the parameters laid over it, common ones and those of
// each cell. It keeps the JSON it was read from and hands that very value back on save, so keys the
// console does not interpret survive. Created, read and replaced on the message thread only.
class CProfile : public CIdentifiedObject
{
public:
    static constexpr const char* cookie = "tavlodmx-profile";

    CProfile() = default;
    // Reads a profile file; a missing, unreadable or malformed file leaves an empty profile.
    CProfile (const juce::File& file, int profileID);
    // Parses JSON text; when it does not parse, nothing is read and the id stays 0.
    CProfile (const juce::String& jsonText, int profileID);
    CProfile (const juce::var& json, int profileID);

    // Reads a profile value. On a bad header or footprint it returns false and leaves the profile as it
    // was, so a profile in use never loses its content to a broken edit.
    bool fromJSON (const juce::var json) override;
    // The kept JSON value itself (void when nothing was read).
    juce::var toJSON() override;
    // brand + ": " + model
    juce::String getName() override;

    juce::String getModel() const { return model; }
    juce::String getBrand() const { return brand; }
    // Number of DMX channels a fixture of this profile occupies; 0 or less when nothing loaded.
    int getFootprint() const { return footprint; }
    int getNumCells() const { return numCells; }

    // True when a common parameter has this type; cell parameters are not looked at.
    bool hasParameter (const juce::String& type) const;
    // Cell 0: the common parameters; 1..cell count: that cell's; anything else: none.
    juce::Array<CParameter> getParameters (int cell) const;

    // The kept JSON as multi-line text, numbers rounded to at most 4 decimals. A value that nests deeper
    // than maxIndentedDepth is written on one line.
    juce::String getJSONText() const;
    static constexpr int maxIndentedDepth = 16;

    // Why the file, text or value given to the constructor could not be parsed or was refused (a wrong
    // cookie or version, no footprint); empty when it was read. A refused profile holds nothing.
    juce::String getReadError() const { return readError; }
    bool wasRead() const { return ! json.isVoid(); }

    // JSON text of a new one-channel dimmer profile.
    static juce::String createTemplate (const juce::String& model, const juce::String& brand);

private:
    // Reads the value; the reason for a refusal, empty when it was read.
    juce::String read (const juce::var& value);

    juce::String model;
    juce::String brand;
    int footprint = 0;
    juce::var json;
    juce::Array<CParameter> commonParameters;
    // Type to index into commonParameters; a type held twice maps to the later one.
    juce::HashMap<juce::String, int> typeIndex { 101 };
    int numCells = 0;
    juce::String readError;
    // The parameters of every cell, in file order; a cell's list is picked out when asked for, so a
    // huge cell number in a file allocates nothing.
    juce::Array<CParameter> cellParameters;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CProfile)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CProfile)
};
