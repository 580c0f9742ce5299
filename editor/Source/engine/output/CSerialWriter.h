#pragma once

#include "CNewestFrameSlot.h"
#include "CSerialPort.h"

#include <atomic>
#include <functional>

// Writes frames to a serial port on its own thread, so that the caller never waits for the device. When
// the port is slower than the frames come, only the newest waiting frame is written, always whole.
class CSerialWriter : private juce::Thread
{
public:
    // The port must outlive the writer. onFailure runs once, on the writer's thread, when the device is
    // gone; the writer then stops.
    CSerialWriter (CSerialPort& portToWrite, std::function<void()> onFailure);
    ~CSerialWriter() override;

    void start();

    // Never blocks: the frame waits in the slot, replacing one not yet written. False once the device failed.
    bool submit (const juce::uint8* data, int size);

    bool hasFailed() const { return failed.load(); }

private:
    void run() override;
    bool writeWhole (const juce::uint8* data, int size);
    void fail();

    static constexpr int idleCheckMs = 100;
    static constexpr int stopGraceWaits = 5;
    static constexpr int stopGraceWaitMs = 20;

    CSerialPort& port;
    std::function<void()> failureCallback;
    CNewestFrameSlot slot;
    juce::WaitableEvent frameWaiting;
    std::atomic<bool> failed { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSerialWriter)
};
