#include "CCopyNameHolder.h"

#include "CCopyNameLock.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Shared with the worker thread, which may outlive the holder while a stalled disk holds it in a call.
struct CCopyNameHolder::Shared
{
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void (CCopyNameLock&)>> jobs;
    bool ending = false, ended = false;

    // The name last asked for, and the answer once the worker has it.
    juce::File asked, held;
    bool answered = false, numbered = false;

    void run()
    {
        CCopyNameLock lock;
        for (;;)
        {
            std::function<void (CCopyNameLock&)> job;
            {
                std::unique_lock<std::mutex> guard (mutex);
                changed.wait (guard, [this] { return ending || ! jobs.empty(); });
                if (jobs.empty())
                    break;
                job = std::move (jobs.front());
                jobs.pop_front();
            }
            job (lock);
        }
        lock.release();
        const std::lock_guard<std::mutex> guard (mutex);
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
    // What was still to do is moot now: only the lock is let go of, which writes nothing.
    shared->jobs.clear();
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
    {
        shared->asked = own;
        shared->held = juce::File();
        shared->answered = shared->numbered = false;
        shared->jobs.push_back ([own, worker = shared.get()] (CCopyNameLock& lock)
        {
            const auto held = lock.hold (own);
            const std::lock_guard<std::mutex> answer (worker->mutex);
            if (worker->asked == own)
            {
                worker->held = held;
                worker->numbered = lock.holdsANumberedName();
                worker->answered = true;
            }
            worker->changed.notify_all();
        });
        shared->changed.notify_all();
    }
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
    shared->asked = shared->held = juce::File();
    shared->answered = shared->numbered = false;
    shared->jobs.push_back ([] (CCopyNameLock& lock) { lock.release(); });
    shared->changed.notify_all();
}
