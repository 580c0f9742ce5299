#pragma once

#include <juce_core/juce_core.h>

// A serial device opened by path and set to 57600 baud, 8 data bits, no parity, one stop bit, raw, without
// flow control. Any path to a terminal device opens: a listed port, a link such as /dev/serial/by-id/...,
// or a pseudo-terminal. Writes never block.
class CSerialPort
{
public:
    static constexpr int baudRate = 57600;

    CSerialPort();
    ~CSerialPort();

    // Only terminal devices are opened: a path from a project file must not reach any other device.
    bool open (const juce::String& path);
    void close();
    bool isOpen() const { return fd >= 0; }

    // Why the last open failed, for the settings page.
    juce::String getLastError() const { return lastError; }

    enum class WriteResult
    {
        wrote,      // some bytes went out; count says how many
        wouldBlock, // the device takes nothing now
        failed      // the device is gone or broken
    };

    WriteResult write (const juce::uint8* data, int size, int& count);

    enum class WaitResult
    {
        ready,
        timedOut,
        hungUp // the device was unplugged or its far end closed
    };

    // Waits until the device takes bytes again.
    WaitResult waitUntilWritable (int timeoutMs);

    // Without waiting: whether the device hung up, so a silent output notices an unplugged widget.
    bool hasHungUp();

private:
    int fd = -1;
    juce::String lastError;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSerialPort)
};
