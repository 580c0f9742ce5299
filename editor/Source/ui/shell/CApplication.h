#pragma once

#include "CLookAndFeel.h"
#include "CMainWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The desktop application: installs the console's look, opens the main window and quits cleanly, also
// when the system asks it to with SIGTERM or Ctrl+C in the terminal (SIGINT).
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

    std::unique_ptr<CLookAndFeel> lookAndFeel;
    std::unique_ptr<CMainWindow> mainWindow;
};
