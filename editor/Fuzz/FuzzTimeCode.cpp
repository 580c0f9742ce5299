// MIDI time code reaching a sequence: the input is cut into MIDI messages (quarter frames and full-frame
// system exclusives), handed to the sequence's MIDI handler as from its open input, and what the handler
// posted is then delivered on the message thread, as the driver and the message loop would.
#include "CMidiInputDevices.h"
#include "CSequence.h"
#include "CSequenceEvent.h"
#include "FuzzSupport.h"

#include <vector>

namespace
{
// Each message starts at a status byte: a system exclusive runs to its 0xf7 (or the input's end), any
// other message takes the status byte and the one after it.
std::vector<juce::MidiMessage> messagesOf (const uint8_t* data, size_t size)
{
    std::vector<juce::MidiMessage> messages;
    size_t i = 0;
    while (i < size)
    {
        size_t length = 2;
        if (data[i] == 0xf0)
        {
            length = 1;
            while (i + length < size && data[i + length - 1] != 0xf7)
                ++length;
        }
        length = std::min (length, size - i);
        if (data[i] == 0xf0 || data[i] == 0xf1)
            messages.emplace_back (data + i, (int) length);
        else if (length == 2 && data[i] >= 0x80)
            messages.emplace_back (data[i], data[i + 1] & 0x7f);
        i += length;
    }
    return messages;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzSupport::engine();
    FuzzSupport::useVirtualInputs();

    CSequence sequence (1, "Time code");
    auto* go = new CSequenceEvent();
    go->time = 5.0;
    go->executerID = (1 << 16) | 1;
    sequence.addEvent (go);
    sequence.setMidiInputName ("Fuzz MTC");
    FuzzSupport::require (sequence.openMidiInput());

    for (const auto& message : messagesOf (data, size))
        sequence.handleIncomingMidiMessage (nullptr, message);
    FuzzSupport::deliverPosted();

    const double t = sequence.getCurrentTime();
    FuzzSupport::require (t == t && t >= 0.0);
    sequence.stop();
    sequence.closeMidiInput();
    return 0;
}
