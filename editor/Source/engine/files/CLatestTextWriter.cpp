/*
 * Texts go to one detached worker thread per object, which writes only the newest waiting text to
 * the target file. write stores the text and the current writer in the shared State under its
 * lock, counts it in handedIn, and starts the worker on its first call. run takes the waiting
 * text, writes it unlocked, then records ended and lastResult. waitUntilWritten waits until ended
 * reaches handedIn; writeNow waits first, so no queued text lands after its own.
 */
#include "CLatestTextWriter.h"

#include "CAtomicFileWriter.h"

#include <thread>

CLatestTextWriter::CLatestTextWriter (const juce::File& file) : target (file) {}

CLatestTextWriter::~CLatestTextWriter()
{
    // Setting stopping under the lock keeps the worker from missing the notify between its check
    // and its wait.
    const std::lock_guard<std::mutex> held (state->lock);
    state->stopping = true;
    state->changed.notify_all();
}

CLatestTextWriter::Writer& CLatestTextWriter::writer()
{
    // One writer for every instance.
    static Writer current;
    return current;
}

void CLatestTextWriter::setWriter (Writer newWriter)
{
    writer() = std::move (newWriter);
}

void CLatestTextWriter::write (const juce::String& text)
{
    {
        const std::lock_guard<std::mutex> held (state->lock);
        state->waiting = text;
        // Taken here: the worker never reads the replaceable writer.
        state->waitingWriter = writer();
        state->hasWaiting = true;
        // A text replaced before the worker took it still counts; it ends when the newer one ends.
        ++state->handedIn;
    }
    state->changed.notify_all();
    if (! started)
    {
        started = true;
        // Detached, holding only what it shares with this object: a write held by a stalled disk does not
        // hold whoever lets go of the writer.
        std::thread (run, state, target).detach();
    }
}

juce::Result CLatestTextWriter::writeNow (const juce::String& text)
{
    waitUntilWritten (-1);
    const auto write = writer();
    const auto result = write ? write (target, text) : CAtomicFileWriter::write (target, text);
    const std::lock_guard<std::mutex> held (state->lock);
    state->lastResult = result;
    return result;
}

void CLatestTextWriter::run (std::shared_ptr<State> state, juce::File target)
{
    std::unique_lock<std::mutex> held (state->lock);
    for (;;)
    {
        state->changed.wait (held, [&state] { return state->hasWaiting || state->stopping; });
        if (! state->hasWaiting)
            return;
        const auto text = std::move (state->waiting);
        const auto write = std::move (state->waitingWriter);
        // The count at the moment of taking, so every text handed in up to now ends with this
        // write.
        const auto number = state->handedIn;
        state->waiting = {};
        state->waitingWriter = {};
        state->hasWaiting = false;
        // Unlocked while writing, so write can replace the waiting text and waiters are not
        // blocked by a stalled disk.
        held.unlock();
        const auto result = write ? write (target, text) : CAtomicFileWriter::write (target, text);
        held.lock();
        state->lastResult = result;
        state->ended = number;
        state->changed.notify_all();
    }
}

bool CLatestTextWriter::waitUntilWritten (int timeoutMs)
{
    std::unique_lock<std::mutex> held (state->lock);
    const auto allEnded = [this] { return state->ended == state->handedIn; };
    if (timeoutMs < 0)
    {
        state->changed.wait (held, allEnded);
        return true;
    }
    return state->changed.wait_for (held, std::chrono::milliseconds (timeoutMs), allEnded);
}

juce::Result CLatestTextWriter::getLastResult() const
{
    const std::lock_guard<std::mutex> held (state->lock);
    return state->lastResult;
}
