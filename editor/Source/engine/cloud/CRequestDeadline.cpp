/*
 * Runs a watcher thread that waits on the finished event and cancels the stream if the deadline
 * arrives first.
 */
#include "CRequestDeadline.h"

CRequestDeadline::CRequestDeadline (juce::WebInputStream& streamToWatch, int deadlineMs)
    : juce::Thread ("Request deadline"), stream (streamToWatch), timeMs (juce::jmax (0, deadlineMs))
{
    startThread();
}

CRequestDeadline::~CRequestDeadline()
{
    finished.signal();
    stopThread (-1);
}

void CRequestDeadline::run()
{
    if (finished.wait (timeMs))
        return;
    passed.store (true);
    stream.cancel();
}
