// A whole project through the round trip of a file handed over: open, render, save, open the saved text,
// save again; the two saves must be equal, or something was lost or changed on the way. Output settings
// are dropped (they would bind sockets and open devices), and every controller script is replaced by one
// small fixed profile, as in ScriptsJSON: scripts' own limits have tests of their own.
#include "CEngine.h"
#include "CMidiInputDevices.h"
#include "FuzzSupport.h"

namespace
{
const char* const fixedProfile = "var midiInput = \"\";\nvar midiOutput = \"\";\nfunction midiNoteOn (ch, note, v) { return note; }\n";

// Opens the project into the emptied engine, renders once and saves it; the saved text.
juce::String openRenderSave (CEngine& engine, const juce::var& project)
{
    engine.clearAll();
    engine.fromJSON (project);
    FuzzSupport::require (! engine.isLoading());
    engine.markDirty();
    engine.tick (1000);

    auto* saved = new juce::DynamicObject();
    const juce::var keep (saved);
    engine.toJSON (saved, false);
    saved->removeProperty ("settings");
    return juce::JSON::toString (keep, true);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& engine = FuzzSupport::engine();
    static const bool installed = [] {
        CMidiInputDevices::setHandler ({ [] { return juce::StringArray(); }, {} });
        return true;
    }();
    juce::ignoreUnused (installed);

    auto project = FuzzSupport::json (data, size);
    if (auto* object = project.getDynamicObject())
    {
        object->removeProperty ("settings");
        if (auto* codes = project["scripts"]["controllers"].getDynamicObject())
            for (int i = 0; i < codes->getProperties().size(); ++i)
                if (codes->getProperties().getValueAt (i).isString())
                    codes->setProperty (codes->getProperties().getName (i), fixedProfile);
    }

    const auto first = openRenderSave (engine, project);
    juce::var reopened;
    FuzzSupport::require (CJSONText::parse (first, reopened).wasOk());
    const auto second = openRenderSave (engine, reopened);
    if (first != second)
    {
        std::fprintf (stderr, "first save:\n%s\nsecond save:\n%s\n", first.toRawUTF8(), second.toRawUTF8());
        std::abort();
    }
    return 0;
}
