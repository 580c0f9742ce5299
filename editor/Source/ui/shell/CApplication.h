#pragma once

#include "CMainWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The desktop application: opens the main window and quits cleanly, also when the system asks it to
// with SIGTERM.
class CApplication : public juce::JUCEApplication,
                     private juce::Timer
{
public:
    CApplication() = default;

    const juce::String getApplicationName() override { return "TavloDMX"; }
    const juce::String getApplicationVersion() override { return "0.1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

private:
    void timerCallback() override;

    std::unique_ptr<CMainWindow> mainWindow;
};
