/*
 * Holds each open() of a file named ".copies.lock" while a SlowCopyNameLocks is armed, so a test
 * can catch code while it takes that lock. The constructor puts its gate in a shared slot; open()
 * counts the held call and waits on the gate up to the test deadline; release() lets callers
 * through; the destructor releases and clears the slot only if its own gate is still there.
 */
#include "SlowCopyNameLocks.h"

#include "TestDeadline.h"

#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>

namespace
{
std::mutex gateMutex;
std::shared_ptr<SlowCopyNameLocks::Gate> armedGate;

std::shared_ptr<SlowCopyNameLocks::Gate> gateFor (const char* path)
{
    const char* name = std::strrchr (path, '/');
    if (name == nullptr || std::strcmp (name + 1, ".copies.lock") != 0)
        return nullptr;
    const std::lock_guard<std::mutex> guard (gateMutex);
    return armedGate;
}
} // namespace

// In front of the C library's open(): the program's own calls (the console's code is linked into it) come here.
extern "C" int open (const char* path, int flags, ...)
{
    mode_t mode = 0;
    // A mode is only passed with O_CREAT or O_TMPFILE; otherwise 0 is forwarded.
    if ((flags & (O_CREAT | O_TMPFILE)) != 0)
    {
        va_list arguments;
        va_start (arguments, flags);
        mode = (mode_t) va_arg (arguments, int);
        va_end (arguments);
    }
    if (const auto gate = gateFor (path))
    {
        ++gate->held;
        gate->open.wait (TestDeadline::hangMs);
    }
    using Open = int (*) (const char*, int, ...);
    // Looked up once, the next open() in symbol order is the C library's, which does the real
    // work.
    static const auto next = reinterpret_cast<Open> (dlsym (RTLD_NEXT, "open"));
    return next (path, flags, mode);
}

SlowCopyNameLocks::SlowCopyNameLocks()
{
    const std::lock_guard<std::mutex> guard (gateMutex);
    armedGate = gate;
}

SlowCopyNameLocks::~SlowCopyNameLocks()
{
    release();
    const std::lock_guard<std::mutex> guard (gateMutex);
    if (armedGate == gate)
        armedGate = nullptr;
}

void SlowCopyNameLocks::release()
{
    gate->open.signal();
}

bool SlowCopyNameLocks::waitUntilHeld() const
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
    while (gate->held.load() == 0)
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep (1);
    }
    return true;
}
