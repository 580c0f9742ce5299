/*
 * Lists serial ports through libserialport. Each name and description is copied into a
 * juce::String decoded as UTF-8, ports without a name are skipped, and the library's list is freed
 * only after the copies are made.
 */
#include "CSerialPortList.h"

#include "CUTF8.h"

#include <cstring>

#include <libserialport.h>

namespace
{
juce::String textOf (const char* text)
{
    // Names and descriptions come from the devices themselves: checked as UTF-8.
    return text == nullptr ? juce::String() : CUTF8::decode (text, std::strlen (text));
}
} // namespace

juce::Array<CSerialPortList::Port> CSerialPortList::scan()
{
    juce::Array<Port> ports;

    sp_port** list = nullptr;
    // If listing fails, an empty array comes back.
    if (sp_list_ports (&list) != SP_OK || list == nullptr)
        return ports;

    for (auto** entry = list; *entry != nullptr; ++entry)
    {
        const auto name = textOf (sp_get_port_name (*entry));
        if (name.isNotEmpty())
            ports.add ({ name, textOf (sp_get_port_description (*entry)) });
    }

    sp_free_port_list (list);
    return ports;
}
