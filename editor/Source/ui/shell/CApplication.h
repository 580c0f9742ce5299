#pragma once

#include "CLookAndFeel.h"
#include "CMainWindow.h"
#include "CSessionEnd.h"
#include "CSingleInstance.h"
#include "CTerminationSignal.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The desktop application: installs the console's look, keeps one console per user, opens the main
// window, registers the commands and performs the application-level ones, and quits cleanly: after the
// save question on a close, and without one on SIGTERM, SIGINT, SIGQUIT, SIGHUP or a display that went away
// (a changed show goes to its auto-saved copy first).
class CApplication : public juce::JUCEApplication
{
public:
    CApplication();
    ~CApplication() override;

    const juce::String getApplicationName() override { return "TavloDMX"; }
    static constexpr const char* version = "3.3.6";
    const juce::String getApplicationVersion() override { return version; }
    // The single-instance socket does what JUCE cannot do on Linux.
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    // A second start's message (CHandOverMessage), as its bytes: the file it names is opened (after the save
    // question), or the operator is told why not, and of the further arguments it did not open.
    void openHandedOver (const std::string& message);
    // What the "About..." command shows; static so the screenshot tool can show it without an application.
    static void showAboutBox();

private:
    void quitUnattended();
    CMainComponent* getMainComponent() const;
    // From now on a further stop request ends the console at once: it says what the words say at the moment
    // of the request, as the error output shows them, and ends with their status.
    void endFurtherRequestsFollowing (CSessionEnd::EndWords words);
    // The same saying nothing more: all is said, and the request ends the console with the status.
    void endFurtherRequestsWith (int exitStatus);
    // For an end that skips the teardown: the settings not yet written, waited for a bounded time.
    static void writeSettingsBeforeTheEnd();

    std::unique_ptr<CLookAndFeel> lookAndFeel;
    std::unique_ptr<CTerminationSignal> terminationSignal;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    std::unique_ptr<CSingleInstance> singleInstance;
    std::unique_ptr<CMainWindow> mainWindow;
    bool askingToQuit = false;
    // Once the quit has settled the show's changes: a display that goes away keeps none.
    bool quitting = false;
};
