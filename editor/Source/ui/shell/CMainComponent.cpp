#include "CMainComponent.h"

#include "CAppIcon.h"
#include "CAtomicFileWriter.h"
#include "CAudioEngine.h"
#include "CAutoSavedCopies.h"
#include "CCommandTable.h"
#include "CConfirmation.h"
#include "CCopyNameLock.h"
#include "CEngine.h"
#include "CMainWindow.h"
#include "CNotice.h"
#include "CParameter.h"
#include "CProjectFile.h"
#include "CProjectFileChooser.h"
#include "CProjectHeader.h"
#include "CProjectPaths.h"
#include "CQuestionScope.h"
#include "CSaveQuestion.h"
#include "CScriptEngine.h"
#include "CSessionEndWords.h"
#include "CSettings.h"
#include "JSONNumbers.h"
#include "ThemeColours.h"

#include <thread>

namespace
{
constexpr int hudTimer = 0;
constexpr int autoSaveTimer = 1;
// Keeps the "ui" object's executer page in step with the strip's own paging buttons.
constexpr int scriptUITimer = 2;
// One-shot: the keyboard focus once the window is up, so that the command keys work at once.
constexpr int focusTimer = 3;
constexpr int hudShowMs = 1500;
constexpr int hudFadeMs = 300;
constexpr int controlTabCount = CMainComponent::numControlTabs;
// After a failed save that a quit, a new show or an open waited for.
const char* const keptShowAdvice = "The show stays open. Save it elsewhere with \"Export Project...\", "
                                   "or answer No to the save question to go on without saving it.";

const char* const categoryTabNames[] = { "Dimmer", "Position", "Color", "Focus", "Gobo", "Beam", "Shape", "Control" };

juce::Component* makeControlPage (int tabIndex)
{
    if (tabIndex == 1)
        return new CControlView (juce::StringArray { "dimmer.dimmer", "pos.pan", "pos.tilt", "focus.zoom", "focus.focus",
                                                     "beam.frost", "color.color1" });
    return new CControlView (tabIndex - 1);
}

juce::String fanText (int mode)
{
    switch (mode)
    {
        case 1: return "Fan><";
        case 2: return "Fan<";
        case 3: return "Fan>";
        case 4: return "Fan<>";
        default: return {};
    }
}
} // namespace

CMainComponent::CMainComponent (const juce::File& givenProjectFile)
    : engine (CEngine::getInstance())
{
    engine->addListener (this);
    engine->getProgrammer().addListener (this);

    workspaceTabs = std::make_unique<WorkspaceTabs>();
    workspaceTabs->setTabBarDepth (35);
    workspaceTabs->setOutline (0);
    addAndMakeVisible (*workspaceTabs);

    controlTabs.getTabbedButtonBar().addChangeListener (this);
    controlTabs.setTabBarDepth (30);
    controlTabs.setOutline (0);
    addAndMakeVisible (controlTabs);
    executerStrip = new ExecuterStrip();
    controlTabs.addTab ("Executers", getBackgroundColour(), executerStrip, true);
    controlTabs.addTab ("Controls", getBackgroundColour(), makeControlPage (1), true);
    for (int i = 2; i < controlTabCount; ++i)
        controlTabs.addTab (categoryTabNames[i - 2], getBackgroundColour(), makeControlPage (i), true);

    mainExecuterView = std::make_unique<MainExecuterView>();
    addAndMakeVisible (*mainExecuterView);

    statusLabel.setJustificationType (juce::Justification::centredRight);
    statusLabel.setColour (juce::Label::textColourId, getAccentColour());
    addAndMakeVisible (statusLabel);

    hudLabel.setJustificationType (juce::Justification::centred);
    hudLabel.setInterceptsMouseClicks (false, false);
    hudLabel.setColour (juce::Label::textColourId, getTextColour());
    hudLabel.setColour (juce::Label::backgroundColourId, getBackgroundColour().withAlpha (0.6f));
    hudLabel.setFont (juce::Font (30.0f, juce::Font::bold));
    addChildComponent (hudLabel);
    addChildComponent (soundTrackNotice);

    masterFader.setRange (0.0, 100.0, 0.1);
    masterFader.addListener (this);
    masterFader.setValue (engine->getMaster() * 100.0, juce::dontSendNotification);
    masterFader.setTooltip ("Master Dimmer");
    masterLabel.attachToComponent (&masterFader, true);
    addAndMakeVisible (masterFader);
    updateMasterLabel();

    speedFader.setRange (0.0, 300.0, 0.1);
    speedFader.setSkewFactor (0.5);
    speedFader.addListener (this);
    speedFader.setValue (engine->getSpeed(), juce::dontSendNotification);
    speedFader.setTooltip ("Master Speed");
    speedLabel.attachToComponent (&speedFader, true);
    addAndMakeVisible (speedFader);

    commandLine = std::make_unique<CCommandLineView>();
    commandLine->setSize (600, 50);
    addChildComponent (*commandLine);

    setSize (1200, 800);
    registerScriptUI();

    recentFiles.restoreFromString (CSettings::getInstance()->getValue ("recentFiles"));
    openFirstProject (givenProjectFile);

    startTimer (scriptUITimer, 250);
    setWantsKeyboardFocus (true);
    startTimer (focusTimer, 1000);
}

