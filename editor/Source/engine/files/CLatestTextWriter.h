#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// Writes the latest text handed to it into one file, on a thread of its own, as CAtomicFileWriter writes: a
// text handed in while another is being written replaces any text still waiting, so only the newest is
// written next. A disk that stalls holds this thread only, never the one that hands the text in.
class CLatestTextWriter
{
public:
    using Writer = std::function<juce::Result (const juce::File& target, const juce::String& text)>;

    explicit CLatestTextWriter (const juce::File& target);
    // Does not wait: a write still held by its disk goes on alone and ends with the process.
    ~CLatestTextWriter();

    // Any thread: the text to write next.
    void write (const juce::String& text);
    // Writes the text on the calling thread, after every text handed in before it, and waits for it.
    juce::Result writeNow (const juce::String& text);
    // Until every text handed in so far has been written or has failed (true), or the time is over
    // (false); -1 waits for as long as it takes.
    bool waitUntilWritten (int timeoutMs);
    // How the last write that ended went; ok before any.
    juce::Result getLastResult() const;

    // What writes each text handed in from now on; an empty writer restores CAtomicFileWriter. Tests put one
    // in front that holds a write back, as a stalled disk does.
    static void setWriter (Writer newWriter);

private:
    struct State
    {
        mutable std::mutex lock;
        std::condition_variable changed;
        bool hasWaiting = false, stopping = false;
        juce::String waiting;
        Writer waitingWriter;
        juce::int64 handedIn = 0, ended = 0;
        juce::Result lastResult = juce::Result::ok();
    };
    static void run (std::shared_ptr<State> state, juce::File target);
    static Writer& writer();

    juce::File target;
    std::shared_ptr<State> state = std::make_shared<State>();
    bool started = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CLatestTextWriter)
};
