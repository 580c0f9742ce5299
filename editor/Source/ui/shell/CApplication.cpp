#include "CApplication.h"

#include "CMemoryTuning.h"

#include "CCommandLinePath.h"
#include "CCommandTable.h"
#include "CConsoleShell.h"
#include "CDisplayChoice.h"
#include "CDisplayLoss.h"
#include "CEffectEditor.h"
#include "CEngine.h"
#include "CErrorOutput.h"
#include "CHandOverMessage.h"
#include "CMainComponent.h"
#include "CMainMenu.h"
#include "CNotice.h"
#include "CProjectFile.h"
#include "CProjectSaver.h"
#include "CQuitWatchdog.h"
#include "CSettings.h"
#include "CUTF8.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace
{
const char* const websiteAddress = "https://tavlodmx.org";
// What the end of a quit may take once the show is saved; far beyond a healthy teardown on a busy machine.
constexpr int quitTimeoutMs = 15000;
// How long the end of a quit waits for saves still being written (a stalled disk): the show's changes are
// then in its file or its auto-saved copy, or were said to be lost.
constexpr int savesLeftTimeoutMs = 10000;
} // namespace

CApplication::CApplication()
{
    // Before anything asks for a display: without one named, the console says it needs one instead of
    // opening whatever server runs at ":0".
    CDisplayChoice::onlyTheNamedDisplay();
    // Before any window exists, so that every component is drawn in the console's look.
    lookAndFeel = std::make_unique<CLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    // CEffect::update (from scripts and the effect grid) opens the effect editor.
    CEffectEditor::installAsEffectEditor();
    // The session's code shows notices and the Saving box through the shell's own.
    CConsoleShell::handOver();
}

CApplication::~CApplication()
{
    CDisplayLoss::stopWatching (getApplicationReturnValue());
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    lookAndFeel = nullptr;
}

// JUCE's text of the command line is not used: the arguments are read as bytes (see Main.cpp).
void CApplication::initialise (const juce::String&)
{
    CMemoryTuning::apply();

    // First, so that a stop request during start-up is not lost: it is handled once the window is up.
    terminationSignal = std::make_unique<CTerminationSignal>();
    // A request to end at once that comes while a save is renamed into place says what holds after it.
    CProjectSaver::setRenameWatch ({ &CTerminationSignal::renaming, &CTerminationSignal::renamed });

    // The first argument names the file, byte for byte; the others are named to the operator as not opened.
    // The running console has a working folder of its own: it is handed the path resolved here, also one it
    // will refuse, so that it says why.
    const auto& arguments = CCommandLinePath::getArguments();
    const auto given = CCommandLinePath::read (arguments.empty() ? std::string() : arguments.front(),
                                               CCommandLinePath::getWorkingFolder());
    const std::vector<std::string> furtherArguments (arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end());
    const auto handedOver = CHandOverMessage::write (given.path, furtherArguments);
    singleInstance = std::make_unique<CSingleInstance> (CConsoleSocketPlace::forThisUser());
    const auto receiver = [this] (const std::string& message) { openHandedOver (message); };
    auto handed = singleInstance->handOver (handedOver);
    // Another start may have become the console between the two steps: it gets the message instead.
    if (handed == CSingleInstance::HandOver::noConsole && ! singleInstance->listen (receiver))
        handed = singleInstance->handOver (handedOver);
    juce::String noSingleConsole;
    if (handed == CSingleInstance::HandOver::noConsole && ! singleInstance->isListening())
    {
        noSingleConsole = CSingleInstance::describeNoSingleConsole (singleInstance->getProblem());
        std::cerr << noSingleConsole << std::endl;
    }
    if (handed != CSingleInstance::HandOver::noConsole)
    {
        // A console that is alive but did not answer keeps being the only one; this start says so and ends.
        if (handed == CSingleInstance::HandOver::noAnswer)
            std::cerr << "TavloDMX is already running but did not answer in time; nothing was opened." << std::endl;
        singleInstance = nullptr;
        setApplicationReturnValue (handed == CSingleInstance::HandOver::taken ? 0 : 1);
        quit();
        return;
    }

    // Without an X display JUCE finds no screen, and the first window would crash on it: say so instead.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::fputs ("TavloDMX needs an X display, and none could be opened (is DISPLAY set?). "
                    "On a machine without one, start it with: bash tools/run.sh\n", stderr);
        singleInstance = nullptr;
        setApplicationReturnValue (1);
        quit();
        return;
    }

    // JUCE has opened the display: a display that goes away from now on keeps the changes before the end.
    CDisplayLoss::watch ([this, display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {})]
    {
        // Also while the window is still being made: it is on the display before its owner has it.
        auto* main = getMainComponent();
        if (main == nullptr && ! quitting)
            main = CMainWindow::findOnDesktop();
        CDisplayLoss::Keeper keep;
        if (main != nullptr)
            keep = [&end = main->getSessionEnd()] (const juce::String& name, int timeoutMs, bool settled)
            {
                return end.keepAtDisplayLoss (name, timeoutMs, settled);
            };
        const int status = CDisplayLoss::keepChanges (keep, display, getApplicationReturnValue(), quitting);
        writeSettingsBeforeTheEnd();
        return status;
    });

    tooltipWindow = std::make_unique<juce::TooltipWindow> (nullptr, 700);
    // Watched before the window opens its show: a stop request while a question of the opening is up
    // (an auto-saved copy found) ends that question and the console, as at any other time.
    terminationSignal->start ([this] { quitUnattended(); });
    mainWindow = std::make_unique<CMainWindow> (getApplicationName(), given.file);
    CMainMenu::getInstance()->registerAllCommandsForTarget (this);
    // A path that cannot be opened as given is said; the console opens what it would open without one.
    if (given.result.failed())
        CNotice::show (CNotice::information, "TavloDMX", CProjectFile::describeLoadFailure (given.result));
    if (! furtherArguments.empty())
        CNotice::show (CNotice::information, "TavloDMX",
                       CCommandLinePath::describeNotTaken ({ furtherArguments.begin(), furtherArguments.begin()
                                                                 + (std::ptrdiff_t) std::min (furtherArguments.size(), CHandOverMessage::maxNamed) },
                                                           furtherArguments.size()));

    // A settings file that could not be read has been moved aside; the operator hears of it once.
    const auto settingsProblem = CSettings::getInstance()->takeLoadProblem();
    if (settingsProblem.isNotEmpty())
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Settings", settingsProblem);
    // Settings and copies that cannot be kept at all (a home folder that cannot be named): said once, also
    // to whoever started the console, before any change is made that would be lost.
    // One notice for both: without a settings folder there is no socket either.
    const auto folderProblem = CSettings::getInstance()->getFolderProblem();
    if (folderProblem.isNotEmpty())
    {
        std::fprintf (stderr, "TavloDMX: %s\n", folderProblem.toRawUTF8());
        std::fflush (stderr);
    }
    const auto warnings = juce::StringArray (folderProblem, noSingleConsole).joinIntoString ("\n\n").trim();
    if (warnings.isNotEmpty())
        CNotice::show (CNotice::warning, "TavloDMX", warnings);
}