CMainComponent::~CMainComponent()
{
    engine->getProgrammer().removeListener (this);
    engine->removeListener (this);
    stopTimer (hudTimer);
    stopTimer (autoSaveTimer);
    stopTimer (scriptUITimer);
    stopTimer (focusTimer);
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&hudLabel, false);
    if (scriptUI != nullptr)
        scriptUI->detach();
    controlTabs.getTabbedButtonBar().removeChangeListener (this);

    // Every queued save is written: the snapshot texts do not need the show, and none is dropped.
    saver.waitForAll();
    workspaceTabs->clearTabs();
    engine->clearAll();
}

//==============================================================================
void CMainComponent::showHUDMessage (const juce::String& message)
{
    juce::WeakReference<CMainComponent> self (this);
    juce::MessageManager::callAsync ([self, message]
    {
        if (auto* main = self.get())
        {
            auto& label = main->hudLabel;
            juce::Desktop::getInstance().getAnimator().cancelAnimation (&label, false);
            label.setText (message, juce::dontSendNotification);
            label.toFront (false);
            label.setAlpha (1.0f);
            label.setVisible (true);
            main->startTimer (hudTimer, hudShowMs);
        }
    });
}

void CMainComponent::setWindow (juce::DocumentWindow* window)
{
    if (window == nullptr)
        return;
    mainWindow = window;
    if (projectFile.existsAsFile())
        nameWindowAfterProject();
    if (windowState.isNotEmpty())
        window->restoreWindowStateFromString (windowState);
    else
        window->setSize (1160, 810);
}

void CMainComponent::nameWindowAfterProject()
{
    if (auto* window = mainWindow.getComponent())
    {
        window->setName (projectFile.getFileNameWithoutExtension() + " - TavloDMX");
        window->setIcon (CAppIcon::get());
    }
}

CParameterView* CMainComponent::getParameterView (int index)
{
    if (auto* page = dynamic_cast<CControlView*> (controlTabs.getCurrentContentComponent()))
        return page->getParameterView (index);
    return nullptr;
}

//==============================================================================
void CMainComponent::paint (juce::Graphics& g)
{
    g.fillAll (getPanelColour());
}

void CMainComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    workspaceTabs->setBounds (0, 0, w, h - 200);
    controlTabs.setBounds (0, workspaceTabs->getHeight() + 2, w - 200, 198);
    mainExecuterView->setBounds (controlTabs.getRight() + 2, workspaceTabs->getHeight() + 2, 198, 168);
    statusLabel.setBounds (w - 200, h - 30, 200, 30);
    hudLabel.setBounds ((w - 200) / 2, controlTabs.getY() - 40 - 10, 200, 40);
    soundTrackNotice.placeAtBottomOf (workspaceTabs->getBounds());
    masterFader.setBounds (w - 60, 5, 55, 25);
    speedFader.setBounds (w - 160, 5, 55, 25);
    commandLine->setSize (600, 50);
}

//==============================================================================
void CMainComponent::updateStatus()
{
    auto& programmer = engine->getProgrammer();
    juce::StringArray parts;
    if (programmer.getFanMode() > 0)
        parts.add (fanText (programmer.getFanMode()));
    if (programmer.getSubselectionSize() > 0)
        parts.add (juce::String (programmer.getSubselectionIndex() + 1) + "/" + juce::String (programmer.getSubselectionSize()));
    if (programmer.isHighlight())
        parts.add ("Highlight");
    if (engine->isBlackout())
        parts.add ("B.O.");
    statusLabel.setText (parts.joinIntoString (" | "), juce::dontSendNotification);
}

void CMainComponent::updateControlTabs()
{
    auto& bar = controlTabs.getTabbedButtonBar();
    for (int i = 2; i < controlTabCount; ++i)
        if (auto* button = bar.getTabButton (i))
            button->setName ({});

    // Each selected fixture in turn marks the tabs from its own values: the last one decides.
    for (auto& fixture : engine->getProgrammer().getSelectedFixtures())
    {
        if (fixture == nullptr)
            continue;
        for (int category = 1; category <= 8; ++category)
        {
            bool programmed = false;
            for (const auto& type : CParameter::getTypesForCategory (category))
            {
                auto value = fixture->getParameterValue (type);
                if (value == nullptr)
                    continue;
                auto top = value->getTopChange();
                if (top != nullptr && top->getSourceType() == "programmer")
                {
                    programmed = true;
                    break;
                }
            }
            if (auto* button = bar.getTabButton (category + 1))
                button->setName (programmed ? "red" : "");
        }
    }
    bar.repaint();
}

void CMainComponent::updateMasterLabel()
{
    masterLabel.setColour (juce::Label::textColourId, masterFader.getValue() == 0.0 ? getAlertColour() : getTextColour());
}

void CMainComponent::selectControlTab (int index, bool notify)
{
    controlTabs.getTabbedButtonBar().setCurrentTabIndex (index, notify);
}

void CMainComponent::changeMessage (CChangeBroadcaster*, const juce::String message)
{
    if (message == "selection")
    {
        if (engine->getProgrammer().hasSelection())
            selectControlTab (lastControlTab > 0 ? lastControlTab : 1, true);
        else
            selectControlTab (0, false);
        updateControlTabs();
    }
    else if (message == "modified")
    {
        updateControlTabs();
    }
    else if (message == "master")
    {
        masterFader.setValue (engine->getMaster() * 100.0, juce::dontSendNotification);
        updateMasterLabel();
    }
    else if (message == "highlight" || message == "subselection" || message == "fan" || message == "BO")
    {
        updateStatus();
    }
    else if (message == "speed")
    {
        speedFader.setValue (engine->getSpeed(), juce::dontSendNotification);
    }
    if (message == "selection" || message == "modified")
        updateScriptUI();
}

void CMainComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &masterFader)
    {
        engine->setMaster ((float) (masterFader.getValue() / 100.0), true, this);
        updateMasterLabel();
    }
    else if (slider == &speedFader)
    {
        engine->setSpeed ((float) speedFader.getValue(), true, this);
    }
    engine->markDirty();
}

void CMainComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &controlTabs.getTabbedButtonBar())
    {
        lastControlTab = controlTabs.getCurrentTabIndex();
        updateScriptUI();
    }
}

void CMainComponent::timerCallback (int timerID)
{
    if (timerID == hudTimer)
    {
        stopTimer (hudTimer);
        juce::Desktop::getInstance().getAnimator().fadeOut (&hudLabel, hudFadeMs);
    }
    else if (timerID == autoSaveTimer)
    {
        // Every interval again, also after a first one made shorter.
        startTimer (autoSaveTimer, autoSaveIntervalMs);
        autoSave();
    }
    else if (timerID == scriptUITimer)
    {
        updateScriptUI();
    }
    else if (timerID == focusTimer)
    {
        stopTimer (focusTimer);
        // Focus already inside (the command line opened at once) stays where the operator put it: taken
        // away, the line would close before it was typed. A dialog up by then keeps it too.
        if (isShowing() && ! hasKeyboardFocus (true) && ! isCurrentlyBlockedByAnotherModalComponent())
            grabKeyboardFocus();
    }
}

//==============================================================================
void CMainComponent::registerScriptUI()
{
    scriptUI = new CScriptUIObject (*this);
    CScriptEngine::getInstance()->registerNativeObject ("ui", scriptUI.get());
    updateScriptUI();
}

void CMainComponent::updateScriptUI()
{
    if (scriptUI == nullptr)
        return;
    int views = 0;
    if (auto* page = dynamic_cast<CControlView*> (controlTabs.getCurrentContentComponent()))
        views = page->getNumParameterViews();
    scriptUI->updateCounts (executerStrip->getCurrentPage(), views);
}

