#include "CSerialWriter.h"

CSerialWriter::CSerialWriter (CSerialPort& portToWrite, std::function<void()> onFailure)
    : juce::Thread ("SerialOutThread"), port (portToWrite), failureCallback (std::move (onFailure))
{
}

CSerialWriter::~CSerialWriter()
{
    signalThreadShouldExit();
    frameWaiting.signal();
    stopThread (2000);
}

void CSerialWriter::start()
{
    startThread (juce::Thread::Priority::high);
}

bool CSerialWriter::submit (const juce::uint8* data, int size)
{
    if (failed.load() || ! slot.put (data, size))
        return false;
    frameWaiting.signal();
    return true;
}

void CSerialWriter::run()
{
    while (! threadShouldExit())
    {
        int size = 0;
        if (const auto* frame = slot.take (size))
        {
            if (! writeWhole (frame, size))
                return;
            continue;
        }

        frameWaiting.wait (idleCheckMs);

        // Nothing may be written for a long time: notice an unplugged device without waiting for a frame.
        if (port.hasHungUp())
        {
            fail();
            return;
        }
    }
}

bool CSerialWriter::writeWhole (const juce::uint8* data, int size)
{
    // A frame cut short would leave the widget out of step with the next one, so even a stop waits a
    // little for the device to take the rest; only a device that takes nothing is given up on.
    int waitsLeftWhenStopping = stopGraceWaits;

    int done = 0;
    while (done < size)
    {
        int count = 0;
        switch (port.write (data + done, size - done, count))
        {
            case CSerialPort::WriteResult::wrote:
                done += count;
                break;

            case CSerialPort::WriteResult::wouldBlock:
            {
                const bool stopping = threadShouldExit();
                if (stopping && --waitsLeftWhenStopping < 0)
                    return false;
                if (port.waitUntilWritable (stopping ? stopGraceWaitMs : idleCheckMs) == CSerialPort::WaitResult::hungUp)
                {
                    fail();
                    return false;
                }
                break;
            }

            case CSerialPort::WriteResult::failed:
                fail();
                return false;
        }
    }

    return true;
}

void CSerialWriter::fail()
{
    if (failed.exchange (true))
        return;
    if (failureCallback)
        failureCallback();
}
