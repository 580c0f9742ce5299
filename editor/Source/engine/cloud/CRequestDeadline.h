#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// Ends a web request once its time is up. The stream's own limits end only a connection that stalls or
// crawls below 100 bytes a second; a reply that trickles faster would be read for hours. This cancels the
// stream from a thread of its own at the deadline, wherever the request then is (connecting, sending or
// reading). Destroy it before the stream.
class CRequestDeadline : private juce::Thread
{
public:
    CRequestDeadline (juce::WebInputStream& streamToWatch, int deadlineMs);
    ~CRequestDeadline() override;

    // Whether the deadline came before the request ended (the stream was cancelled then).
    bool hasPassed() const { return passed.load(); }

private:
    void run() override;

    juce::WebInputStream& stream;
    const int timeMs;
    juce::WaitableEvent finished;
    std::atomic<bool> passed { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CRequestDeadline)
};
