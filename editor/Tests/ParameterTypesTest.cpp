/*
 * Checks CParameter's fixed vocabulary of parameter type words and the category numbers derived
 * from them. The local table lists every expected word in order with its category. wordsOfCategory
 * filters that table to give the expected result of getTypesForCategory, keeping the table's
 * order. Further tests pin the prefix rule getCategory uses and the name of each category.
 */
#include "CParameter.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

using juce::String;
using juce::StringArray;

namespace
{
// Serves both as a vocabulary row and as a getCategory case with its expected category.
struct TypeEntry
{
    const char* word;
    // 0 is generic or unknown, and 1 to 8 run from dimmer to control, in the order of the names
    // checked in CategoryNames.
    int category;
};

// The whole vocabulary in its fixed order, with the category of each word.
const TypeEntry vocabulary[] = {
    { "dimmer.dimmer", 1 }, { "dimmer.backgrounddimmer", 1 }, { "dimmer.curve", 1 }, { "dimmer.shutter", 1 },
    { "dimmer.strobe", 1 },
    { "pos.pan", 2 }, { "pos.tilt", 2 }, { "pos.pancontinuous", 2 }, { "pos.tiltcontinuous", 2 }, { "pos.speed", 2 },
    { "color.color1", 3 }, { "color.color2", 3 }, { "color.color3", 3 }, { "color.cto", 3 }, { "color.red", 3 },
    { "color.amber", 3 }, { "color.orange", 3 }, { "color.lime", 3 }, { "color.green", 3 }, { "color.cyan", 3 },
    { "color.blue", 3 }, { "color.indigo", 3 }, { "color.uv", 3 }, { "color.magenta", 3 }, { "color.yellow", 3 },
    { "color.white", 3 }, { "color.warmwhite", 3 }, { "color.coolwhite", 3 }, { "color.hue", 3 },
    { "color.saturation", 3 },
    { "focus.zoom", 4 }, { "focus.zoomrotation", 4 }, { "focus.focus", 4 }, { "focus.autofocus", 4 },
    { "gobo.gobo1", 5 }, { "gobo.gobo1rotation", 5 }, { "gobo.gobo2", 5 }, { "gobo.gobo2rotation", 5 },
    { "gobo.gobo3", 5 }, { "gobo.gobo3rotation", 5 }, { "gobo.animation", 5 }, { "gobo.animationrotation", 5 },
    { "gobo.animationrotation2", 5 }, { "gobo.animationprogram", 5 },
    { "beam.frost", 6 }, { "beam.frost2", 6 }, { "beam.iris", 6 }, { "beam.prism1", 6 },
    { "beam.prism1rotation", 6 }, { "beam.prism2", 6 }, { "beam.prism2rotation", 6 },
    { "shape.preset", 7 }, { "shape.presetspeed", 7 }, { "shape.presetfade", 7 }, { "shape.frameangle", 7 },
    { "shape.blade1", 7 }, { "shape.blade1angle", 7 }, { "shape.blade2", 7 }, { "shape.blade2angle", 7 },
    { "shape.blade3", 7 }, { "shape.blade3angle", 7 }, { "shape.blade4", 7 }, { "shape.blade4angle", 7 },
    { "control.control", 8 }, { "control.reset", 8 }, { "control.program", 8 }, { "control.programspeed", 8 },
    { "control.programfade", 8 }, { "control.speed1", 8 }, { "control.speed2", 8 }, { "control.speed3", 8 },
    { "control.haze", 8 }, { "control.fan", 8 },
    { "generic", 0 },
};

// Asked for CParameter::allCategories it returns every word; otherwise only the words of that
// category, in table order.
StringArray wordsOfCategory (int category)
{
    StringArray words;
    for (const auto& entry : vocabulary)
        if (category == CParameter::allCategories || entry.category == category)
            words.add (entry.word);
    return words;
}
} // namespace

TEST (ParameterTypes, VocabularyHasSeventyFourWordsInFixedOrder)
{
    const auto types = CParameter::getAllTypes();
    // The indices mark boundaries: 29 is the last colour word, 72 the last control word, and
    // generic comes last at 73.
    ASSERT_EQ (74, types.size());
    EXPECT_EQ (String ("dimmer.dimmer"), types[0]);
    EXPECT_EQ (String ("color.saturation"), types[29]);
    EXPECT_EQ (String ("control.fan"), types[72]);
    EXPECT_EQ (String ("generic"), types[73]);
}

TEST (ParameterTypes, EveryWordInOrderWithItsCategory)
{
    const auto types = CParameter::getAllTypes();
    // The table and the engine's list must be the same length, since the loop indexes both.
    ASSERT_EQ ((int) std::size (vocabulary), types.size());

    for (int i = 0; i < types.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (String (vocabulary[i].word), types[i]);
        EXPECT_EQ (vocabulary[i].category, CParameter::getCategory (vocabulary[i].word));
    }
}

TEST (ParameterTypes, TypesForEachCategoryKeepTheVocabularyOrder)
{
    // 99 is included so the all-words request is compared as well.
    for (int category : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 99 })
    {
        SCOPED_TRACE (category);
        EXPECT_EQ (wordsOfCategory (category), CParameter::getTypesForCategory (category));
    }

    EXPECT_EQ (StringArray ("generic"), CParameter::getTypesForCategory (0));
    EXPECT_EQ (20, CParameter::getTypesForCategory (3).size());
    EXPECT_EQ (74, CParameter::getTypesForCategory (99).size());
    // Numbers outside 0 to 8 that do not ask for all words give an empty list.
    for (int category : { 9, -1, 98, 100 })
        EXPECT_TRUE (CParameter::getTypesForCategory (category).isEmpty()) << category;
}

TEST (ParameterTypes, CategoryIsDecidedByCaseSensitivePrefix)
{
    // The category comes from a case-sensitive prefix. "dimmerx" is 1, and "position.pan" is 2
    // because it starts with "pos". "colour.red" is 0 because "colou" does not begin with "color".
    // A capital, a leading dot or a leading space gives 0.
    const TypeEntry cases[] = {
        { "Dimmer.dimmer", 0 }, { "DIMMER", 0 }, { "", 0 }, { "generic", 0 }, { ".dimmer", 0 },
        { "dimmer", 1 }, { "dimmerx", 1 }, { "pos", 2 }, { "position.pan", 2 }, { "colour.red", 0 },
        { "color", 3 }, { "focusing", 4 }, { "gobo", 5 }, { "beamXYZ", 6 }, { "beam", 6 },
        { "shape.anything", 7 }, { "controller", 8 }, { " pos.pan", 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.category, CParameter::getCategory (c.word)) << '"' << c.word << '"';
}

TEST (ParameterTypes, CategoryNames)
{
    const char* names[] = { "Unknown", "Dimmer", "Position", "Color", "Focus", "Gobo", "Beam", "Shape", "Control" };
    for (int category = 0; category < (int) std::size (names); ++category)
        EXPECT_EQ (String (names[category]), CParameter::getCategoryName (category)) << category;

    // 99 has no name, although it lists every word as a category request.
    for (int category : { 99, -1, 9, 100 })
        EXPECT_EQ (String(), CParameter::getCategoryName (category)) << category;
}
