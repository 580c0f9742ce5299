#include "CApplication.h"
#include "CCommandLinePath.h"
#include "CStandardStreams.h"

JUCE_CREATE_APPLICATION_DEFINE (CApplication)

// JUCE turns the arguments into text before the application starts, trusting their bytes to be UTF-8: a
// path that is not is copied past the end of its text. The console reads its arguments' bytes itself
// (CCommandLinePath), so JUCE is handed the program's name alone.
int main (int argc, char* argv[])
{
    // Before anything opens a file or writes a line.
    CStandardStreams::makeSafe();
    CCommandLinePath::keepArguments (argc, argv);
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (1, (const char**) argv);
}