void CApplication::shutdown()
{
    quitting = true;
    singleInstance = nullptr;
    if (auto* main = getMainComponent())
    {
        // What is left to write is waited for a bounded time: the show's changes are in its file or its
        // auto-saved copy by now, or were said to be lost, and a stalled disk does not keep a console that was
        // asked to end. A further stop request meanwhile ends it at once with the same word.
        if (! main->getSessionEnd().finishAtQuit (getApplicationReturnValue(), savesLeftTimeoutMs,
                                                  [this] (CSessionEnd::EndWords words) { endFurtherRequestsFollowing (std::move (words)); }))
        {
            writeSettingsBeforeTheEnd();
            std::_Exit (getApplicationReturnValue());
        }
        // The render stops before the show is cleared: the last frame on the wire is the show's own, not a
        // dark one (moving heads would swing to their zero position).
        CEngine::getInstance()->stopTimer();
    }
    // The stop handler stays until the application object goes: a request while the window and the engine
    // close ends the console at once, with the status of the quit.
    endFurtherRequestsWith (getApplicationReturnValue());
    // The show is on disk: nothing left may hold the process.
    CQuitWatchdog::start (quitTimeoutMs, "closing the main window");
    mainWindow = nullptr;
    tooltipWindow = nullptr;
    CQuitWatchdog::setStage ("releasing the engine, outputs, sound, MIDI and scripts");
}

void CApplication::writeSettingsBeforeTheEnd()
{
    if (auto* settings = CSettings::getInstanceWithoutCreating())
        settings->finishWriting (CSettings::lastWriteTimeoutMs);
}

void CApplication::endFurtherRequestsWith (int exitStatus)
{
    endFurtherRequestsFollowing ([exitStatus] { return CSessionEndWords::Ending { {}, exitStatus }; });
}

void CApplication::endFurtherRequestsFollowing (CSessionEnd::EndWords words)
{
    if (terminationSignal != nullptr)
        terminationSignal->endAtOnce (CSessionEnd::asLastWords (std::move (words)));
}

void CApplication::anotherInstanceStarted (const juce::String& commandLine)
{
    openHandedOver (CHandOverMessage::write (commandLine.toStdString(), {}));
}

