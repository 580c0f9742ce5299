/*
 * Owns the main window: made at startup, released at shutdown, and quit on request.
 */
#include "CApplication.h"

void CApplication::initialise (const juce::String&)
{
    mainWindow = std::make_unique<CMainWindow> (getApplicationName());
}

void CApplication::shutdown()
{
    mainWindow = nullptr;
}

void CApplication::systemRequestedQuit()
{
    quit();
}
