// MIDI from a control surface reaching a controller profile: the input is cut into three-byte messages,
// handed to the profile's MIDI handler as from its own input (a null source), and the script calls they
// posted are then delivered on the message thread. The profile's script is a small fixed one: what it
// runs is the operator's code, not outside input.
#include "CController.h"
#include "CMidiInputDevices.h"
#include "FuzzSupport.h"

namespace
{
const char* const profile =
    "var midiInput = \"\";\n"
    "var midiOutput = \"\";\n"
    "var sum = 0;\n"
    "function midiNoteOn (ch, note, velocity) { sum += ch + note + velocity; }\n"
    "function midiNoteOff (ch, note) { sum -= ch + note; }\n"
    "function midiController (ch, number, value) { sum += ch * number + value; }\n";

CController& controller()
{
    static CController* instance = [] {
        CMidiInputDevices::setHandler ({ [] { return juce::StringArray(); }, {} });
        auto* made = new CController ("Fuzz");
        FuzzSupport::require (made->setCode (profile).wasOk());
        return made;
    }();
    return *instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzSupport::engine();
    auto& target = controller();

    for (size_t i = 0; i < size; i += 3)
    {
        const int length = (int) std::min<size_t> (3, size - i);
        juce::uint8 bytes[3] { data[i], 0, 0 };
        for (int k = 1; k < length; ++k)
            bytes[k] = data[i + (size_t) k] & 0x7f;
        // Only channel messages: a driver never hands over a status byte without its data bytes.
        if (bytes[0] < 0x80 || bytes[0] >= 0xf0)
            continue;
        target.handleIncomingMidiMessage (nullptr, juce::MidiMessage (bytes[0], bytes[1], bytes[2]));
    }
    FuzzSupport::deliverPosted();
    return 0;
}