//==============================================================================
juce::File CMainComponent::getProjectFolderSetting() const
{
    const auto folder = CSettings::getInstance()->getValue ("projectFolder");
    if (folder.isNotEmpty() && juce::File::isAbsolutePath (folder))
        return juce::File (folder);
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

void CMainComponent::addRecentFile (const juce::File& file)
{
    recentFiles.addFile (file);
    CSettings::getInstance()->setValue ("recentFiles", recentFiles.toString());
}

void CMainComponent::openFirstProject (const juce::File& givenFile)
{
    // Said once the show is open and the offer of its copy answered: a notice up beside the offer would lie over
    // it, its OK doing nothing until the offer under it was answered.
    juce::StringArray toSay;
    const auto sayAll = [&toSay]
    {
        for (const auto& text : toSay)
            CNotice::show (CNotice::information, "TavloDMX", text);
    };
    auto file = givenFile;
    // A file named on the command line that is not there is said, not passed over in silence.
    if (file != juce::File() && ! file.existsAsFile())
        toSay.add (CProjectFile::describeLoadFailure (CProjectFile::noSuchFile (file)));
    if (! file.existsAsFile())
    {
        const auto last = CSettings::getInstance()->getValue ("project");
        file = last.isNotEmpty() && juce::File::isAbsolutePath (last) ? juce::File (last) : juce::File();
        // The show the operator worked on last, gone since (moved, deleted, a folder in its place), is said too.
        if (file != juce::File() && ! file.existsAsFile())
            toSay.add (CProjectFile::describeMissingLastProject (file));
    }
    if (! file.existsAsFile())
    {
        file = CProjectFile::getDefaultProjectFile();
        // Where the settings have no folder there is no default project: the built-in one is opened, with
        // no file (the console said why at start).
        if (file == juce::File())
        {
            juce::var project;
            if (CProjectFile::parse (CProjectFile::getTemplate(), project).wasOk())
                loadProject (project);
            sayAll();
            return;
        }
        if (! file.existsAsFile())
            CAtomicFileWriter::write (file, CProjectFile::getTemplate());
    }
    openProject (file);
    sayAll();
}

void CMainComponent::openProjectFile (const juce::File& file)
{
    // A show handed over while a question or wait is up would change the show, file or copy it is about: it is
    // opened once the last has closed, in turn, and through the save question as any open.
    if (file != juce::File() && CQuestionScope::isModalUp())
    {
        juce::WeakReference<CMainComponent> self (this);
        CQuestionScope::afterModals ([self, file]
        {
            auto* main = self.get();
            if (main == nullptr)
                return;
            // Gone meanwhile: said, not asked for with the open dialog.
            if (! file.existsAsFile())
                CNotice::show (CNotice::information, "TavloDMX",
                               CProjectFile::describeLoadFailure (CProjectFile::noSuchFile (file)));
            else
                main->openProjectFile (file);
        });
        return;
    }
    if (! askToSave())
        return;
    auto toOpen = file;
    if (! toOpen.existsAsFile())
    {
        toOpen = CProjectFileChooser::choose (false, getProjectFolderSetting());
        if (toOpen == juce::File())
            return;
        // The file chosen is opened as it is, also without an extension: ".dmx" is added only to a name that
        // leads to no file, as one typed without it.
        if (! toOpen.existsAsFile() && toOpen.getFileExtension().isEmpty())
            toOpen = toOpen.withFileExtension (".dmx");
    }
    if (! toOpen.existsAsFile())
        return;
    CSettings::getInstance()->setValue ("projectFolder", toOpen.getParentDirectory().getFullPathName());
    openProject (toOpen);
}

bool CMainComponent::openProject (const juce::File& file)
{
    // Taken before the read: a file replaced while it is read is then refused at the next save, never
    // overwritten.
    const auto readFrom = CBoundFile::Identity::of (file);
    juce::var project;
    CJSONText::Place textAfterEnd;
    auto result = CProjectFile::read (file, project, &textAfterEnd);
    const auto previousFile = CProjectPaths::getProjectFile();
    CProjectPaths::setProjectFile (file);
    const bool loaded = result.wasOk() && loadProject (project);
    if (! loaded)
        CProjectPaths::setProjectFile (previousFile);
    parsedProjects.release (std::move (project));
    // Said after the offer of a copy, never beside it.
    juce::String toSay;
    if (loaded)
    {
        bindProjectFile (file, readFrom);
        CSettings::getInstance()->setValue ("project", file.getFullPathName());
        addRecentFile (file);
        nameWindowAfterProject();
        // Said, and left in the file until the operator saves the show.
        if (textAfterEnd.isFound())
            toSay = CProjectFile::describeTextAfterEnd (file, textAfterEnd);
    }
    else
    {
        toSay = CProjectFile::describeLoadFailure (result);
    }
    executerStrip->update();
    repaint();

    // Counted from this show, before its offer: an auto-save of the show before falls due no more.
    autoSaveDeferred = false;
    // The copy's name is held from the open on: a console that opens the show after this one keeps its own.
    if (loaded && projectFile.existsAsFile())
        holdCopyName();
    stopTimer (autoSaveTimer);
    startTimer (autoSaveTimer, autoSaveIntervalMs);

    offerAutoSavedCopy();
    if (toSay.isNotEmpty())
        CNotice::show (CNotice::information, "TavloDMX", toSay);
    return loaded;
}

juce::File CMainComponent::getAutoSaveFile() const
{
    const auto own = getOwnCopyName();
    const auto held = copyName->getHeld (own);
    return held != juce::File() ? held : own;
}

juce::File CMainComponent::getOwnCopyName() const
{
    return CProjectFile::getAutoSaveFileForRealFile (engine->getProjectUniqueID(), getCopyOwner());
}

CProjectSaver::Preparation CMainComponent::takeCopyName() const
{
    return [names = copyName, showFile = projectFile] (juce::File& target)
    {
        const auto held = names->take (target);
        if (held == juce::File())
            return juce::Result::fail ("every name for an auto-saved copy of this show is held by other TavloDMX consoles");
        // The show opened from one of its copies' names: writing it would replace the file the operator opened.
        if (held == showFile)
            return juce::Result::fail ("the auto-saved copy's name is the show's own file, which is written only when the operator saves it");
        target = held;
        return juce::Result::ok();
    };
}

void CMainComponent::holdCopyName()
{
    const auto own = getOwnCopyName();
    if (own == juce::File())
        return;
    juce::WeakReference<CMainComponent> self (this);
    changeCopyNameInTurn (copyName->reserveInTurn (own, [self, own] (const juce::File& held)
    {
        auto* main = self.get();
        // Said for the show it was taken for, while it is still open.
        if (main == nullptr || held == juce::File() || main->getOwnCopyName() != own || ! main->copyName->holdsANumberedName())
            return;
        CNotice::show (CNotice::information, "TavloDMX", CCopyNameLock::describeKeptApart (held));
    }));
}

void CMainComponent::changeCopyNameInTurn (std::function<void()> change)
{
    const auto heldFor = copyName->getOwnNameHeld();
    if (heldFor == juce::File())
    {
        std::thread (std::move (change)).detach();
        return;
    }
    saver.save (heldFor, nullptr, {}, "the name of the auto-saved copy \"" + heldFor.getFileName() + "\"", CProjectSaver::copyLane,
                nullptr, [change = std::move (change)] (juce::File&)
                {
                    change();
                    return juce::Result::ok();
                });
}

juce::File CMainComponent::getCopyOwner() const
{
    return boundFile != nullptr ? boundFile->getRealFile() : projectFile;
}

void CMainComponent::bindProjectFile (const juce::File& file, CBoundFile::Identity identity)
{
    projectFile = file;
    boundFile = file != juce::File() ? std::make_shared<CBoundFile> (file, identity) : nullptr;
    // A show without a file has no copy name to hold.
    if (file == juce::File())
        changeCopyNameInTurn (copyName->releaseInTurn());
}

void CMainComponent::offerAutoSavedCopy()
{
    // A copy belongs to the file it was made for: a show without a file has none to offer.
    if (! projectFile.existsAsFile())
        return;
    const auto ownCopy = getAutoSaveFile();
    const auto offer = CAutoSavedCopies::find (projectFile, engine->getProjectUniqueID(), ownCopy);
    if (! offer.isOffered())
        return;
    // No leaves every copy where it is. A stop request while this is open ends the console: the answer is
    // then no, and the copy stays.
    if (! CConfirmation::ask ("Auto Saved Project Found", CProjectFile::describeAutoSavedCopy (projectFile, offer.copy, offer.madeFor)))
        return;
    // Loaded once the box has gone, into the show and file it was offered for, and before anything that waited
    // for the question (a hand-over, the auto-save): the question counts as up until then. The copy stays where
    // it is, whoever it was made for: only No to its own file's save question removes it.
    juce::WeakReference<CMainComponent> self (this);
    auto answerPending = std::make_shared<CQuestionScope>();
    juce::MessageManager::callAsync ([self, offer, file = projectFile, show = showsLoaded, answerPending]
    {
        auto* main = self.get();
        if (main == nullptr || main->projectFile != file || main->showsLoaded != show)
            return;
        juce::var project;
        CJSONText::Place textAfterEnd;
        const auto result = CProjectFile::read (offer.copy, project, &textAfterEnd);
        if (result.wasOk() && main->loadProject (project))
        {
            CEngine::getInstance()->setChanged (true);
            if (textAfterEnd.isFound())
                CNotice::show (CNotice::information, "TavloDMX", CProjectFile::describeTextAfterEnd (offer.copy, textAfterEnd));
        }
        else if (result.failed())
            CNotice::show (CNotice::information, "TavloDMX", CProjectFile::describeLoadFailure (result));
    });
}

bool CMainComponent::loadProject (const juce::var& project)
{
    if (CProjectHeader::check (project).failed())
        return false;

    ++showsLoaded;
    workspaceTabs->clearTabs();
    engine->clearAll();
    {
        // Said once per show loaded, without a question: the operator works on while reading it.
        const CProjectPaths::LookupRecord trackLookups;
        engine->fromJSON (project);
        soundTrackNotice.showFor (trackLookups.getLookups());
    }
    windowState = project["window"].toString();

    workspaceTabs->loadWorkspaces (project);
    workspaceTabs->addTab ("Settings", getBackgroundColour(), new SettingsView(), true);
    const int current = JSONNumbers::readInt (project["currentWorkspace"], 0);
    workspaceTabs->setCurrentTabIndex (current, true);
    // The new panels' buttons with shortcuts are heard ahead of the key map unless it goes first again.
    if (auto* window = dynamic_cast<CMainWindow*> (mainWindow.getComponent()))
        window->hearCommandKeysFirst();

    const auto audio = project["audio"].toString();
    if (audio.isNotEmpty())
        if (auto xml = juce::parseXML (audio))
            CAudioEngine::getInstance()->getDeviceManager().initialise (0, 2, xml.get(), true);
    const float gain = JSONNumbers::readFloat (project["audioGain"], 0.0f);
    if (auto* audioEngine = CAudioEngine::getInstanceWithoutCreating())
        audioEngine->setGain (gain);
    else if (gain != 0.0f)
        CAudioEngine::getInstance()->setGain (gain);

    setWindow (mainWindow.getComponent());
    resized();
    engine->setChanged (false);
    engine->markDirty();
    engine->sendChangeMessage ("projectLoaded");
    return true;
}

std::shared_ptr<const CJSONSnapshot> CMainComponent::makeProjectSnapshot (bool fixturesOnly, const juce::File& showFile,
                                                                          bool forAutoSavedCopy)
{
    // Stored paths are written for the show's file: the one written, or for an auto-saved copy the show's
    // own, whose folder is where they are looked up when the copy is loaded.
    const CProjectPaths::ScopedProjectFile pathsFor (showFile);
    juce::String state;
    bool fullscreen = false;
    auto* window = mainWindow.getComponent();
    if (window != nullptr && ! withoutWindow)
    {
        state = window->getWindowStateAsString();
        fullscreen = juce::Desktop::getInstance().getKioskModeComponent() == window;
        // Kept for a copy made once the display has gone, when the window can no longer be asked.
        windowState = state;
        fullscreenState = fullscreen;
    }
    else
    {
        state = windowState;
        fullscreen = fullscreenState;
    }

    auto* project = new juce::DynamicObject();
    juce::var keepAlive (project);
    project->setProperty ("cookie", CProjectHeader::cookie);
    project->setProperty ("version", CProjectHeader::currentVersion);
    // Near the start, before anything large: the open reads only the head of each copy (CProjectHead).
    if (forAutoSavedCopy && showFile != juce::File())
        project->setProperty (CAutoSavedCopies::madeForKey, showFile.getFullPathName());
    project->setProperty ("window", state);
    project->setProperty ("fullscreen", fullscreen);
    if (auto* audioEngine = CAudioEngine::getInstanceWithoutCreating())
    {
        if (auto xml = audioEngine->getDeviceManager().createStateXml())
            project->setProperty ("audio", xml->toString (juce::XmlElement::TextFormat().singleLine()));
        project->setProperty ("audioGain", audioEngine->getGain());
    }
    else
    {
        project->setProperty ("audioGain", 0.0f);
    }
    {
        // The cues' and presets' changes are copied here and written as text on the save worker.
        const CJSONSnapshot::Scope deferBulkyParts;
        engine->toJSON (project, fixturesOnly);
    }
    workspaceTabs->saveWorkspaces (project);
    return std::make_shared<const CJSONSnapshot> (keepAlive);
}

bool CMainComponent::saveProjectFile (bool fixturesOnly, const juce::String& hudText, const juce::String& failureAdvice)
{
    finishTypedEntries();
    if (! settleCodePages (false, "The show was not saved."))
        return false;
    // A show whose file has gone is offered under its own name again.
    if (! projectFile.existsAsFile()
        && ! chooseProjectFile (getProjectFolderSetting(), projectFile != juce::File() ? projectFile.getFileName() : juce::String()))
        return false;
    saveProject (projectFile, fixturesOnly, hudText, failureAdvice);
    return true;
}

bool CMainComponent::exportProjectFile (bool fixturesOnly)
{
    finishTypedEntries();
    // Code typed into a settings page goes into the export too; text its entry refuses stops it first.
    if (! settleCodePages (false, "The show was not exported."))
        return false;
    const bool hasFile = projectFile != juce::File();
    const auto folder = hasFile ? projectFile.getParentDirectory() : getProjectFolderSetting();
    if (! fixturesOnly)
    {
        if (! chooseProjectFile (folder, hasFile ? projectFile.getFileName() : juce::String()))
            return false;
        saveProject (projectFile, false, {});
        return true;
    }
    const auto showName = hasFile ? projectFile.getFileNameWithoutExtension()
                                  : juce::String (CProjectFileChooser::newShowFileName).upToLastOccurrenceOf (".", false, false);
    const auto target = chooseFileToWrite (folder, showName + " fixtures.dmx", true);
    if (target == juce::File())
        return false;
    CSettings::getInstance()->setValue ("projectFolder", target.getParentDirectory().getFullPathName());
    if (! isShowsOwnFile (target))
    {
        saveProject (target, true, {});
        return true;
    }
    // Onto the show's own file, as the operator agreed: written under the show's name, so that the binding
    // follows the new file and the next save of the show replaces it. The show holds more than its file now.
    saveProject (projectFile, true, {});
    engine->setChanged (true);
    return true;
}

bool CMainComponent::isShowsOwnFile (const juce::File& file) const
{
    if (projectFile == juce::File() || ! file.existsAsFile())
        return false;
    if (file == projectFile)
        return true;
    const auto identity = CBoundFile::Identity::of (file);
    return identity.known && boundFile != nullptr && identity == CBoundFile::Identity::of (boundFile->getRealFile());
}

juce::File CMainComponent::chooseFileToWrite (juce::File folder, juce::String fileName, bool fixturesOnly)
{
    for (;;)
    {
        const auto chosen = CProjectFileChooser::choose (true, folder, fileName);
        if (chosen == juce::File())
            return {};
        const bool added = chosen.getFileExtension().isEmpty();
        const auto file = added ? chosen.withFileExtension (".dmx") : chosen;
        const bool ownFile = isShowsOwnFile (file);
        bool agreed = true;
        if (fixturesOnly && ownFile)
            agreed = CConfirmation::ask (CProjectFile::fixturesOnlyTitle, CProjectFile::describeFixturesOnlyOverShow (projectFile));
        else if (added && ! ownFile && file.existsAsFile())
            agreed = CConfirmation::ask (CProjectFile::replaceTitle, CProjectFile::describeAddedExtension (chosen, file));
        if (agreed)
            return file;
        // A stop request answers the question No: the console is quitting, and no dialog comes again.
        if (juce::MessageManager::getInstance()->hasStopMessageBeenSent())
            return {};
        folder = chosen.getParentDirectory();
        fileName = chosen.getFileName();
    }
}

bool CMainComponent::chooseProjectFile (const juce::File& folder, const juce::String& fileName)
{
    const auto chosen = chooseFileToWrite (folder, fileName, false);
    if (chosen == juce::File())
        return false;
    // The operator chose what the name leads to now, an existing file they agreed to replace or a new one.
    bindProjectFile (chosen, CBoundFile::Identity::of (chosen));
    CSettings::getInstance()->setValue ("project", projectFile.getFullPathName());
    CSettings::getInstance()->setValue ("projectFolder", chosen.getParentDirectory().getFullPathName());
    nameWindowAfterProject();
    return true;
}

void CMainComponent::saveProject (const juce::File& file, bool fixturesOnly, const juce::String& hudText,
                                  const juce::String& failureAdvice)
{
    auto snapshot = makeProjectSnapshot (fixturesOnly, file);
    // Only a file that holds the whole show saves it. Edits made while the text is written set the flag again; a
    // failed write sets it back.
    const bool savesTheShow = ! fixturesOnly;
    if (savesTheShow)
        engine->setChanged (false);
    juce::WeakReference<CMainComponent> self (this);
    // The show's own file is replaced only while its name leads to the file the show is bound to.
    auto binding = file == projectFile ? boundFile : nullptr;
    saver.save (file, std::move (snapshot), [self, hudText, failureAdvice, savesTheShow] (const juce::Result& result)
    {
        auto* main = self.get();
        if (result.failed())
        {
            if (savesTheShow)
                CEngine::getInstance()->setChanged (true);
            auto message = CProjectFile::describeSaveFailure (result);
            if (failureAdvice.isNotEmpty())
                message << "\n" << failureAdvice;
            if (main != nullptr)
            {
                if (savesTheShow)
                    ++main->failedSaves;
                main->showHUDMessage ("Project not saved");
            }
            CNotice::show (CNotice::warning, "TavloDMX", message);
            return;
        }
        if (main != nullptr && hudText.isNotEmpty())
            main->showHUDMessage (hudText);
    }, {}, CProjectSaver::showLane, std::move (binding));
}

void CMainComponent::autoSave()
{
    // Under a question or wait the copy may be the very one it is about (the copy offered, the one No removes).
    if (CQuestionScope::isQuestionUp())
    {
        deferAutoSave();
        return;
    }
    if (! CSettings::getInstance()->getBoolValue ("autoSave", true))
        return;
    // A copy of an unchanged show holds nothing its file does not, and the next open would offer it all the same.
    // A save of the show that its disk still holds back has not kept the changes yet.
    if (! sessionEnd.hasChangesToKeep (engine->isChanged()))
        return;
    const auto own = getOwnCopyName();
    // No copy where copies cannot be kept (said at start), nor over the file the show was opened from.
    if (own == juce::File() || own == projectFile)
        return;
    // Only the copy is written: the change flag stays as it is, since the operator has not saved.
    juce::WeakReference<CMainComponent> self (this);
    saver.save (own, makeProjectSnapshot (false, getCopyOwner(), true), [self] (const juce::Result& result)
    {
        auto* main = self.get();
        if (main == nullptr)
            return;
        const auto error = result.getErrorMessage();
        main->showHUDMessage (result.wasOk() ? juce::String ("Project Auto Saved") : "Auto save failed: " + error);
        // A failure is said where it stays until seen, once: the next auto-save of a full or failing disk
        // fails the same way, every interval.
        if (result.wasOk() || error == main->autoSaveFailureSaid)
        {
            main->autoSaveFailureSaid = error;
            return;
        }
        main->autoSaveFailureSaid = error;
        CNotice::show (CNotice::warning, "TavloDMX", CProjectFile::describeAutoSaveFailure (error));
    }, CSessionEndWords::describeCopyOf (projectFile), CProjectSaver::copyLane, nullptr, takeCopyName());
}

void CMainComponent::deferAutoSave()
{
    if (autoSaveDeferred)
        return;
    autoSaveDeferred = true;
    juce::WeakReference<CMainComponent> self (this);
    CQuestionScope::afterQuestions ([self]
    {
        // Dropped meanwhile by a show opened or by No to the save question.
        if (auto* main = self.get(); main != nullptr && main->autoSaveDeferred)
        {
            main->autoSaveDeferred = false;
            main->autoSave();
        }
    });
}

void CMainComponent::makeAutoSaveDueIn (int ms)
{
    startTimer (autoSaveTimer, ms);
}

int CMainComponent::getAutoSaveTimerInterval() const
{
    return getTimerInterval (autoSaveTimer);
}

bool CMainComponent::isFocusAtStartPending() const
{
    return isTimerRunning (focusTimer);
}

CSessionEnd::Show CMainComponent::showAsItStands()
{
    CSessionEnd::Show show;
    show.file = projectFile;
    show.copyOwner = getCopyOwner();
    show.ownCopyName = getOwnCopyName();
    show.copyName = getAutoSaveFile();
    show.changed = engine->isChanged();
    show.makeCopy = [this] (bool windowGone)
    {
        const juce::ScopedValueSetter<bool> noWindow (withoutWindow, withoutWindow || windowGone);
        return makeProjectSnapshot (false, getCopyOwner(), true);
    };
    show.takeCopyName = takeCopyName();
    bool found = false;
    for (int i = 0; i < workspaceTabs->getNumTabs() && ! found; ++i)
        if (auto* settings = dynamic_cast<SettingsView*> (workspaceTabs->getTabContentComponent (i)))
            found = settings->findUntakenCodeText (show.untakenEntry, show.untakenText);
    show.folderProblem = CSettings::getInstance()->getFolderProblem();
    return show;
}

bool CMainComponent::askToSave()
{
    finishTypedEntries();
    if (! settleCodePages (true))
        return false;
    // A save of the show still being written decides first: one that fails has marked the show changed and
    // said why. The operator may stop waiting for it: what asked does not go on, and the show stays as it is.
    // An auto-saved copy still being written holds nothing back here.
    if (! saver.finishAll (CProjectSaver::showLane))
        return false;
    if (! engine->isChanged())
        return true;
    switch (CSaveQuestion::ask())
    {
        case CSaveQuestion::yes:
        {
            // The text is taken now, before a new show replaces this one, and what asked goes on only once
            // it is written: a cancelled save dialog or a failed save keeps the show.
            const int failedBefore = failedSaves;
            if (! saveProjectFile (false, {}, keptShowAdvice))
                return false;
            return saver.finishAll (CProjectSaver::showLane) && failedSaves == failedBefore;
        }
        case CSaveQuestion::no:
            return discardAutoSavedCopy();
        case CSaveQuestion::cancel:
        default:
            return false;
    }
}

bool CMainComponent::discardAutoSavedCopy()
{
    // A queued auto-save would bring the copy back, and so would a tick before the console has quit.
    if (! saver.finishAll (CProjectSaver::copyLane))
        return false;
    // Removed on the copies' worker, under the name this console holds for it.
    if (const auto own = getOwnCopyName(); own != juce::File())
    {
        saver.save (own, nullptr, {}, CSessionEndWords::describeCopyOf (projectFile), CProjectSaver::copyLane, nullptr,
                    [names = copyName] (juce::File& target)
                    {
                        if (const auto held = names->take (target); held != juce::File())
                            held.deleteFile();
                        return juce::Result::ok();
                    });
        if (! saver.finishAll (CProjectSaver::copyLane))
            return false;
    }
    autoSaveDeferred = false;
    stopTimer (autoSaveTimer);
    startTimer (autoSaveTimer, autoSaveIntervalMs);
    return true;
}

void CMainComponent::finishTypedEntries()
{
    // A text box being typed into (a fader's, a setting's) takes its text as Return does.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    auto* box = focused != nullptr && isParentOf (focused) ? dynamic_cast<juce::Label*> (focused->getParentComponent()) : nullptr;
    if (box != nullptr && box->getCurrentTextEditor() == focused)
        box->hideEditor (false);
    for (int i = 0; i < workspaceTabs->getNumTabs(); ++i)
        if (auto* settings = dynamic_cast<SettingsView*> (workspaceTabs->getTabContentComponent (i)))
            settings->applyTypedEntries();
}

bool CMainComponent::settleCodePages (bool askFirst, const juce::String& notDone)
{
    for (int i = 0; i < workspaceTabs->getNumTabs(); ++i)
        if (auto* settings = dynamic_cast<SettingsView*> (workspaceTabs->getTabContentComponent (i)))
            if (! (askFirst ? settings->mayLeaveCodePage() : settings->takeCodePageText (notDone)))
                return false;
    return true;
}

void CMainComponent::newProject()
{
    if (! askToSave())
        return;
    juce::var project;
    if (CProjectFile::parse (CProjectFile::getTemplate(), project).wasOk())
        loadProject (project);
    bindProjectFile ({}, {});
    if (auto* window = mainWindow.getComponent())
    {
        window->setName ("New project - TavloDMX");
    }
    repaint();
    engine->setChanged (true);
}

//==============================================================================
juce::ApplicationCommandTarget* CMainComponent::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void CMainComponent::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    CCommandTable::getMainComponentCommands (commands);
}

