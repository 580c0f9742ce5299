/*
 * Stores a layout's name, zoom, view offset and a map from fixture id to position, and converts
 * them to and from JSON. Points are "x, y" text and the map's keys are fixture ids written as
 * text. The offset is kept in layout units and passes through the zoom on every get and set. Edits
 * to the view or the positions mark the engine changed.
 */
#include "CLayout.h"

#include "CEngine.h"
#include "JSONNumbers.h"

#include <climits>
#include <cmath>

namespace
{
// Truncated toward zero and held within the int range: a zoom read from a file may be anything.
int truncateToInt (double value)
{
    // Infinity maps to the matching int limit. NaN is neither above nor below 0, so it maps to 0.
    if (! std::isfinite (value))
        return value > 0.0 ? INT_MAX : (value < 0.0 ? INT_MIN : 0);
    // Finite values outside int are clamped before the cast: 3e9 gives INT_MAX, and -7.9 gives -7.
    return (int) juce::jlimit ((double) INT_MIN, (double) INT_MAX, std::trunc (value));
}

// The leading integer of a piece, after leading blanks; 0 when it does not start with one. A plus sign
// is read as well, where the other number lists read none.
int leadingInt (const juce::String& piece)
{
    const auto text = piece.trimStart();
    if (! text.startsWithChar ('+'))
        return JSONNumbers::readLeadingInt (text);
    // A plus sign is taken only when a digit follows it: "+3" reads 3, while "+x" and "++3" read
    // 0.
    return juce::CharacterFunctions::isDigit (text[1]) ? JSONNumbers::readLeadingInt (text.substring (1)) : 0;
}

void markChanged()
{
    CEngine::getInstance()->setChanged (true);
}
} // namespace

CLayout::CLayout (int layoutID)
{
    id = layoutID;
    name = "Layout " + juce::String (layoutID);
}

CLayout::CLayout (int layoutID, const juce::var& json)
{
    id = layoutID;
    fromJSON (json);
}

// ---------------------------------------------------------------------------------------------------------
// JSON

juce::String CLayout::pointToText (juce::Point<int> point)
{
    return juce::String (point.x) + ", " + juce::String (point.y);
}

juce::Point<int> CLayout::textToPoint (const juce::String& text)
{
    // Anything other than exactly two pieces gives (0, 0), as "5" and "1,2,3" do; " +3, 4" gives
    // (3, 4).
    const auto pieces = juce::StringArray::fromTokens (text, ",", "");
    if (pieces.size() != 2)
        return {};
    return { leadingInt (pieces[0]), leadingInt (pieces[1]) };
}

bool CLayout::fromJSON (const juce::var json)
{
    name = json["name"].toString();
    zoom = JSONNumbers::readFloat (json["zoom"], 0.0f);
    offset = textToPoint (json["offset"].toString());

    // Keys are read with readInt and a fallback of 0. Going through addFixture means loading marks
    // the engine changed whenever a position is added or moved.
    if (auto* map = json["map"].getDynamicObject())
        for (const auto& property : map->getProperties())
            addFixture (JSONNumbers::readInt (property.name.toString(), 0), textToPoint (property.value.toString()));

    return true;
}

juce::var CLayout::toJSON()
{
    auto* map = new juce::DynamicObject();
    for (juce::HashMap<int, juce::Point<int>>::Iterator it (positions); it.next();)
        map->setProperty (juce::String (it.getKey()), pointToText (it.getValue()));

    auto* object = new juce::DynamicObject();
    object->setProperty ("name", name);
    object->setProperty ("zoom", (double) zoom);
    object->setProperty ("offset", pointToText (offset));
    object->setProperty ("map", juce::var (map));
    return juce::var (object);
}

// ---------------------------------------------------------------------------------------------------------
// View

void CLayout::setZoom (float newZoom)
{
    // The negated range test also rejects NaN. A zoom equal to the current one is neither stored
    // nor marked as a change.
    if (newZoom == zoom || ! (newZoom >= 0.5f && newZoom <= 2.0f))
        return;
    zoom = newZoom;
    markChanged();
}

juce::Point<int> CLayout::getOffset() const
{
    // Computed in double and truncated: a stored (100, -50) at zoom 1.5 gives (150, -75).
    return { truncateToInt ((double) offset.x * zoom), truncateToInt ((double) offset.y * zoom) };
}

void CLayout::setOffset (juce::Point<int> viewOffset)
{
    // A zoom of 0 or below comes only from a file; it must not divide by zero.
    const double scale = zoom > 0.0f ? (double) zoom : 1.0;
    // Truncated toward zero: a view offset of 10 at zoom 0.75 stores 13.
    offset = { truncateToInt (viewOffset.x / scale), truncateToInt (viewOffset.y / scale) };
    markChanged();
}

// ---------------------------------------------------------------------------------------------------------
// Positions

void CLayout::addFixture (int fixtureID, juce::Point<int> position)
{
    // Placing a fixture again at its current position returns early, so no change is marked.
    if (positions.contains (fixtureID) && positions[fixtureID] == position)
        return;
    positions.set (fixtureID, position);
    markChanged();
}

void CLayout::setPosition (int fixtureID, juce::Point<int> position)
{
    addFixture (fixtureID, position);
}

void CLayout::removeFixture (int fixtureID)
{
    // Marks a change even when the fixture was not placed.
    positions.remove (fixtureID);
    markChanged();
}

juce::Point<int> CLayout::getPosition (int fixtureID) const
{
    return positions[fixtureID];
}

bool CLayout::containsFixture (int fixtureID) const
{
    return positions.contains (fixtureID);
}

juce::Array<int> CLayout::getFixtureIDs() const
{
    juce::Array<int> ids;
    // Ids come in the hash map's iteration order, not the order in which they were placed.
    for (juce::HashMap<int, juce::Point<int>>::Iterator it (positions); it.next();)
        ids.add (it.getKey());
    return ids;
}
