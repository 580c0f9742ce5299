#pragma once

#include "CChannel.h"

#include <juce_core/juce_core.h>

// A parameter of a fixture profile: its type word, display name, default and highlight values (0..1),
// the channel it drives and the named DMX ranges of its options. The static operations hold the fixed
// vocabulary of parameter types and their categories (0 "Unknown", 1 "Dimmer" ... 8 "Control"; 99 means
// every category).
class CParameter
{
public:
    static constexpr int allCategories = 99;

    static int getCategory (const juce::String& type);
    static juce::StringArray getAllTypes();
    // The type's place in getAllTypes, -1 for a word that is not a type; for lookups by number.
    static int getTypeIndex (const juce::String& type);
    static juce::StringArray getTypesForCategory (int category);
    static juce::String getCategoryName (int category);

    // A named DMX range [start, end) in units of the parameter's resolution.
    struct Option
    {
        juce::Range<int> range;
        juce::String name;
        juce::String text; // always empty; kept for the option views
    };

    CParameter() = default;
    // Reads one entry of a profile's "parameters" array.
    explicit CParameter (const juce::var& json);
    virtual ~CParameter() = default;

    CParameter (const CParameter&) = default;
    CParameter& operator= (const CParameter&) = default;

    const juce::String& getType() const { return type; }
    int getTypeIndex() const { return typeIndex; }
    const juce::String& getName() const { return name; }
    int getCell() const { return cell; }
    bool isEnabled() const { return enabled; }
    float getDefault() const { return defaultValue; }
    float getHighlight() const { return highlight; }
    CChannel getChannel() const { return channel; }
    juce::Array<Option> getOptions() const { return options; }
    bool hasOptions() const { return ! options.isEmpty(); }

    // The option at index; an empty option (range 0..0, no name) outside the list.
    Option getOption (int index) const;
    // Index of the first option holding the value, -1 when none does.
    int getOptionIndex (float value) const;

    // Writes value through the channel into the fixture's footprint block.
    void write (juce::uint8* footprint, int footprintSize, float value) const { channel.write (footprint, footprintSize, value); }

private:
    void readOptions (const juce::var& json);

    float defaultValue = 0.0f;
    float highlight = 0.0f;
    CChannel channel;
    juce::String type { "generic" };
    int typeIndex = getTypeIndex ("generic");
    int cell = 0;
    juce::String name;
    juce::Array<Option> options;
    bool enabled = false;

    JUCE_LEAK_DETECTOR (CParameter)
};
