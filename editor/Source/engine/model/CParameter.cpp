/*
 * Holds the fixed list of parameter type words and maps each word to a category by its prefix. It
 * also reads one profile parameter from JSON: the type is checked against that list, the "channel"
 * text gives coarse and fine channel numbers, default and highlight are brought into 0..1, and the
 * "options" keys become DMX ranges. getOptionIndex maps a 0..1 value back to the first option
 * whose range holds it, in the units readOptions stored.
 */
#include "CParameter.h"

#include "JSONNumbers.h"

#include <cmath>
#include <limits>

namespace
{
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

// Each number is the entry's index into categoryNames; the table order is only the order of
// testing.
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
    // Matching is by plain prefix, without the dot. For example "gobo.gobo1rotation" passes the
    // seven earlier prefixes and matches "gobo", giving 5, while "generic" matches none and gives
    // 0.
    for (const auto& entry : categoryPrefixes)
        if (type.startsWith (entry.prefix))
            return entry.category;

    return 0;
}

juce::StringArray CParameter::getAllTypes()
{
    return juce::StringArray (allTypeWords, (int) std::size (allTypeWords));
}

int CParameter::getTypeIndex (const juce::String& type)
{
    for (int i = 0; i < (int) std::size (allTypeWords); ++i)
        if (type == allTypeWords[i])
            return i;
    return -1;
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
    // Any number outside the table, 99 included, gives an empty name.
    if (category < 0 || category >= (int) std::size (categoryNames))
        return {};
    return categoryNames[category];
}

// ---------------------------------------------------------------------------------------------------------
// One profile entry

CParameter::CParameter (const juce::var& json)
{
    enabled = true;

    name = json["name"].toString();
    // Lowercased before the check, so "Pos.Pan" is taken as "pos.pan". Any unknown word becomes
    // "generic", so typeIndex always names a real place in the list.
    type = json["type"].toString().toLowerCase();
    if (! getAllTypes().contains (type))
        type = "generic";
    typeIndex = getTypeIndex (type);

    cell = JSONNumbers::readInt (json["cell"], 0);

    const auto pieces = juce::StringArray::fromTokens (json["channel"].toString(), ",", "");
    const int coarse = pieces.size() >= 1 ? JSONNumbers::readLeadingInt (pieces[0]) : 0;
    const int fine = pieces.size() >= 2 ? JSONNumbers::readLeadingInt (pieces[1]) : 0;
    // For example "12,13" gives coarse 12 and fine 13, "12" alone gives a fine of 0, and missing
    // text gives coarse 0.
    channel = CChannel (coarse, fine);
    // A coarse number outside 1..512 still counts as a channel here: the parameter stays enabled but
    // never writes anything.
    if (coarse == 0)
        enabled = false;

    defaultValue = JSONNumbers::readFloat (json["default"], 0.0f);
    highlight = JSONNumbers::readFloat (json["highlight"], 0.0f);
    // The main dimmer always highlights at full, whatever the profile says.
    if (type == "dimmer.dimmer")
        highlight = 1.0f;

    // Values above 1 are DMX values of the parameter's resolution.
    const auto resolution = (float) channel.getResolution();
    // A value of exactly 1 stays full. With a resolution of 255, a default of 128 becomes 128 /
    // 255 ≈ 0.502.
    if (defaultValue > 1.0f)
        defaultValue /= resolution;
    if (highlight > 1.0f)
        highlight /= resolution;

    readOptions (json["options"]);
}

void CParameter::readOptions (const juce::var& json)
{
    auto* object = json.getDynamicObject();
    if (object == nullptr)
        return;

    int largestHigh = 0;
    for (const auto& property : object->getProperties())
    {
        const auto pieces = juce::StringArray::fromTokens (property.name.toString(), "-", "");
        if (pieces.isEmpty())
            continue;

        // Key "20-10" gives low 10, high 20 and the range [10, 21); a single number "7" gives [7,
        // 8).
        int low = JSONNumbers::readLeadingInt (pieces[0]);
        int high = pieces.size() >= 2 ? JSONNumbers::readLeadingInt (pieces[1]) : low;
        if (low > high)
            std::swap (low, high);

        // The end is exclusive; keep it inside int for a high of INT_MAX.
        const int end = high < std::numeric_limits<int>::max() ? high + 1 : high;
        // Options keep the order of the JSON properties; overlapping ranges are stored as they
        // are.
        options.add ({ { low, end }, property.value.toString(), {} });
        largestHigh = juce::jmax (largestHigh, high);
    }

    // Options of a 16-bit parameter written in 8-bit units are widened to 16 bits.
    if (channel.getResolution() == 65535 && largestHigh < 65535)
    {
        for (auto& option : options)
        {
            const auto widen = [] (juce::int64 v)
            {
                return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                           (juce::int64) std::numeric_limits<int>::max(), v);
            };
            // Key "10-20" on a 16-bit channel turns [10, 21) into [2570, 5141), since 257 maps
            // 8-bit 255 to 65535 and 20 * 257 = 5140. Any high of 65535 or more skips this,
            // because the keys are then taken to be 16-bit already.
            option.range = { widen ((juce::int64) option.range.getStart() * 257),
                             widen (((juce::int64) option.range.getEnd() - 1) * 257 + 1) };
        }
    }
}

CParameter::Option CParameter::getOption (int index) const
{
    if (! juce::isPositiveAndBelow (index, options.size()))
        return {};
    return options.getReference (index);
}

int CParameter::getOptionIndex (float value) const
{
    if (options.isEmpty())
        return -1;

    // Scaled to the channel's resolution and rounded. At 65535, a value of 0.04 gives
    // lround(2621.4) = 2621, which lies inside the widened [2570, 5141).
    const auto position = std::lround ((double) value * channel.getResolution());
    for (int i = 0; i < options.size(); ++i)
    {
        const auto& range = options.getReference (i).range;
        if (position >= range.getStart() && position < range.getEnd())
            return i;
    }
    return -1;
}
