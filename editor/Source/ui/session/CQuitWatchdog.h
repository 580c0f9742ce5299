#pragma once

#include <atomic>

// Bounds the end of the process once the show is safe. After the last save is written, what is left of a
// quit (closing views, the engine, sound and MIDI devices, scripts, requests) must not keep a console that
// the operator quit alive: a part that does not end in time is named on the error output and the process
// ends without it.
class CQuitWatchdog
{
public:
    // Starts the count once; the stage says what the quit is doing, for the message.
    static void start (int timeoutMs, const char* stage);
    static void setStage (const char* stage);

private:
    static std::atomic<const char*>& currentStage();
};
