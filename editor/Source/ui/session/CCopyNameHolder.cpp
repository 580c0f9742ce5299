#include "CCopyNameHolder.h"

#include "CCopyNameLock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Shared with the worker thread, which may outlive the holder while a stalled disk holds it in a call.
struct CCopyNameHolder::Shared
{
    std::mutex mutex;
    std::condition_variable changed;
    bool ending = false, ended = false;

    // The name asked for last (none: let go), counted so that the worker sees every change of it; and the
    // answer once the worker has it.
    juce::File asked, held;
    juce::int64 wishes = 0;
    bool answered = false, numbered = false;

    void ask (const juce::File& name)
    {
        asked = name;
        held = juce::File();
        answered = numbered = false;
        ++wishes;
        changed.notify_all();
    }

    void run()
    {
        CCopyNameLock lock;
        juce::int64 done = 0;
        std::unique_lock<std::mutex> guard (mutex);
        for (;;)
        {
            changed.wait (guard, [&] { return ending || wishes != done; });
            // What was still to do is moot at the end: only the lock is let go of, which writes nothing.
            if (ending)
                break;
            const auto name = asked;
            done = wishes;
            guard.unlock();
            juce::File heldNow;
            if (name == juce::File())
                lock.release();
            else
                heldNow = lock.hold (name);
            guard.lock();
            if (done == wishes && name != juce::File())
            {
                held = heldNow;
                numbered = lock.holdsANumberedName();
                answered = true;
                changed.notify_all();
            }
        }
        lock.release();
        ended = true;
        changed.notify_all();
    }
};

CCopyNameHolder::CCopyNameHolder() : shared (std::make_shared<Shared>())
{
    std::thread ([worker = shared] { worker->run(); }).detach();
}

CCopyNameHolder::~CCopyNameHolder()
{
    std::unique_lock<std::mutex> guard (shared->mutex);
    shared->ending = true;
    shared->changed.notify_all();
    // A worker that a stalled disk holds is left to end by itself.
    shared->changed.wait_for (guard, std::chrono::milliseconds (answerWaitMs), [this] { return shared->ended; });
}

juce::File CCopyNameHolder::hold (const juce::File& own)
{
    // No copy, no name: where copies cannot be kept.
    if (own == juce::File())
    {
        release();
        return {};
    }
    std::unique_lock<std::mutex> guard (shared->mutex);
    if (own != shared->asked)
        shared->ask (own);
    // Waited for once: a disk that has not answered is not waited for again for the same name.
    else if (! shared->answered)
        return own;
    shared->changed.wait_for (guard, std::chrono::milliseconds (answerWaitMs),
                              [&] { return shared->answered || shared->asked != own; });
    return shared->answered && shared->asked == own ? shared->held : own;
}

bool CCopyNameHolder::holdsANumberedName() const
{
    const std::lock_guard<std::mutex> guard (shared->mutex);
    return shared->answered && shared->numbered;
}

void CCopyNameHolder::release()
{
    const std::lock_guard<std::mutex> guard (shared->mutex);
    shared->ask ({});
}
