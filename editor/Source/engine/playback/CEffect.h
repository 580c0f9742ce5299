#pragma once

#include "CIdentifiedObject.h"

#include <functional>

class CEffectUnit;

// A named waveform effect: one or more effect units, each moving one parameter type of its fixtures.
// Owned by the engine; units are shared with the changes that run them. Message thread.
class CEffect : public CIdentifiedObject
{
public:
    using UnitPtr = juce::ReferenceCountedObjectPtr<CEffectUnit>;

    CEffect();
    CEffect (int effectID, const juce::var& json);
    ~CEffect() override;

    // A new unit driving the type, numbered one above every unit id handed out or read so far.
    UnitPtr addUnit (const juce::String& targetType);
    // The first unit with that id, or null.
    UnitPtr getUnit (int unitID) const;
    // The first unit driving that parameter type, or null.
    UnitPtr getUnitForType (const juce::String& parameterType) const;
    const juce::ReferenceCountedArray<CEffectUnit>& getUnits() const { return units; }
    // Appends a unit made elsewhere (a duplicate): it gets the next unit id and this effect as owner.
    void appendUnit (UnitPtr unit);
    // Takes the unit out of the list; changes still running it keep it alive.
    void removeUnit (CEffectUnit* unit);

    // How update opens the effect editor: the editor lives in the user interface, which installs it.
    using EditorOpener = std::function<void (CEffect&)>;
    static void setEditorOpener (EditorOpener opener);

    // "units" replaces every unit; a unit read without a usable id gets a fresh one. Always true.
    bool fromJSON (const juce::var json) override;
    juce::var toJSON() override;
    // Opens the effect editor on this effect, when one is installed.
    void update() override;
    // Puts every unit onto the programmer's selection (or its own targets).
    void activate() override;

private:
    int nextUnitID() const;

    juce::ReferenceCountedArray<CEffectUnit> units;
    // The highest unit id handed out or read; not stored in the project.
    int unitCounter = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CEffect)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CEffect)
};
