#pragma once

#include <juce_core/juce_core.h>

// Makes the console's standard streams safe to write to, whatever state they were handed over in. A
// launcher may start it with descriptor 0, 1 or 2 closed: the next file, pipe or socket opened would take
// that number, and a line meant for the error output would go into it (the message loop's own socket pair,
// the X server's connection). And a pipe whose reader has gone (`| tee log` and the terminal closed) raises
// SIGPIPE at the first line written, whose default ends the process before the changes are kept.
class CStandardStreams
{
public:
    // At the very start of main, before anything opens a file or writes a line: both of the below.
    static void makeSafe();

    // Opens /dev/null onto each of descriptors 0, 1 and 2 that is closed (0 for reading, 1 and 2 for
    // writing); the others are left as they are. Returns how many were opened.
    static int reopenClosed();
    // Gives SIGPIPE a handler that does nothing: a write into a pipe whose reader has gone then fails with
    // EPIPE instead of ending the process. A handler, unlike an ignored signal, is reset to the default in
    // programs the console starts.
    static void takeBrokenPipes();

private:
    CStandardStreams() = delete;
};
