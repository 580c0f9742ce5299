/*
 * Drives a USB DMX widget through a serial port. open creates a CSerialPort plus a CSerialWriter
 * thread for it. send copies the configured universe's channels into one prebuilt frame and hands
 * that frame to the writer. close, or a vanished device, tears both down. portLock guards port and
 * writer between the render thread and the message thread. When the device disappears, the writer
 * thread's callback marks the output disconnected and schedules handleAsyncUpdate, which closes
 * the port on the message thread and tells listeners.
 */
#include "CSerialDMXInterface.h"

#include "CSerialPortList.h"
#include "JSONNumbers.h"

#include <cstring>

CSerialDMXInterface::CSerialDMXInterface()
{
    keepAlive = false;

    frame[0] = 0x7e; // start of message
    frame[1] = 0x06; // label: output-only send DMX packet
    // Bytes 2 and 3 read as 0x0201 = 513, the start code plus 512 channels; with the 4 header
    // bytes and the end byte that makes frameSize 518.
    frame[2] = 0x01; // data length 513, low byte first
    frame[3] = 0x02;
    frame[4] = 0x00; // DMX start code
    frame[frameSize - 1] = 0xe7; // end of message
}

CSerialDMXInterface::~CSerialDMXInterface()
{
    // close stops the writer thread first, so no failure callback can queue a new update after the
    // pending one is cancelled.
    close();
    cancelPendingUpdate();
}

juce::StringArray CSerialDMXInterface::getPortNames()
{
    juce::StringArray names;
    for (const auto& p : CSerialPortList::scan())
        names.add (p.name);
    return names;
}

bool CSerialDMXInterface::open (const juce::String& name)
{
    if (name.isEmpty())
        return isConnected();

    close();
    // Set before the open, so that a failed open keeps the name for the settings page and the
    // project.
    portName = name;

    auto newPort = std::make_unique<CSerialPort>();
    if (! newPort->open (name))
    {
        lastError = portError = newPort->getLastError();
        return isConnected();
    }

    // The writer reports a vanished device from its own thread; the port is closed on the message thread.
    auto newWriter = std::make_unique<CSerialWriter> (*newPort, [this] {
        setConnected (false);
        triggerAsyncUpdate();
    });
    newWriter->start();

    {
        // Installed together under the lock, so send sees either no writer or a writer whose port
        // is in place.
        const juce::ScopedLock sl (portLock);
        port = std::move (newPort);
        writer = std::move (newWriter);
    }
    lastError = portError = {};
    // Also asks for a full refresh: the widget shows the current state at once, not at the next change.
    setConnected (true);
    return isConnected();
}

void CSerialDMXInterface::close()
{
    shutDownPort();
    portName = {};
}

void CSerialDMXInterface::shutDownPort()
{
    std::unique_ptr<CSerialWriter> oldWriter;
    std::unique_ptr<CSerialPort> oldPort;
    {
        // The objects are detached under the lock and destroyed after it. Destroying the writer
        // stops its thread, and send would otherwise wait on portLock all that time.
        const juce::ScopedLock sl (portLock);
        setConnected (false);
        oldWriter = std::move (writer);
        oldPort = std::move (port);
    }
    // The writer goes first: it uses the port until its thread has ended.
    oldWriter.reset();
    oldPort.reset();
}

void CSerialDMXInterface::handleAsyncUpdate()
{
    bool vanished = false;
    {
        const juce::ScopedLock sl (portLock);
        // Only the current writer's failure counts: if an open replaced it in the meantime, a
        // queued update finds a healthy writer and does nothing.
        vanished = writer != nullptr && writer->hasFailed();
    }
    if (! vanished)
        return;

    shutDownPort();
    lastError = portError = "Serial port " + portName + " was disconnected";
    DBG (lastError);
    sendChangeMessage();
}

bool CSerialDMXInterface::setUniverse (int universeIndex)
{
    // The value is stored and a refresh asked for even when it is out of range, so the setting is
    // kept as given.
    if (universe.exchange (universeIndex) != universeIndex)
        requestRefresh();

    if (! juce::isPositiveAndBelow (universeIndex, numUniverses))
    {
        // The int64 keeps index + 1 from overflowing at the int limit; index 8 is reported as
        // universe 9.
        lastError = "Universe " + juce::String ((juce::int64) universeIndex + 1) + " does not exist: choose 1 to "
                    + juce::String (numUniverses);
        return false;
    }
    return true;
}

juce::String CSerialDMXInterface::whyNotConnected() const
{
    if (portName.isEmpty())
        return "no port";
    return portError.isNotEmpty() ? portError : "Serial port " + portName + " is not open";
}

juce::String CSerialDMXInterface::whatIsMissing() const
{
    const int index = universe.load();
    if (! juce::isPositiveAndBelow (index, numUniverses))
        return "universe " + juce::String ((juce::int64) index + 1) + " does not exist";
    return {};
}

bool CSerialDMXInterface::send (const juce::uint8* block, int universeIndex)
{
    // Only the configured universe goes out; other universes are refused before the lock is taken.
    if (block == nullptr || ! isConnected() || universeIndex != universe.load())
        return false;

    const juce::ScopedLock sl (portLock);
    if (writer == nullptr)
        return false;

    // Channels land right after the start code at byte 4; the header and end byte written by the
    // constructor stay in place.
    std::memcpy (frame + 5, block, (size_t) numChannelsPerUniverse);
    // submit does not block; a frame not yet written is replaced by this one.
    if (! writer->submit (frame, frameSize))
    {
        DBG ("output error");
        return false;
    }
    return true;
}

std::optional<CSerialDMXInterface::Settings> CSerialDMXInterface::readSettings (const juce::var& settings)
{
    const auto section = settings["Serial"];
    if (! section.isObject())
        return std::nullopt;

    Settings read;
    read.enabled = (bool) section["enabled"];
    read.universe = JSONNumbers::readInt (section["universe"], 0);
    read.name = section["name"].toString();
    return read;
}

bool CSerialDMXInterface::fromJSON (juce::var settings)
{
    const auto read = readSettings (settings);
    if (! read)
        return true;

    setEnabled (read->enabled);
    // A refused universe is not passed on: the project still loads, and whatIsMissing reports the
    // universe.
    setUniverse (read->universe);

    // An empty name closes the port, so that the output's state matches the project's settings.
    if (read->name.isEmpty())
        close();
    else
        open (read->name);
    return true;
}

void CSerialDMXInterface::toJSON (juce::DynamicObject* settings)
{
    if (settings == nullptr)
        return;

    auto* section = new juce::DynamicObject();
    section->setProperty ("enabled", isEnabled());
    section->setProperty ("universe", getUniverse());
    section->setProperty ("name", portName);
    settings->setProperty ("Serial", juce::var (section));
}
