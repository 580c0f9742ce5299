#include "CApplication.h"

#include "CEffectEditor.h"
#include "CSettings.h"

#include <csignal>

namespace
{
// Set by the signal handler, which may do nothing else safely; the message thread polls it.
volatile std::sig_atomic_t terminationRequested = 0;

void onTerminationSignal (int) { terminationRequested = 1; }
} // namespace

void CApplication::initialise (const juce::String&)
{
    // Before any window exists, so that every component is drawn in the console's look.
    lookAndFeel = std::make_unique<CLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    // CEffect::update (from scripts and the effect grid) opens the effect editor.
    CEffectEditor::installAsEffectEditor();
    mainWindow = std::make_unique<CMainWindow> (getApplicationName());

    // A settings file that could not be read has been moved aside; the operator hears of it once.
    const auto settingsProblem = CSettings::getInstance()->takeLoadProblem();
    if (settingsProblem.isNotEmpty())
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Settings", settingsProblem);

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset (&action.sa_mask);
    sigaction (SIGTERM, &action, nullptr);
    sigaction (SIGINT, &action, nullptr);
    startTimer (100);
}

void CApplication::shutdown()
{
    stopTimer();
    mainWindow = nullptr;
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    lookAndFeel = nullptr;
}

void CApplication::systemRequestedQuit()
{
    quit();
}

void CApplication::timerCallback()
{
    if (terminationRequested != 0)
    {
        terminationRequested = 0;
        systemRequestedQuit();
    }
}
