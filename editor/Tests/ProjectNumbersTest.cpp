#include "CChangeData.h"
#include "CCue.h"
#include "CJSONSnapshot.h"
#include "CJSONText.h"
#include "CParameter.h"
#include "CProfile.h"
#include "SavedModelText.h"
#include "ValueTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

// A show whose values carry every digit a float holds, as the engine's own values do (16-bit positions
// k/65535, 8-bit levels k/255, a fade typed as a third of a second, a 16-bit option's start as picking the
// option sets it), written as an older writer wrote them: each float in full. Opened, saved and opened
// again, it must hold the same values and send the same DMX.

namespace
{
constexpr int numFixtures = 64;
constexpr int numCues = 64;
constexpr int footprint = 5;
constexpr int numOptions = 256;

// The float in full, as a double's 17 digits.
std::string inFull (float value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.17g", (double) value);
    return text;
}

// A 16-bit parameter whose options are written in 8-bit units ("0" to "255"), so they widen to 16 bits.
std::string optionParameterJSON()
{
    std::string options;
    for (int k = 0; k < numOptions; ++k)
        options += (k > 0 ? ", \"" : "\"") + std::to_string (k) + "\": \"slot " + std::to_string (k) + "\"";
    return R"({"type": "gobo.gobo1", "name": "slot", "channel": "4,5", "options": {)" + options + "}}";
}

const CParameter& optionParameter()
{
    static const CParameter parameter (ValueTestSupport::parse (optionParameterJSON()));
    return parameter;
}

// The value picking an option gives: its start over the parameter's resolution.
float optionStart (int row)
{
    const auto& parameter = optionParameter();
    return (float) parameter.getOption (row).range.getStart() / (float) parameter.getChannel().getResolution();
}

int optionRow (int cue, int fixture) { return ((cue - 1) * numFixtures + fixture - 1) % numOptions; }

std::string noisyShow()
{
    std::string text = R"({"master": 1, "profiles": {"1": {"cookie": "tavlodmx-profile", "version": "3.0", "brand": "R4",
        "model": "Pan16", "footprint": )" + std::to_string (footprint) + R"(, "parameters": [
        {"type": "dimmer.dimmer", "name": "dimmer", "channel": "1"},
        {"type": "pos.pan", "name": "pan", "channel": "2,3"}, )" + optionParameterJSON() + "]}},\n\"fixtures\": {";
    for (int f = 1; f <= numFixtures; ++f)
        text += (f > 1 ? ", \"" : "\"") + std::to_string (f) + R"(": {"profile": 1, "universe": 1, "address": )"
                + std::to_string ((f - 1) * footprint + 1) + "}";
    text += "},\n\"cuelists\": {\"1\": {\"name\": \"noisy\", \"cues\": {";
    for (int c = 1; c <= numCues; ++c)
    {
        text += (c > 1 ? ",\n\"" : "\"") + std::to_string (c << 16) + R"(": {"name": "cue )" + std::to_string (c)
                + R"(", "data": {)";
        for (int f = 1; f <= numFixtures; ++f)
        {
            const auto k16 = (c * 1021 + f * 37) % 65536;
            const auto k8 = (c * 7 + f) % 256;
            text += (f > 1 ? ", \"" : "\"") + std::to_string (f) + "\": {"
                    + "\"pos.pan\": {\"endValue\": " + inFull ((float) k16 / 65535.0f)
                    + ", \"fadeInTime\": " + inFull ((float) c / 3.0f) + ", \"delayInTime\": " + inFull ((float) f / 7.0f) + "}, "
                    + "\"dimmer.dimmer\": {\"endValue\": " + inFull ((float) k8 / 255.0f)
                    + ", \"fadeInTime\": " + inFull (0.1f * (float) c) + ", \"fadeOutTime\": " + inFull (1.0f / 3.0f) + "}, "
                    + "\"gobo.gobo1\": {\"endValue\": " + inFull (optionStart (optionRow (c, f))) + "}}";
        }
        text += "}}";
    }
    return text + "}}}}";
}

// Every number of the cues' changes, by cue, fixture, parameter and field.
std::map<std::string, double> changeNumbers (const juce::var& project)
{
    std::map<std::string, double> numbers;
    auto* cues = project["cuelists"]["1"]["cues"].getDynamicObject();
    if (cues == nullptr)
        return numbers;
    for (const auto& cue : cues->getProperties())
        if (auto* data = cue.value["data"].getDynamicObject())
            for (const auto& fixture : data->getProperties())
                if (auto* parameters = fixture.value.getDynamicObject())
                    for (const auto& parameter : parameters->getProperties())
                        if (auto* fields = parameter.value.getDynamicObject())
                            for (const auto& field : fields->getProperties())
                                if (field.value.isDouble() || field.value.isInt() || field.value.isInt64())
                                    numbers[(cue.name.toString() + "/" + fixture.name.toString() + "/" + parameter.name.toString()
                                             + "/" + field.name.toString()).toStdString()] = (double) field.value;
    return numbers;
}

