/*
 * Builds a much larger show from the demo project by parsing its JSON and adding one
 * sixteen-channel profile, 192 fixtures packed back to back from universe 3, and 100 cue lists
 * whose cues dim every added fixture. makeText returns the enlarged text, or empty text when the
 * demo is not a JSON object. write caches the result as a file made once per process, then copies
 * it with the demo's sound track into each caller's folder.
 */
#include "LargeDemoShow.h"

#include "DemoShowCopy.h"

namespace
{
// 6 * 512 / 16 gives 192 fixtures, exactly filling six universes (3 to 8).
constexpr int footprint = 16, firstUniverse = 3, numFixtures = 6 * 512 / footprint, firstFixture = 101;
constexpr int firstList = 101, numLists = 100, cuesPerList = 20, profileID = 4;
const char* const parameterTypes[footprint] = { "dimmer.dimmer", "pos.pan", "pos.tilt", "color.red", "color.green",
                                                "color.blue", "color.white", "color.amber", "focus.zoom", "focus.focus",
                                                "gobo.gobo1", "beam.iris", "beam.frost", "control.control",
                                                "dimmer.strobe", "pos.speed" };

// Replaces whatever holder held with a fresh object and returns it, so the var owns the object the
// caller goes on filling.
juce::DynamicObject* object (juce::var& holder)
{
    holder = juce::var (new juce::DynamicObject());
    return holder.getDynamicObject();
}

juce::String makeText (const juce::File& demo)
{
    auto project = juce::JSON::parse (demo);
    // Without an object at the top there is nothing to add to, and write then hands back no file.
    if (project.getDynamicObject() == nullptr)
        return {};

    juce::var profile;
    auto* p = object (profile);
    p->setProperty ("cookie", "tavlodmx-profile");
    p->setProperty ("version", "3.0");
    p->setProperty ("brand", "Large show");
    p->setProperty ("model", "Sixteen");
    p->setProperty ("footprint", footprint);
    juce::Array<juce::var> parameters;
    for (int i = 0; i < footprint; ++i)
    {
        juce::var parameter;
        auto* q = object (parameter);
        q->setProperty ("type", parameterTypes[i]);
        q->setProperty ("channel", i + 1);
        parameters.add (parameter);
    }
    p->setProperty ("parameters", parameters);
    // The profile is stored under key "4" in the demo's profiles object.
    project["profiles"].getDynamicObject()->setProperty (juce::String (profileID), profile);

    auto* fixtures = project["fixtures"].getDynamicObject();
    for (int f = 0; f < numFixtures; ++f)
    {
        juce::var fixture;
        auto* q = object (fixture);
        q->setProperty ("profile", profileID);
        // Example: f = 40 starts at offset 640, so universe 3 + 640 / 512 = 4 and address 640 %
        // 512 + 1 = 129.
        q->setProperty ("universe", firstUniverse + f * footprint / 512);
        q->setProperty ("address", f * footprint % 512 + 1);
        fixtures->setProperty (juce::String (firstFixture + f), fixture);
    }

    // The cues of every list set the same levels: one object per cue number, shared by the lists.
    std::vector<juce::var> cueData ((size_t) cuesPerList);
    for (int c = 0; c < cuesPerList; ++c)
    {
        auto* data = object (cueData[(size_t) c]);
        for (int f = 0; f < numFixtures; ++f)
        {
            juce::var level, change;
            // Cue c sets each dimmer to (c + 1) / 20: cue 1 at 0.05, cue 20 at full.
            object (level)->setProperty ("endValue", (double) (c + 1) / cuesPerList);
            object (change)->setProperty ("dimmer.dimmer", level);
            data->setProperty (juce::String (firstFixture + f), change);
        }
    }
    auto* lists = project["cuelists"].getDynamicObject();
    for (int l = 0; l < numLists; ++l)
    {
        juce::var list, cues;
        auto* q = object (list);
        q->setProperty ("name", "Large " + juce::String (l + 1));
        auto* cueMap = object (cues);
        for (int c = 0; c < cuesPerList; ++c)
        {
            juce::var cue;
            auto* r = object (cue);
            r->setProperty ("name", "Level " + juce::String (c + 1));
            r->setProperty ("data", cueData[(size_t) c]);
            // Each cue number is shifted left 16 bits as its key: cue 1 gives "65536", cue 2 gives
            // "131072".
            cueMap->setProperty (juce::String ((c + 1) << 16), cue);
        }
        q->setProperty ("cues", cues);
        lists->setProperty (juce::String (firstList + l), list);
    }
    // With true the text is written on one line.
    return juce::JSON::toString (project, true);
}
} // namespace

namespace LargeDemoShow
{
juce::File write (const juce::File& folder)
{
    // Made once, beside the demo copy it grows from, in the test program's own temporary folder.
    static const juce::File made = []
    {
        const auto source = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("large-demo");
        source.createDirectory();
        const auto demo = DemoShowCopy::write (source);
        const auto text = demo.existsAsFile() ? makeText (demo) : juce::String();
        const auto file = source.getChildFile ("large.dmx");
        return text.isNotEmpty() && file.replaceWithText (text) ? file : juce::File();
    }();
    const auto copy = folder.getChildFile ("large.dmx");
    // The sound track goes first; the show is copied only once the track is in place.
    if (! made.existsAsFile() || ! made.getSiblingFile ("soundtrack.wav").copyFileTo (folder.getChildFile ("soundtrack.wav")))
        return {};
    return made.copyFileTo (copy) ? copy : juce::File();
}
} // namespace LargeDemoShow
