#pragma once

#include "CChangeListener.h"
#include "CBackgroundRelease.h"
#include "CBoundFile.h"
#include "CCopyNameHolder.h"
#include "CProjectSaver.h"
#include "CSessionEnd.h"
#include "CSoundTrackNotice.h"
#include "ShellViews.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

class CEngine;
#include "CScriptUIObject.h"

// The main window's content: workspace tabs with the settings tab last, the control tabs with the executer
// strip and the parameter pages, the main executer, the grand master and speed faders, the status line and
// the heads-up text. It owns the show's project file (open, save, export, new, auto-save) and is the
// command target of the view, executer, cue and most programmer commands. Views inside it find it as
// their first parent of this class, for example to show a heads-up text.
class CMainComponent : public juce::Component,
                       public juce::DragAndDropContainer,
                       public CChangeListener,
                       public juce::Slider::Listener,
                       public juce::ApplicationCommandTarget,
                       public juce::ChangeListener,
                       private juce::MultiTimer
{
public:
    static constexpr int autoSaveIntervalMs = 600000;
    static constexpr int numControlTabs = 10;

    explicit CMainComponent (const juce::File& projectFile = {});
    ~CMainComponent() override;

    // Shows a heads-up text for 1500 ms after the latest one, then fades it out. Callable from any thread.
    void showHUDMessage (const juce::String& message);

    // Names and sizes the window after the project; the window hands itself over once it exists.
    void setWindow (juce::DocumentWindow* window);
    juce::DocumentWindow* getWindow() const { return mainWindow.getComponent(); }

    // The parameter view at the 0-based index on the control page being shown; null on the executer page.
    CParameterView* getParameterView (int index);

    // --- project files
    // The open command (an empty file asks with a dialog) and a second start handing over a file.
    void openProjectFile (const juce::File& file);
    bool openProject (const juce::File& file);
    bool loadProject (const juce::var& project);
    // False when the operator cancelled the save dialog. A failed save says why, with the advice given.
    bool saveProjectFile (bool fixturesOnly, const juce::String& hudText, const juce::String& failureAdvice = {});
    // The export commands; a cancelled dialog changes nothing (false). "Export Project..." is a save as: its
    // dialog offers the show's own file, and the file chosen becomes the show's file. A fixtures-only export is
    // no save of the show, whose file it does not hold whole: the show stays bound to its own file, under its
    // title and "project" setting, changed or not as before. Its dialog offers a file of its own beside the
    // show's; the show's own file chosen is asked about, and once written the show counts as changed.
    bool exportProjectFile (bool fixturesOnly);
    void saveProject (const juce::File& file, bool fixturesOnly, const juce::String& hudText,
                      const juce::String& failureAdvice = {});
    void autoSave();
    // Tests: the auto-save timer falls due once after the time given (its interval is a constant), and what
    // it is armed for now.
    void makeAutoSaveDueIn (int ms);
    int getAutoSaveTimerInterval() const;
    // Whether the keyboard focus is still to be taken, once, a second after the start.
    bool isFocusAtStartPending() const;
    // The save question, asked when the show has changes (also those of a save still being written that
    // failed); false when the operator cancels, or answers Yes and the save is cancelled or fails.
    bool askToSave();
    void newProject();
    // The show leaves its file, as a new show has none: the next save asks for one.
    void forgetProjectFile() { bindProjectFile ({}, {}); }
    // The whole project as text, built on the message thread: what a save job writes. Stored paths are
    // written for the given show file; an auto-saved copy also names it, the file it was made for.
    std::shared_ptr<const CJSONSnapshot> makeProjectSnapshot (bool fixturesOnly, const juce::File& showFile,
                                                              bool forAutoSavedCopy = false);
    // Message thread: every queued save written and reported, waited for without holding the window (see
    // CProjectSaver::finishAll). False when the operator stopped waiting or the console is quitting.
    bool finishSaves() { return saver.finishAll(); }
    // Blocks until every queued save is written: only once nothing else is left to do (the end of a quit).
    void waitForSaves() { saver.waitForAll(); }
    // The same for at most the time given; false when saves are left (a disk that stalls).
    bool waitForSaves (int timeoutMs) { return saver.waitForAll (timeoutMs); }
    // What an ending of the session keeps and says (a stop request, the display gone, the end of a quit).
    CSessionEnd& getSessionEnd() { return sessionEnd; }
    // The auto-saved copy of the show as it stands: its unique id and the file it is bound to (CBoundFile),
    // under the name this console holds for it (CCopyNameHolder), or its own name while none is held yet.
    // Answered at once, without the backup folder: the name is taken by the job that writes the copy.
    juce::File getAutoSaveFile() const;
    // Tests: the saves not yet written on the lanes given, jobs that write nothing included.
    int getNumSavesPending (int lanes) const { return saver.getNumPending (lanes); }
    // Until the parsed projects of earlier opens are freed and their memory handed back.
    void waitForReleases() { parsedProjects.waitForAll(); }

    juce::File getProjectFile() const { return projectFile; }
    juce::RecentlyOpenedFilesList& getRecentFiles() { return recentFiles; }

    // --- views, for commands, scripts and tests
    WorkspaceTabs& getWorkspaceTabs() { return *workspaceTabs; }
    juce::TabbedComponent& getControlTabs() { return controlTabs; }
    ExecuterStrip& getExecuterStrip() { return *executerStrip; }
    juce::Component& getMainExecuterView() { return *mainExecuterView; }
    juce::Component& getCommandLine() { return *commandLine; }
    juce::Label& getStatusLabel() { return statusLabel; }
    juce::Label& getHUDLabel() { return hudLabel; }
    CSoundTrackNotice& getSoundTrackNotice() { return soundTrackNotice; }
    juce::Label& getMasterLabel() { return masterLabel; }
    juce::Slider& getMasterFader() { return masterFader; }
    juce::Slider& getSpeedFader() { return speedFader; }
    int getLastControlTab() const { return lastControlTab; }

    // The counts the "ui" script object answers from: the executer page and the parameter views shown.
    void updateScriptUI();
    void updateStatus();
    void updateControlTabs();

    // --- component
    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override { return false; }

    // --- listeners
    void changeMessage (CChangeBroadcaster* source, const juce::String message) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // --- commands
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

private:
    void timerCallback (int timerID) override;
    void registerScriptUI();
    void openFirstProject (const juce::File& givenFile);
    // The question about a newer auto-saved copy of the file just opened (CAutoSavedCopies says which).
    void offerAutoSavedCopy();
    void deferAutoSave();
    // The show as it stands, for what an ending keeps (CSessionEnd).
    CSessionEnd::Show showAsItStands();
    // The operator declined to save: the auto-saved copy holds what was declined and is not offered again.
    // False when the operator stopped waiting for a save still being written: the copy is left.
    bool discardAutoSavedCopy();
    // What the operator typed and has not finished is taken as if the field was left, so that a save, or the
    // question before the show is left, sees what the fields show.
    void finishTypedEntries();
    // Text typed into a code page of the settings tab that its entry has not taken: taken (a save), or asked
    // about (before the show is left). False when the entry refused it or the operator stays. A refusal of a
    // save says what it stopped (notDone).
    bool settleCodePages (bool askFirst, const juce::String& notDone = {});
    void nameWindowAfterProject();
    // The show's file from now on, and the file its name leads to (CBoundFile); none for a show without one.
    void bindProjectFile (const juce::File& file, CBoundFile::Identity identity);
    // The save dialog offering the file name in the folder; the file chosen becomes the show's file. False
    // when the operator cancelled: nothing changes.
    bool chooseProjectFile (const juce::File& folder, const juce::String& fileName);
    // The save dialog until the operator settles on the file to write; none when cancelled. A name without an
    // extension is written with ".dmx" added: the file it then names is asked about when it exists and is not
    // the show's own, since the dialog asked about the name as chosen only. A fixtures-only export onto the
    // show's own file is asked about. No goes back to the dialog, offering the name chosen; a stop request, which
    // answers No, ends it.
    juce::File chooseFileToWrite (juce::File folder, juce::String fileName, bool fixturesOnly);
    // The file is the show's own as it stands: by its name, or the same file through another name.
    bool isShowsOwnFile (const juce::File& file) const;
    // The file an auto-saved copy is made for: the file the show was opened from or saved to, by its real path
    // then, whatever its name leads to now.
    juce::File getCopyOwner() const;
    // The own name of the show's copy as it stands (CProjectFile::getAutoSaveFileForRealFile); none where copies
    // cannot be kept.
    juce::File getOwnCopyName() const;
    // What a copy's job does before it writes: the copy's name taken (none written over the show's file).
    CProjectSaver::Preparation takeCopyName() const;
    // The name of the show's copy reserved from now on (CCopyNameHolder::reserve): a console that opens the show
    // later keeps its copy apart; this one says so when it is the later one.
    void holdCopyName();
    // A change of the copy's name held (a reserve, a release) made on the worker of the copies under the name
    // held now, after the copies queued there, so that a copy waiting for its disk is written under a name
    // still held; on a thread of its own when no name is held.
    void changeCopyNameInTurn (std::function<void()> change);
    void updateMasterLabel();
    void selectControlTab (int index, bool notify);
    void addRecentFile (const juce::File& file);
    juce::File getProjectFolderSetting() const;

    CEngine* engine;
    // Shared with the copies' jobs; let go of only once the saver, which may still be writing the copy, has gone.
    std::shared_ptr<CCopyNameHolder> copyName = std::make_shared<CCopyNameHolder>();
    CProjectSaver saver;
    CSessionEnd sessionEnd { saver, [this] { return showAsItStands(); } };
    CBackgroundRelease parsedProjects;

    std::unique_ptr<WorkspaceTabs> workspaceTabs;
    juce::TabbedComponent controlTabs { juce::TabbedButtonBar::TabsAtBottom };
    ExecuterStrip* executerStrip = nullptr;
    std::unique_ptr<juce::Component> commandLine;
    std::unique_ptr<juce::Component> mainExecuterView;
    juce::Label statusLabel { "Status" };
    juce::Label hudLabel;
    CSoundTrackNotice soundTrackNotice;
    juce::Slider masterFader { juce::Slider::LinearBar, juce::Slider::TextBoxLeft };
    juce::Slider speedFader { juce::Slider::LinearBar, juce::Slider::TextBoxLeft };
    juce::Label masterLabel { {}, "GM:" };
    juce::Label speedLabel { {}, "BPM:" };
    int lastControlTab = -1;

    juce::File projectFile;
    // Shows loaded so far: a late answer to an offer finds whether the show is still the one it was about.
    int showsLoaded = 0;
    // An auto-save fell due while a question or wait was up; it is written once the last has closed.
    bool autoSaveDeferred = false;
    // The failure of the last auto-save when it failed, as said in a notice; empty after one that succeeded.
    juce::String autoSaveFailureSaid;
    // What projectFile led to when the show was bound to it: every save of the show replaces only that file.
    std::shared_ptr<CBoundFile> boundFile;
    // Saves of the show (not its auto-saved copies) that failed, so that whoever waits on one sees it.
    int failedSaves = 0;
    // The window's state when the show was loaded, then as last taken for a save: what a copy made without
    // the window holds.
    juce::String windowState;
    bool fullscreenState = false;
    // Set while the display has gone: nothing may ask the window.
    bool withoutWindow = false;
    juce::Component::SafePointer<juce::DocumentWindow> mainWindow;
    juce::RecentlyOpenedFilesList recentFiles;
    juce::ReferenceCountedObjectPtr<CScriptUIObject> scriptUI;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CMainComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMainComponent)
};