void CApplication::openHandedOver (const std::string& message)
{
    CHandOverMessage handed;
    if (CHandOverMessage::read (message, handed) != CHandOverMessage::Reading::complete)
        return;
    DBG ("Another start: " << CUTF8::escape (handed.path));
    // The second start has resolved its path against its own working folder: a relative one is refused.
    const auto given = CCommandLinePath::read (handed.path, {});
    auto* main = getMainComponent();
    if (main == nullptr)
        return;
    if (given.result.failed() || (! given.path.empty() && ! given.file.existsAsFile()))
    {
        CNotice::show (CNotice::information, "TavloDMX",
                       CProjectFile::describeLoadFailure (given.result.failed() ? given.result : CProjectFile::noSuchFile (given.file)));
    }
    else if (! given.path.empty())
    {
        mainWindow->toFront (true);
        main->openProjectFile (given.file);
    }
    if (handed.furtherCount > 0)
        CNotice::show (CNotice::information, "TavloDMX", CCommandLinePath::describeNotTaken (handed.furtherNames, handed.furtherCount));
}

void CApplication::systemRequestedQuit()
{
    // A request that arrives while the question is open (the window manager's close sent again, Exit
    // chosen twice) runs inside the question's modal loop: asking again would stack a second question
    // under the first, and answering the first would leave the second up with the console running.
    // The same for the wait for a save that follows the answer.
    if (askingToQuit)
        return;
    const juce::ScopedValueSetter<bool> asking (askingToQuit, true);
    if (mainWindow != nullptr && ! mainWindow->askToSave())
        return;
    // A stop request while what is left is written keeps the show's changes as at any other time.
    if (auto* main = getMainComponent(); main != nullptr && ! main->finishSaves())
        return;
    quitting = true;
    quit();
}

void CApplication::quitUnattended()
{
    // Further requests while the changes are written are absorbed, so that the copy is finished; once the
    // wait for it shows (a stalled disk), a further request ends the console at once and says what is lost.
    if (terminationSignal != nullptr)
        terminationSignal->absorbFurtherRequests();
    // Nobody can answer a question: the changed show is kept in its auto-saved copy. During the opening of
    // the first show (its window is being made) nothing is changed yet, and a copy offered stays for later.
    if (auto* main = getMainComponent())
    {
        const auto saved = main->getSessionEnd().keepAtStopRequest ([this] (CSessionEnd::EndWords words)
        {
            endFurtherRequestsFollowing (std::move (words));
        });
        if (saved.outcome == CSessionEnd::Kept::stoppedWaiting)
        {
            // The operator at the console stopped waiting for a stalled save: the show stays open, and a
            // later request is handled as this one was.
            if (! juce::MessageManager::getInstance()->hasStopMessageBeenSent() && terminationSignal != nullptr)
                terminationSignal->takeRequestsAgain();
            return;
        }
        // Whoever sent the request hears where the changes went, and the exit status says when they were lost.
        CErrorOutput::say (saved.report);
        if (saved.outcome == CSessionEnd::Kept::notKept)
            setApplicationReturnValue (1);
    }
    // The settings too are written before a further request may end the console at once: until then it is
    // absorbed, as while the copy was written.
    writeSettingsBeforeTheEnd();
    // All is said: a further request from here on ends the console at once with that status.
    endFurtherRequestsWith (getApplicationReturnValue());
    quitting = true;
    quit();
}

CMainComponent* CApplication::getMainComponent() const
{
    return mainWindow != nullptr ? mainWindow->getMainComponent() : nullptr;
}

void CApplication::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    CCommandTable::getApplicationCommands (commands, mainWindow != nullptr);
}

void CApplication::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    const bool ownCommand = (commandID >= CCommandTable::newProject && commandID <= CCommandTable::fanMode)
                            || commandID == CCommandTable::website || commandID == CCommandTable::about;
    if (! ownCommand)
    {
        if (auto* main = getMainComponent())
            main->getCommandInfo (commandID, result);
        return;
    }
    CCommandTable::describe (commandID, result);
    if (commandID == CCommandTable::copy || commandID == CCommandTable::paste)
        result.setActive (false);
}

bool CApplication::perform (const InvocationInfo& info)
{
    auto& programmer = CEngine::getInstance()->getProgrammer();
    switch (info.commandID)
    {
        case CCommandTable::exitApp:             systemRequestedQuit(); return true;
        case CCommandTable::highlight:           programmer.toggleHighlight(); return true;
        case CCommandTable::nextInSelection:     programmer.nextSubselection(); return true;
        case CCommandTable::previousInSelection: programmer.previousSubselection(); return true;
        case CCommandTable::fanMode:             programmer.cycleFanMode(); return true;
        case CCommandTable::website:             juce::URL (websiteAddress).launchInDefaultBrowser(); return true;
        case CCommandTable::about:
            showAboutBox();
            return true;
        default: break;
    }
    if (auto* main = getMainComponent())
        return main->perform (info);
    return true;
}

void CApplication::showAboutBox()
{
    CNotice::show (CNotice::plain, "TavloDMX", juce::String ("Version: ") + version + "\n"
                                               "A lighting console and show editor for DMX512 fixtures.\n"
                                               "Made with JUCE.");
}
