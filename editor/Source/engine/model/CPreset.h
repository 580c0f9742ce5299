#pragma once

#include "CChangeData.h"
#include "CIdentifiedObject.h"

// Stored values of one parameter category (or of all, 99), recorded from the programmer and loaded back
// into it. The id packs the category and the grid slot: category << 16 | slot. Message thread.
class CPreset : public CIdentifiedObject
{
public:
    // An empty preset without an id; the creator sets it.
    CPreset() = default;
    // Records from the programmer at once. A category outside 0..32767 or a slot outside 0..65535 packs
    // into no id (0), and such a preset records nothing.
    CPreset (int slot, int category, const juce::String& presetName);
    // Takes the id as given (its project key), not packed from "category".
    CPreset (int presetID, const juce::var& json);

    static int packID (int slot, int category);

    // Reads "category", "name" and the "data" change data. Always true.
    bool fromJSON (const juce::var json) override;
    juce::var toJSON() override;
    // Records the programmer's own values of the category, on top of what is stored.
    void update() override;
    // Loads the preset into the programmer.
    void activate() override;

    int getCategory() const { return category; }
    CChangeData& getData() { return data; }
    const CChangeData& getData() const { return data; }

private:
    int category = 0;
    CChangeData data;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CPreset)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CPreset)
};
