/*
 * Maps a parameter type word such as "pos.pan" to a numbered category by its prefix, and lists the
 * known type words, either all of them or those of one category. It also names each category.
 */
#include "CParameter.h"

namespace
{
// Each word is its category prefix, a dot and the attribute; "generic" matches no prefix, so it
// falls in category 0.
const char* const allTypeWords[] = {
    "dimmer.dimmer", "dimmer.backgrounddimmer", "dimmer.curve", "dimmer.shutter", "dimmer.strobe",
    "pos.pan", "pos.tilt", "pos.pancontinuous", "pos.tiltcontinuous", "pos.speed",
    "color.color1", "color.color2", "color.color3", "color.cto", "color.red", "color.amber", "color.orange",
    "color.lime", "color.green", "color.cyan", "color.blue", "color.indigo", "color.uv", "color.magenta",
    "color.yellow", "color.white", "color.warmwhite", "color.coolwhite", "color.hue", "color.saturation",
    "focus.zoom", "focus.zoomrotation", "focus.focus", "focus.autofocus",
    "gobo.gobo1", "gobo.gobo1rotation", "gobo.gobo2", "gobo.gobo2rotation", "gobo.gobo3", "gobo.gobo3rotation",
    "gobo.animation", "gobo.animationrotation", "gobo.animationrotation2", "gobo.animationprogram",
    "beam.frost", "beam.frost2", "beam.iris", "beam.prism1", "beam.prism1rotation", "beam.prism2",
    "beam.prism2rotation",
    "shape.preset", "shape.presetspeed", "shape.presetfade", "shape.frameangle", "shape.blade1",
    "shape.blade1angle", "shape.blade2", "shape.blade2angle", "shape.blade3", "shape.blade3angle",
    "shape.blade4", "shape.blade4angle",
    "control.control", "control.reset", "control.program", "control.programspeed", "control.programfade",
    "control.speed1", "control.speed2", "control.speed3", "control.haze", "control.fan",
    "generic"
};

// Tested in this order; the first prefix that matches decides.
struct CategoryPrefix
{
    const char* prefix;
    int category;
};

// The numbers index categoryNames below: dimmer 1, pos 2, color 3, focus 4, gobo 5, beam 6, shape
// 7, control 8.
const CategoryPrefix categoryPrefixes[] = {
    { "dimmer", 1 }, { "pos", 2 }, { "color", 3 }, { "focus", 4 },
    { "beam", 6 }, { "control", 8 }, { "shape", 7 }, { "gobo", 5 }
};

const char* const categoryNames[] = {
    "Unknown", "Dimmer", "Position", "Color", "Focus", "Gobo", "Beam", "Shape", "Control"
};
} // namespace

int CParameter::getCategory (const juce::String& type)
{
    // startsWith is case-sensitive: "pos.tilt" gives 2, Position, while "Pos.tilt" and "generic"
    // give 0.
    for (const auto& entry : categoryPrefixes)
        if (type.startsWith (entry.prefix))
            return entry.category;

    return 0;
}

juce::StringArray CParameter::getAllTypes()
{
    // Builds a new array from the table on each call.
    return juce::StringArray (allTypeWords, (int) std::size (allTypeWords));
}

juce::StringArray CParameter::getTypesForCategory (int category)
{
    juce::StringArray result;
    for (const auto& type : getAllTypes())
        if (category == allCategories || getCategory (type) == category)
            result.add (type);
    return result;
}

juce::String CParameter::getCategoryName (int category)
{
    // Only 0..8 have names; any other number gives the empty text.
    if (category < 0 || category >= (int) std::size (categoryNames))
        return {};
    return categoryNames[category];
}
