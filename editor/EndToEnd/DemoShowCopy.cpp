/*
 * An empty File marks failure at any step: the sound track copy, the plain copy, a show without a
 * settings.artnet object, or the write; with a node address the show is parsed as JSON, Art-Net
 * enabled with both addresses and the result written to the copy.
 */
#include "DemoShowCopy.h"

#include "TestData.h"

namespace DemoShowCopy
{
juce::File write (const juce::File& folder, const juce::String& consoleAddress, const juce::String& nodeAddress)
{
    const auto demo = TestData::file ("demo/demo.dmx");
    const auto copy = folder.getChildFile ("demo.dmx");
    if (! demo.getSiblingFile ("soundtrack.wav").copyFileTo (folder.getChildFile ("soundtrack.wav")))
        return {};
    if (nodeAddress.isEmpty())
        return demo.copyFileTo (copy) ? copy : juce::File();

    auto project = juce::JSON::parse (demo);
    auto* artnet = project["settings"]["artnet"].getDynamicObject();
    if (artnet == nullptr)
        return {};
    artnet->setProperty ("enabled", true);
    artnet->setProperty ("adapter", consoleAddress);
    artnet->setProperty ("address", nodeAddress);
    return copy.replaceWithText (juce::JSON::toString (project)) ? copy : juce::File();
}
} // namespace DemoShowCopy
