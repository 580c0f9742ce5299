#pragma once

#include "CDMXInterface.h"
#include "CSerialPort.h"
#include "CSerialWriter.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <optional>

// Serial DMX output to a USB DMX widget: one configured universe as send-DMX-packet frames (label 6). A
// frame goes out when the universe changes, and the newest state whenever the output is (re)connected.
// Listeners hear of a port that disappeared; getLastError says why an open failed or the port closed.
class CSerialDMXInterface : public CDMXInterface,
                            public juce::ChangeBroadcaster,
                            private juce::AsyncUpdater
{
public:
    static constexpr int frameSize = 518;

    CSerialDMXInterface();
    ~CSerialDMXInterface() override;

    // The machine's serial ports; each name is the path that open takes.
    static juce::StringArray getPortNames();

    // Closes, then opens the named port (any path to a serial device, also one not listed). An empty name
    // changes nothing. Returns whether the output is now connected.
    bool open (const juce::String& name);
    // Disconnects and forgets the port name.
    void close();

    // The name given to the last open, also when it failed; empty after close. A port that disappeared
    // keeps its name, so that it can be opened again and is saved with the project.
    juce::String getPortName() const { return portName; }

    // Any value is kept; one outside 0..7 never matches a universe and is refused with false and a reason.
    int getUniverse() const { return universe.load(); }
    bool setUniverse (int universeIndex);

    juce::String getLastError() const { return lastError; }

    bool send (const juce::uint8* block, int universeIndex) override;
    bool fromJSON (juce::var settings) override;
    void toJSON (juce::DynamicObject* settings) override;

    // The "Serial" section of a project's settings, as read; nothing when there is no such section.
    struct Settings
    {
        bool enabled = false;
        int universe = 0;
        juce::String name;
    };
    static std::optional<Settings> readSettings (const juce::var& settings);

protected:
    juce::String whyNotConnected() const override;
    juce::String whatIsMissing() const override;

private:
    void handleAsyncUpdate() override;
    // Stops the writer and closes the device; the port name stays.
    void shutDownPort();

    // Guards port and writer between the render thread's send and the message thread's open and close.
    juce::CriticalSection portLock;
    std::unique_ptr<CSerialPort> port;
    std::unique_ptr<CSerialWriter> writer;

    juce::String portName;
    juce::String lastError;
    // Why the port is not open; the last error may also be a refused universe.
    juce::String portError;
    std::atomic<int> universe { 0 };

    // Touched only by send.
    juce::uint8 frame[frameSize] {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSerialDMXInterface)
};
