/*
 * Checks a parsed project's header before its model is read: anything but an object, or a wrong
 * "cookie", fails; a missing "version" passes; a present one must be numeric.
 */
#include "CProjectHeader.h"

#include "JSONNumbers.h"

juce::Result CProjectHeader::check (const juce::var& project)
{
    if (! project.isObject())
        return juce::Result::fail ("The file holds no project.");
    if (project["cookie"].toString() != cookie)
        return juce::Result::fail ("The file is no TavloDMX project.");
    const auto& version = project["version"];
    if (version.isVoid())
        return juce::Result::ok();
    // Text, NaN or infinity is no version this program knows: refused like a newer one.
    const bool isNumber = version.isInt() || version.isInt64() || version.isDouble();
    const auto number = JSONNumbers::readDouble (version);
    // Both sides are compared as float, so a double that rounds to currentVersion passes.
    if (! isNumber || ! number.has_value() || (float) *number > (float) currentVersion)
        return juce::Result::fail ("The project was written by a newer version of TavloDMX.");
    return juce::Result::ok();
}
