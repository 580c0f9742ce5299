// Xlib's declarations come with JUCE's window system only where they are asked for: this file alone.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "CXEventQueueDrain.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace
{
// Often enough that a stranded key is not felt, rarely enough to cost nothing.
constexpr int glanceIntervalMs = 100;
} // namespace

CXEventQueueDrain::CXEventQueueDrain() { startTimer (glanceIntervalMs); }

CXEventQueueDrain::~CXEventQueueDrain() { stopTimer(); }

bool CXEventQueueDrain::deliverQueuedEvents()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return false;
    auto* display = windowSystem->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    int connection = -1;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        // Counts what Xlib already holds, without reading the connection.
        if (x->xEventsQueued (display, QueuedAlready) == 0)
            return false;
        connection = x->xConnectionNumber (display);
    }
    // The same handler that runs when the connection is readable: it reads until the queue is empty.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
    return true;
}

void CXEventQueueDrain::timerCallback() { deliverQueuedEvents(); }
