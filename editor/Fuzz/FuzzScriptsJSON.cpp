// A project's "scripts": controller profiles by name. Reading one runs its JavaScript, which may take up
// to the script time limit of seconds, far too slow for fuzzing; so every code given as a text is replaced
// by one small fixed profile before reading. What is fuzzed is the structure (names, order, codes that
// are not texts); the JavaScript interpreter itself is JUCE's and is left out.
#include "CMidiInputDevices.h"
#include "CScriptEngine.h"
#include "FuzzSupport.h"

namespace
{
const char* const fixedProfile =
    "var midiInput = \"\";\n"
    "var midiOutput = \"\";\n"
    "function midiNoteOn (ch, note, velocity) { return ch + note + velocity; }\n";
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzSupport::engine();
    static const bool installed = [] {
        // Profiles never open a real device here.
        CMidiInputDevices::setHandler ({ [] { return juce::StringArray(); }, {} });
        return true;
    }();
    juce::ignoreUnused (installed);

    auto json = FuzzSupport::json (data, size);
    if (auto* codes = json["controllers"].getDynamicObject())
        for (int i = 0; i < codes->getProperties().size(); ++i)
            if (codes->getProperties().getValueAt (i).isString())
                codes->setProperty (codes->getProperties().getName (i), fixedProfile);

    auto* scripts = CScriptEngine::getInstance();
    scripts->fromJSON (json);
    for (auto* controller : scripts->getControllers())
        FuzzSupport::require (controller->getName().isNotEmpty());
    const auto written = scripts->toJSON();
    scripts->fromJSON (juce::var (new juce::DynamicObject()));
    juce::ignoreUnused (written);
    return 0;
}