juce::var parsed (const juce::String& text)
{
    juce::var project;
    EXPECT_TRUE (CJSONText::parse (text, project).wasOk());
    return project;
}

class ProjectNumbers : public ValueTestSupport::EngineTest
{
protected:
    juce::String save() { return savedModelText (*engine); }

    void open (const juce::String& text)
    {
        engine->clearAll();
        engine->fromJSON (parsed (text));
        ASSERT_EQ (juce::StringArray(), engine->getLoadProblems());
    }
};
} // namespace

TEST_F (ProjectNumbers, OpenSaveOpenKeepsEveryFloatAndEveryDMXValue)
{
    const juce::String noisy (noisyShow());
    open (noisy);
    const auto saved = save();
    open (saved);
    EXPECT_EQ (saved, save()) << "a second save writes the same text";

    const auto before = changeNumbers (parsed (noisy));
    const auto after = changeNumbers (parsed (saved));
    ASSERT_EQ (numCues * numFixtures * 7, (int) before.size());

    // The parameters as the reopened show has them, for the DMX each value sends.
    const auto profile = engine->getProfile (1);
    ASSERT_NE (nullptr, profile.get());
    std::map<juce::String, CParameter> parameters;
    for (const auto& parameter : profile->getParameters (0))
        parameters[parameter.getType()] = parameter;
    ASSERT_EQ (65535, parameters["pos.pan"].getChannel().getResolution());
    ASSERT_EQ (65535, parameters["gobo.gobo1"].getChannel().getResolution());

    juce::StringArray wrong;
    for (const auto& [key, value] : before)
    {
        const auto found = after.find (key);
        if (found == after.end())
        {
            wrong.add (juce::String (key) + " is gone");
            continue;
        }
        const auto was = (float) value, is = (float) found->second;
        if (was != is)
            wrong.add (juce::String (key) + ": " + juce::String (was, 9, true) + " became " + juce::String (is, 9, true));

        const auto type = juce::StringArray::fromTokens (juce::String (key), "/", "")[2];
        if (! juce::String (key).endsWith ("/endValue"))
            continue;
        const auto& parameter = parameters[type];
        juce::uint8 sent[footprint] = {}, sentAfter[footprint] = {};
        parameter.write (sent, footprint, was);
        parameter.write (sentAfter, footprint, is);
        if (std::memcmp (sent, sentAfter, sizeof (sent)) != 0)
            wrong.add (juce::String (key) + " sends other DMX");
        if (parameter.hasOptions() && parameter.getOptionIndex (was) != parameter.getOptionIndex (is))
            wrong.add (juce::String (key) + " shows another option");
    }
    EXPECT_TRUE (wrong.isEmpty()) << wrong.size() << " faults, the first: "
                                  << wrong.joinIntoString ("\n", 0, 10);
}

TEST_F (ProjectNumbers, AnOptionsStartSendsTheOptionsFirstStepAfterASave)
{
    // Picking an option sets its start; after a save and an open the parameter sends that very step and
    // still shows the option, for every option of a 16-bit parameter written in 8-bit units.
    open (noisyShow());
    open (save());
    const auto& parameter = optionParameter();
    for (int c = 1; c <= numOptions / numFixtures; ++c)
    {
        const auto cue = engine->getCueList (1)->getCueByID (c << 16);
        ASSERT_NE (nullptr, cue.get());
        for (int f = 1; f <= numFixtures; ++f)
        {
            const auto row = optionRow (c, f);
            const auto change = cue->getData().getChange (f, "gobo.gobo1");
            ASSERT_NE (nullptr, change.get()) << row;
            // An option written in 8-bit units starts at its coarse step with the fine channel at 0.
            juce::uint8 sent[footprint] = {};
            parameter.write (sent, footprint, change->getEndValue());
            EXPECT_EQ (parameter.getOption (row).range.getStart() / 257, sent[3]) << row;
            EXPECT_EQ (0, sent[4]) << row;
            EXPECT_EQ (row, parameter.getOptionIndex (change->getEndValue())) << row;
        }
    }
}
