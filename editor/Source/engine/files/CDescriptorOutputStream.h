#pragma once

#include <juce_core/juce_core.h>

// A buffered output stream onto an open POSIX file descriptor, which it does not close. A project text is
// written through it straight into its temporary file, so the whole text is never held in memory. The
// first failed write is kept (getError) and every later write is refused.
class CDescriptorOutputStream : public juce::OutputStream
{
public:
    explicit CDescriptorOutputStream (int fileDescriptor, size_t bufferSize = 1 << 20);
    // Flushes what is left; a failure then shows only in getError, read it after flush().
    ~CDescriptorOutputStream() override;

    void flush() override;
    bool write (const void* data, size_t numBytes) override;
    bool writeRepeatedByte (juce::uint8 byte, size_t numTimesToRepeat) override;
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64) override { return false; }

    // The errno of the first failed write, 0 while none failed.
    int getError() const { return error; }

    // Called after each piece the stream hands to the descriptor, on the writing thread.
    void setOnWritten (std::function<void()> callback) { onWritten = std::move (callback); }

private:
    bool writeToDescriptor (const char* data, size_t numBytes);

    const int fd;
    juce::HeapBlock<char> buffer;
    const size_t capacity;
    size_t used = 0;
    juce::int64 position = 0;
    int error = 0;
    std::function<void()> onWritten;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CDescriptorOutputStream)
};
