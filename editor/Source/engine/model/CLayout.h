#pragma once

#include "CIdentifiedObject.h"

#include <juce_graphics/juce_graphics.h>

// A named 2-D arrangement of fixtures: where the layout panel draws each placed fixture, in unscaled
// layout units, with the panel's zoom and view offset. Message thread only.
class CLayout : public CIdentifiedObject
{
public:
    explicit CLayout (int layoutID);
    CLayout (int layoutID, const juce::var& json);

    // Reads "name", "zoom" (as stored, no range test), "offset" and the "map" of positions, adding to the
    // positions already held. Always true.
    bool fromJSON (const juce::var json) override;
    juce::var toJSON() override;

    float getZoom() const { return zoom; }
    // Takes a zoom between 0.5 and 2 that differs from the current one; ignores any other.
    void setZoom (float newZoom);
    // The offset in view units: the stored offset times the zoom.
    juce::Point<int> getOffset() const;
    // Stores a view offset in layout units: divided by the zoom.
    void setOffset (juce::Point<int> viewOffset);

    // Places or moves a fixture; (0, 0) is a position like any other.
    void addFixture (int fixtureID, juce::Point<int> position);
    void setPosition (int fixtureID, juce::Point<int> position);
    void removeFixture (int fixtureID);
    // (0, 0) for a fixture that is not placed.
    juce::Point<int> getPosition (int fixtureID) const;
    bool containsFixture (int fixtureID) const;
    juce::Array<int> getFixtureIDs() const;

    // "x, y", and back: exactly two comma-separated pieces, each read as its leading integer.
    static juce::String pointToText (juce::Point<int> point);
    static juce::Point<int> textToPoint (const juce::String& text);

private:
    float zoom = 1.0f;
    juce::Point<int> offset;
    juce::HashMap<int, juce::Point<int>> positions { 101 };

    JUCE_DECLARE_WEAK_REFERENCEABLE (CLayout)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CLayout)
};