void CMainComponent::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    if (commandID < CCommandTable::selectFixtures || commandID > CCommandTable::lastControlView)
        return;
    CCommandTable::describe (commandID, result);
    if (commandID == CCommandTable::blackOut && engine->isBlackout())
        result.setTicked (true);
}

bool CMainComponent::perform (const InvocationInfo& info)
{
    auto& programmer = engine->getProgrammer();
    const int id = info.commandID;
    using C = CCommandTable;

    auto pressMain = [this] (int button, const char* hud)
    {
        auto executer = engine->getMainExecuter();
        if (executer == nullptr)
            return;
        executer->pressButton (button, false);
        if (hud != nullptr)
            showHUDMessage (hud);
    };

    // Under a question or wait they would start a save, a new show or a dialog beneath it: a key pressed there
    // does nothing.
    const bool fileCommand = id == C::newProject || id == C::openProject || id == C::saveProject
                             || id == C::exportProject || id == C::exportFixtures;
    if (fileCommand && CQuestionScope::isQuestionUp())
        return true;

    switch (id)
    {
        case C::newProject:      newProject(); break;
        case C::openProject:     openProjectFile ({}); break;
        case C::saveProject:     saveProjectFile (false, "Project Saved"); break;
        case C::exportProject:   exportProjectFile (false); break;
        case C::exportFixtures:  exportProjectFile (true); break;
        case C::clearProgrammer: programmer.clear(); break;
        case C::selectFixtures:
        case C::selectGroups:
            if (auto* line = dynamic_cast<CCommandLineView*> (commandLine.get()))
                line->show (id == C::selectFixtures ? 0 : 1);
            break;
        case C::loadCurrentCue:
            if (auto executer = engine->getMainExecuter())
                if (auto list = executer->getCueList())
                    if (auto cue = list->getCurrentCue())
                        if (programmer.loadCue (cue->getData()))
                            showHUDMessage ("Cue Recalled");
            break;
        case C::dimmerFull: programmer.setValue (1.0f, "dimmer.dimmer"); break;
        case C::dimmerZero: programmer.setValue (0.0f, "dimmer.dimmer"); break;
        case C::dimmerUp:   programmer.nudgeValue (true, "dimmer.dimmer", 0.05f); break;
        case C::dimmerDown: programmer.nudgeValue (false, "dimmer.dimmer", 0.05f); break;
        case C::zoomUp:     programmer.nudgeValue (true, "focus.zoom", 0.05f); break;
        case C::zoomDown:   programmer.nudgeValue (false, "focus.zoom", 0.05f); break;
        case C::tiltUp:     programmer.nudgeValue (true, "pos.tilt", 0.01f); break;
        case C::tiltDown:   programmer.nudgeValue (false, "pos.tilt", 0.01f); break;
        case C::panUp:      programmer.nudgeValue (true, "pos.pan", 0.01f); break;
        case C::panDown:    programmer.nudgeValue (false, "pos.pan", 0.01f); break;
        case C::go:         pressMain (1, "Go"); break;
        case C::back:       pressMain (4, "Back"); break;
        case C::off:        pressMain (5, nullptr); break;
        case C::allOff:     engine->allOff(); showHUDMessage ("All Off"); break;
        case C::pageUp:     executerStrip->pageUp(); updateScriptUI(); break;
        case C::pageDown:   executerStrip->pageDown(); updateScriptUI(); break;
        case C::blackOut:   engine->toggleBlackout(); break;
        case C::insertCue:  showHUDMessage (programmer.addCue() ? "Cue Added" : "Unable to insert cue"); break;
        case C::removeCue:  if (programmer.deleteCue()) showHUDMessage ("Cue Removed"); break;
        case C::updateCue:  if (programmer.updateCue()) showHUDMessage ("Cue Updated"); break;
        case C::settings:
            if (workspaceTabs->getNumTabs() > 0)
                workspaceTabs->setCurrentTabIndex (workspaceTabs->getNumTabs() - 1, true);
            break;
        default:
            if (id >= C::firstWorkspace && id <= C::lastWorkspace)
            {
                const int index = id - C::firstWorkspace;
                if (index < workspaceTabs->getNumTabs() - 1)
                    workspaceTabs->setCurrentTabIndex (index, true);
            }
            else if (id >= C::firstControlView && id <= C::lastControlView)
            {
                const int index = id - C::firstControlView;
                if (index < controlTabs.getNumTabs())
                    controlTabs.setCurrentTabIndex (index, true);
            }
            break;
    }
    return true;
}
