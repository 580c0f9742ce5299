#include "CCommandTable.h"
#include "CConfirmation.h"
#include "CCopyNameLock.h"
#include "CEngine.h"
#include "CExecuter.h"
#include "CExecuterHeader.h"
#include "CMainMenu.h"
#include "CNotice.h"
#include "CProjectFile.h"
#include "CProjectHeader.h"
#include "CProjectFileChooser.h"
#include "CProjectHead.h"
#include "CSaveQuestion.h"
#include "CScriptEngine.h"
#include "CSettings.h"
#include "DemoShow.h"
#include "MainComponentRig.h"
#include "TestHelpers.h"
#include "ThemeColours.h"
#include "ViewTestKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace
{
// A main component on a copy of the demo show in a folder of the test's own, with every question
// answered by the test.
class MainComponentTest : public MainComponentRig
{
protected:
    void SetUp() override
    {
        MainComponentRig::SetUp();
        folder = TestHelpers::makeTemporaryFolder ("main-component");
        showFile = folder.getChildFile ("demo.dmx");
        ASSERT_TRUE (DemoShow::file().copyFileTo (showFile));
        CConfirmation::setHandler ([this] (const juce::String& title, const juce::String& message)
        {
            questions.add (title);
            questionTexts.add (message);
            return confirmAnswer;
        });
        CSaveQuestion::setHandler ([this] { ++saveQuestions; return saveAnswer; });
        CProjectFileChooser::setHandler ([this] (bool, const juce::File& start)
        {
            chooserStarts.add (start);
            return chosenFile;
        });
    }

    void TearDown() override
    {
        auto& programmer = CEngine::getInstance()->getProgrammer();
        programmer.clearSelection();
        programmer.setFanMode (0);
        if (programmer.isHighlight())
            programmer.toggleHighlight();
        MainComponentRig::TearDown();
        CSettings::getInstance()->removeValue ("autoSave");
        folder.deleteRecursively();
    }

    juce::StringArray tabNames() { return main->getWorkspaceTabs().getTabNames(); }

    // The show opened, changed (its speed) and left by a stop request: the changes are only in the
    // auto-saved copy returned.
    juce::File leaveChangesInCopy (const juce::File& show, float speed)
    {
        open (show);
        auto* engine = CEngine::getInstance();
        engine->setSpeed (speed, false, nullptr);
        engine->setChanged (true);
        main->getSessionEnd().keepAtStopRequest();
        const auto copy = main->getAutoSaveFile();
        main = nullptr;
        // A name still being taken as the console went is held until the thread taking it ends: the next
        // console here would take a numbered name beside it.
        EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([own = CCopyNameLock::ownNameOf (copy)]
        {
            CCopyNameLock probe;
            return probe.take (own) != CCopyNameLock::Taken::heldElsewhere;
        })) << "the copy's name was let go";
        return copy;
    }

    // Exit > No: the save question answered No for a changed show.
    void quitWithoutSaving()
    {
        CEngine::getInstance()->setChanged (true);
        saveAnswer = CSaveQuestion::no;
        EXPECT_TRUE (main->askToSave());
    }

    // A copy of the demo show that says its unique id is the one given.
    static juce::File writeShowWithID (const juce::File& file, const juce::String& id)
    {
        file.getParentDirectory().createDirectory();
        auto project = DemoShow::parse();
        project.getDynamicObject()->setProperty ("projectUniqueID", id);
        file.replaceWithText (juce::JSON::toString (project));
        return file;
    }

    juce::File folder, showFile, chosenFile;
    juce::StringArray questions, questionTexts;
    juce::Array<juce::File> chooserStarts;
    bool confirmAnswer = false;
    int saveQuestions = 0;
    CSaveQuestion::Answer saveAnswer = CSaveQuestion::cancel;
};

TEST_F (MainComponentTest, FirstStartWithoutSettingsCreatesAndOpensTheDefaultProject)
{
    CSettings::getInstance()->removeValue ("project");
    const auto defaultFile = CProjectFile::getDefaultProjectFile();
    defaultFile.deleteFile();

    open ({});
    EXPECT_TRUE (defaultFile.existsAsFile());
    EXPECT_EQ (main->getProjectFile(), defaultFile);
    auto* engine = CEngine::getInstance();
    ASSERT_EQ (engine->getProfiles().size(), 1);
    EXPECT_EQ (engine->getProfiles()[0]->getModel(), juce::String ("Dimmer"));
    EXPECT_TRUE (engine->getFixtures().isEmpty());
    EXPECT_FLOAT_EQ (engine->getSpeed(), 60.0f);
    EXPECT_EQ (tabNames(), juce::StringArray ({ "workspace", "Settings" }));
    EXPECT_EQ (main->getWorkspaceTabs().getCurrentTabIndex(), 0);
    EXPECT_FALSE (engine->isChanged());
}

TEST_F (MainComponentTest, OpensTheDemoShowWithItsWorkspacesAndTheSettingsTabLast)
{
    open (showFile);
    EXPECT_EQ (main->getProjectFile(), showFile);
    EXPECT_EQ (CSettings::getInstance()->getValue ("project"), showFile.getFullPathName());
    const auto names = tabNames();
    EXPECT_EQ (names.size(), DemoShow::parse()["workspace"].size() + 1);
    EXPECT_EQ (names[names.size() - 1], juce::String ("Settings"));
    EXPECT_EQ (CEngine::getInstance()->getFixtures().size(), DemoShow::numDimmers + DemoShow::numPars + DemoShow::numHeads);
    EXPECT_TRUE (main->getRecentFiles().getFile (0) == showFile);
    EXPECT_TRUE (CSettings::getInstance()->getValue ("recentFiles").contains (showFile.getFileName()));
}

TEST_F (MainComponentTest, LaysOutItsChildrenAroundTheControlTabs)
{
    open (showFile);
    main->setSize (1000, 700);
    EXPECT_EQ (main->getWorkspaceTabs().getBounds(), juce::Rectangle<int> (0, 0, 1000, 500));
    EXPECT_EQ (main->getControlTabs().getBounds(), juce::Rectangle<int> (0, 502, 800, 198));
    EXPECT_EQ (main->getMainExecuterView().getBounds(), juce::Rectangle<int> (802, 502, 198, 168));
    EXPECT_EQ (main->getStatusLabel().getBounds(), juce::Rectangle<int> (800, 670, 200, 30));
    EXPECT_EQ (main->getHUDLabel().getBounds(), juce::Rectangle<int> (400, 452, 200, 40));
    EXPECT_EQ (main->getMasterFader().getBounds(), juce::Rectangle<int> (940, 5, 55, 25));
    EXPECT_EQ (main->getSpeedFader().getBounds(), juce::Rectangle<int> (840, 5, 55, 25));
    EXPECT_EQ (main->getControlTabs().getTabNames(),
               juce::StringArray ({ "Executers", "Controls", "Dimmer", "Position", "Color", "Focus", "Gobo", "Beam", "Shape", "Control" }));
}

TEST_F (MainComponentTest, StatusLineJoinsFanSubselectionHighlightAndBlackout)
{
    open (showFile);
    auto* engine = CEngine::getInstance();
    auto& programmer = engine->getProgrammer();
    for (int id = DemoShow::firstDimmer; id < DemoShow::firstDimmer + 5; ++id)
        programmer.select (id);
    programmer.nextSubselection();
    programmer.nextSubselection();
    programmer.nextSubselection();
    programmer.setFanMode (2);
    programmer.toggleHighlight();
    engine->toggleBlackout();
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (main->getStatusLabel().getText(), juce::String ("Fan< | 3/5 | Highlight | B.O."));

    programmer.toggleHighlight();
    engine->toggleBlackout();
    programmer.setFanMode (0);
    programmer.exitSubselection();
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (main->getStatusLabel().getText(), juce::String());
}

TEST_F (MainComponentTest, FadersDriveMasterAndSpeedAndFollowTheEngine)
{
    open (showFile);
    auto* engine = CEngine::getInstance();
    main->getMasterFader().setValue (0.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (engine->getMaster(), 0.0f);
    EXPECT_EQ (main->getMasterLabel().findColour (juce::Label::textColourId), getAlertColour());
    main->getSpeedFader().setValue (120.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (engine->getSpeed(), 120.0f);

    engine->setMaster (0.5f, true, nullptr);
    engine->setSpeed (90.0f, true, nullptr);
    TestHelpers::deliverPendingMessages();
    EXPECT_DOUBLE_EQ (main->getMasterFader().getValue(), 50.0);
    EXPECT_DOUBLE_EQ (main->getSpeedFader().getValue(), 90.0);
    EXPECT_EQ (main->getMasterLabel().findColour (juce::Label::textColourId), getTextColour());
}

TEST_F (MainComponentTest, HeadsUpTextShowsTheLatestMessageThenFades)
{
    open (showFile);
    main->showHUDMessage ("Go");
    main->showHUDMessage ("Back");
    TestHelpers::deliverPendingMessages();
    EXPECT_TRUE (main->getHUDLabel().isVisible());
    EXPECT_EQ (main->getHUDLabel().getText(), juce::String ("Back"));
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([this] { return ! main->getHUDLabel().isVisible(); }));
}

TEST_F (MainComponentTest, SelectionShowsTheLastChosenControlPage)
{
    open (showFile);
    auto& programmer = CEngine::getInstance()->getProgrammer();
    programmer.select (DemoShow::firstDimmer);
    TestHelpers::deliverPendingMessages();
    ASSERT_TRUE (programmer.hasSelection());
    EXPECT_EQ (main->getControlTabs().getCurrentTabIndex(), 1);
    main->getControlTabs().setCurrentTabIndex (3);
    programmer.clearSelection();
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (main->getControlTabs().getCurrentTabIndex(), 0);
    programmer.select (DemoShow::firstDimmer);
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (main->getControlTabs().getCurrentTabIndex(), 3);
}

TEST_F (MainComponentTest, ProgrammedDimmerMarksTheDimmerTab)
{
    open (showFile);
    auto& programmer = CEngine::getInstance()->getProgrammer();
    programmer.select (DemoShow::firstDimmer);
    programmer.setValue (1.0f, "dimmer.dimmer");
    TestHelpers::deliverPendingMessages();
    auto& bar = main->getControlTabs().getTabbedButtonBar();
    EXPECT_EQ (bar.getTabButton (2)->getName(), juce::String ("red"));
    EXPECT_EQ (bar.getTabButton (3)->getName(), juce::String());
    programmer.releaseParameter ("dimmer.dimmer");
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (bar.getTabButton (2)->getName(), juce::String());
}

TEST_F (MainComponentTest, SaveWritesTheWholeShowAndReopensTheSame)
{
    open (showFile);
    auto* engine = CEngine::getInstance();
    engine->setSpeed (133.0f, false, nullptr);
    engine->setChanged (true);
    main->perform (juce::ApplicationCommandTarget::InvocationInfo (CCommandTable::saveProject));
    finishSaves();
    EXPECT_FALSE (engine->isChanged());
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([this] { return main->getHUDLabel().getText() == "Project Saved"; }));

    const auto saved = juce::JSON::parse (showFile.loadFileAsString());
    EXPECT_EQ (saved["cookie"].toString(), juce::String ("tavlodmx"));
    EXPECT_EQ ((int) saved["version"], CProjectHeader::currentVersion);
    EXPECT_EQ (saved["workspace"].size(), DemoShow::parse()["workspace"].size());
    // Every workspace comes back with its name and its panels, in order (the view may fit their bounds to
    // its area).
    auto outline = [] (const juce::var& workspaces)
    {
        juce::StringArray lines;
        for (auto& workspace : *workspaces.getArray())
        {
            juce::StringArray types;
            for (auto& panel : *workspace["panel"].getArray())
                types.add (panel["type"].toString());
            lines.add (workspace["name"].toString() + ": " + types.joinIntoString (","));
        }
        return lines;
    };
    EXPECT_EQ (outline (saved["workspace"]), outline (DemoShow::parse()["workspace"]));

    engine->setSpeed (60.0f, false, nullptr);
    open (showFile);
    EXPECT_FLOAT_EQ (CEngine::getInstance()->getSpeed(), 133.0f);
    EXPECT_EQ (CEngine::getInstance()->getFixtures().size(), DemoShow::numDimmers + DemoShow::numPars + DemoShow::numHeads);
}

// The demo show (cues with times and effects, groups, effects, presets) as the console wrote it: opened
// and saved through the console's own save path, its show keeps every byte (the views lay out their
// workspaces anew, so those are compared from the first save on), and a second round changes nothing.
TEST_F (MainComponentTest, SavedShowOpensAndSavesAgainToTheSameBytes)
{
    const auto saveAndRead = [this]
    {
        open (showFile);
        main->saveProject (showFile, false, {});
        finishSaves();
        return showFile.loadFileAsString();
    };
    const auto showPart = [] (const juce::String& text) { return text.upToFirstOccurrenceOf ("\"workspace\": [", false, false); };
    const auto firstDifference = [] (const juce::String& a, const juce::String& b)
    {
        int i = 0;
        while (i < a.length() && i < b.length() && a[i] == b[i])
            ++i;
        return i;
    };

    const auto original = showFile.loadFileAsString();
    const auto first = saveAndRead();
    const auto second = saveAndRead();
    ASSERT_TRUE (showPart (original).length() > 100000);
    EXPECT_TRUE (showPart (first) == showPart (original)) << "first difference at " << firstDifference (first, original);
    EXPECT_TRUE (second == first) << "first difference at " << firstDifference (second, first);
}

TEST_F (MainComponentTest, FailedSaveSaysSoAndKeepsTheChangeFlag)
{
    open (showFile);
    auto* engine = CEngine::getInstance();
    engine->setChanged (true);
    const auto blocked = folder.getChildFile ("blocked.dmx");
    ASSERT_TRUE (blocked.createDirectory());
    main->saveProject (blocked, false, "Project Saved");
    finishSaves();
    EXPECT_TRUE (engine->isChanged());
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([this] { return main->getHUDLabel().getText().isNotEmpty(); }));
    EXPECT_EQ (main->getHUDLabel().getText(), juce::String ("Project not saved"));
    ASSERT_EQ (notices.size(), 1);
    EXPECT_TRUE (notices[0].startsWith ("Project not saved: ")) << notices[0];
}

TEST_F (MainComponentTest, RefusedFileLeavesTheRunningShowAndItsFile)
{
    open (showFile);
    const auto newer = folder.getChildFile ("newer.dmx");
    newer.replaceWithText (R"({"cookie":"tavlodmx","version":197383,"master":0})");
    EXPECT_FALSE (main->openProject (newer));
    ASSERT_EQ (notices.size(), 1);
    EXPECT_TRUE (notices[0].startsWith ("Unable to load this project.")) << notices[0];
    EXPECT_EQ (main->getProjectFile(), showFile);
    EXPECT_EQ (CEngine::getInstance()->getFixtures().size(), DemoShow::numDimmers + DemoShow::numPars + DemoShow::numHeads);
    EXPECT_EQ (tabNames()[tabNames().size() - 1], juce::String ("Settings"));
}

TEST_F (MainComponentTest, ShowOpenedByPathFindsItsSoundTrackBesideItOrKeepsThePathItStored)
{
    // Opened by path (command line, start-up, second start): the "projectFolder" setting names some other
    // folder or none at all.
    struct Case
    {
        const char* what;
        bool settingElsewhere;
        bool trackBesideShow;
    };
    const Case cases[] = {
        { "track beside the show, setting elsewhere", true, true },
        { "track beside the show, no setting", false, true },
        { "track missing, setting elsewhere", true, false },
        { "track missing, no setting", false, false },
    };
    const auto elsewhere = folder.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    const auto track = folder.getChildFile ("soundtrack.wav");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (DemoShow::file().copyFileTo (showFile));
        if (c.trackBesideShow)
            ASSERT_TRUE (DemoShow::folder().getChildFile ("soundtrack.wav").copyFileTo (track));
        else
            ASSERT_TRUE (track.deleteFile());
        if (c.settingElsewhere)
            CSettings::getInstance()->setValue ("projectFolder", elsewhere.getFullPathName());
        else
            CSettings::getInstance()->removeValue ("projectFolder");

        open (showFile);
        auto sequence = CEngine::getInstance()->getSequence (1);
        ASSERT_NE (nullptr, sequence.get());
        EXPECT_EQ (c.trackBesideShow, sequence->hasSoundTrack()) << sequence->getSoundTrackError();
        if (c.trackBesideShow)
        {
            EXPECT_EQ (track, sequence->getAudioFile());
        }

        main->saveProjectFile (false, {});
        finishSaves();
        const auto saved = juce::JSON::parse (showFile.loadFileAsString())["sequences"]["1"]["audioFile"].toString();
        if (! c.trackBesideShow)
        {
            EXPECT_EQ (juce::String ("soundtrack.wav"), saved) << "a path that was not found was rewritten";
            continue;
        }
        // The saved path leads to the track again when the show is opened the same way.
        open (showFile);
        sequence = CEngine::getInstance()->getSequence (1);
        ASSERT_NE (nullptr, sequence.get());
        EXPECT_TRUE (sequence->hasSoundTrack()) << saved << ": " << sequence->getSoundTrackError();
        EXPECT_EQ (track, sequence->getAudioFile()) << saved;
    }
}

TEST_F (MainComponentTest, AutoSaveWritesOnlyTheCopyAndKeepsTheChangeFlag)
{
    open (showFile);
    auto* engine = CEngine::getInstance();
    const auto copy = main->getAutoSaveFile();
    copy.deleteFile();
    const auto before = showFile.loadFileAsString();
    engine->setChanged (true);
    main->autoSave();
    finishSaves();
    EXPECT_TRUE (copy.existsAsFile());
    EXPECT_TRUE (engine->isChanged());
    EXPECT_EQ (showFile.loadFileAsString(), before);

    CSettings::getInstance()->setValue ("autoSave", false);
    copy.deleteFile();
    main->autoSave();
    finishSaves();
    EXPECT_FALSE (copy.existsAsFile());
}

// A copy is written only while the show holds changes its file does not: a copy of an unchanged show (just
// opened, or saved since) would hold nothing more, and the next open would offer it all the same. A session
// that ends with nothing changed leaves no copy, asks nothing at Exit, and the next open asks nothing either.
TEST_F (MainComponentTest, TheAutoSaveWritesACopyOnlyWhileTheShowIsChanged)
{
    struct Case
    {
        const char* what;
        std::function<void (CMainComponent&)> before;
        bool written;
    };
    const Case cases[] = {
        { "just opened", [] (CMainComponent&) {}, false },
        { "changed", [] (CMainComponent&) { CEngine::getInstance()->setChanged (true); }, true },
        { "changed, then saved", [] (CMainComponent& m)
          {
              CEngine::getInstance()->setChanged (true);
              m.saveProjectFile (false, {});
          },
          false },
        { "saved, then changed again", [] (CMainComponent& m)
          {
              m.saveProjectFile (false, {});
              // A change the saved file does not hold: a copy holding nothing more is not offered.
              CEngine::getInstance()->setSpeed (CEngine::getInstance()->getSpeed() + 1.0f, false, nullptr);
              CEngine::getInstance()->setChanged (true);
          },
          true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (showFile.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5)));
        open (showFile);
        const auto copy = main->getAutoSaveFile();
        copy.deleteFile();
        c.before (*main);
        finishSaves();
        main->autoSave();
        finishSaves();
        EXPECT_EQ (c.written, copy.existsAsFile());

        // The session ends: Exit asks only about changes, and the next open offers only a copy that holds some.
        const int asked = saveQuestions;
        saveAnswer = CSaveQuestion::cancel;
        EXPECT_EQ (! c.written, main->askToSave());
        EXPECT_EQ (c.written ? asked + 1 : asked, saveQuestions);
        main = nullptr;
        questions.clear();
        confirmAnswer = false;
        open (showFile);
        EXPECT_EQ (c.written, questions.contains ("Auto Saved Project Found")) << questions.joinIntoString (", ");
        copy.deleteFile();
    }
}

TEST_F (MainComponentTest, NewerAutoSavedCopyIsOfferedAndLoadedAsChanged)
{
    open (showFile);
    auto* engine = CEngine::getInstance();
    engine->setSpeed (77.0f, false, nullptr);
    engine->setChanged (true);
    main->autoSave();
    finishSaves();
    const auto copy = main->getAutoSaveFile();
    ASSERT_TRUE (copy.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::minutes (1)));
    engine->setSpeed (60.0f, false, nullptr);

    confirmAnswer = true;
    open (showFile);
    TestHelpers::deliverPendingMessages();
    EXPECT_TRUE (questions.contains ("Auto Saved Project Found"));
    EXPECT_FLOAT_EQ (CEngine::getInstance()->getSpeed(), 77.0f);
    EXPECT_TRUE (CEngine::getInstance()->isChanged());
    EXPECT_EQ (main->getProjectFile(), showFile);
    copy.deleteFile();
}

TEST_F (MainComponentTest, SaveQuestionAnswersBeforeANewProject)
{
    open (showFile);
    auto* engine = CEngine::getInstance();
    const int fixtures = engine->getFixtures().size();

    // Cancel keeps the show.
    engine->setChanged (true);
    saveAnswer = CSaveQuestion::cancel;
    main->newProject();
    EXPECT_EQ (engine->getFixtures().size(), fixtures);
    EXPECT_EQ (main->getProjectFile(), showFile);

    // Yes writes the old show, taken before the new one replaced it.
    engine->setSpeed (144.0f, false, nullptr);
    saveAnswer = CSaveQuestion::yes;
    main->newProject();
    finishSaves();
    EXPECT_TRUE (engine->getFixtures().isEmpty());
    const auto saved = juce::JSON::parse (showFile.loadFileAsString());
    EXPECT_EQ ((int) saved["speed"], 144);
    EXPECT_EQ (saved["fixtures"].getDynamicObject()->getProperties().size(), fixtures);
    EXPECT_TRUE (engine->isChanged());
    EXPECT_EQ (main->getProjectFile(), juce::File());

    // No discards: the new show has no file, and the chooser cancelled means nothing is written.
    saveAnswer = CSaveQuestion::no;
    const int asked = saveQuestions;
    main->newProject();
    EXPECT_EQ (saveQuestions, asked + 1);
    EXPECT_TRUE (engine->isChanged());

    // Yes with the save dialog cancelled keeps the new, unsaved show: it is not dropped.
    saveAnswer = CSaveQuestion::yes;
    chosenFile = juce::File();
    engine->setSpeed (99.0f, false, nullptr);
    EXPECT_FALSE (main->askToSave());
    EXPECT_FLOAT_EQ (engine->getSpeed(), 99.0f);
}

// A fixtures-only export does not hold the whole show: the show stays bound to its own file. Export Project...
// is a save as.
TEST_F (MainComponentTest, FixturesOnlyExportWritesTheHeaderAndLeavesTheShowItsOwnFile)
{
    open (showFile);
    chosenFile = folder.getChildFile ("fixtures");
    main->perform (juce::ApplicationCommandTarget::InvocationInfo (CCommandTable::exportFixtures));
    finishSaves();
    const auto exported = folder.getChildFile ("fixtures.dmx");
    ASSERT_TRUE (exported.existsAsFile());
    const auto saved = juce::JSON::parse (exported.loadFileAsString());
    for (auto* key : { "cookie", "version", "window", "fullscreen", "audioGain", "fixtures", "workspace", "currentWorkspace" })
        EXPECT_TRUE (saved.hasProperty (key)) << key;
    EXPECT_FALSE (saved.hasProperty ("groups"));
    EXPECT_EQ (main->getProjectFile(), showFile);
    EXPECT_EQ (CSettings::getInstance()->getValue ("project"), showFile.getFullPathName());

    chosenFile = folder.getChildFile ("whole.dmx");
    main->perform (juce::ApplicationCommandTarget::InvocationInfo (CCommandTable::exportProject));
    finishSaves();
    EXPECT_TRUE (juce::JSON::parse (chosenFile.loadFileAsString()).hasProperty ("groups"));
    EXPECT_EQ (main->getProjectFile(), chosenFile);
}

TEST_F (MainComponentTest, ViewCommandsSelectTabsAndNeverReachSettingsByNumber)
{
    open (showFile);
    const int workspaces = main->getWorkspaceTabs().getNumTabs() - 1;
    auto run = [this] (int id) { main->perform (juce::ApplicationCommandTarget::InvocationInfo (id)); };
    run (CCommandTable::firstWorkspace + workspaces - 1);
    EXPECT_EQ (main->getWorkspaceTabs().getCurrentTabIndex(), workspaces - 1);
    run (CCommandTable::firstWorkspace + workspaces);
    EXPECT_EQ (main->getWorkspaceTabs().getCurrentTabIndex(), workspaces - 1);
    run (CCommandTable::settings);
    EXPECT_EQ (main->getWorkspaceTabs().getCurrentTabIndex(), workspaces);
    run (CCommandTable::firstControlView + 1);
    EXPECT_EQ (main->getControlTabs().getCurrentTabIndex(), 1);
    run (CCommandTable::firstControlView);
    EXPECT_EQ (main->getControlTabs().getCurrentTabIndex(), 0);
}

TEST_F (MainComponentTest, GoPressesTheMainExecuterAndPagingStopsAtTheEnds)
{
    open (showFile);
    auto* engine = CEngine::getInstance();
    auto list = engine->getMainExecuter()->getCueList();
    ASSERT_NE (list, nullptr);
    const int before = list->getCurrentCueIndex();
    main->perform (juce::ApplicationCommandTarget::InvocationInfo (CCommandTable::go));
    EXPECT_NE (list->getCurrentCueIndex(), before);
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([this] { return main->getHUDLabel().getText() == "Go"; }));

    main->perform (juce::ApplicationCommandTarget::InvocationInfo (CCommandTable::pageDown));
    EXPECT_EQ (main->getExecuterStrip().getCurrentPage(), 1);
    for (int i = 0; i < 25; ++i)
        main->perform (juce::ApplicationCommandTarget::InvocationInfo (CCommandTable::pageUp));
    EXPECT_EQ (main->getExecuterStrip().getCurrentPage(), 20);

    main->perform (juce::ApplicationCommandTarget::InvocationInfo (CCommandTable::blackOut));
    juce::ApplicationCommandInfo info (CCommandTable::blackOut);
    main->getCommandInfo (CCommandTable::blackOut, info);
    EXPECT_TRUE ((info.flags & juce::ApplicationCommandInfo::isTicked) != 0);
    main->perform (juce::ApplicationCommandTarget::InvocationInfo (CCommandTable::blackOut));
}

// A plain click on an executer's header gives its list to the main executer; the list the main executer
// played runs on, on no executer. Every road to All Off reaches it (the key, the menu item, the script
// call), also once the show has been saved and opened again.
TEST_F (MainComponentTest, AllOffReachesTheListTheMainExecuterGaveUp)
{
    struct Road
    {
        const char* name;
        std::function<void (CMainComponent&)> press;
    };
    const auto invoke = [] (juce::CommandID id)
    {
        return CMainMenu::getInstance()->getCommandManager()->invokeDirectly (id, false);
    };
    const Road roads[] = {
        { "Ctrl+K", [&] (CMainComponent&)
          {
              auto* keys = CMainMenu::getInstance()->getCommandManager()->getKeyMappings();
              ASSERT_TRUE (invoke (keys->findCommandForKeyPress (juce::KeyPress ('k', juce::ModifierKeys::commandModifier, 0))));
          } },
        { "Executer > All Off", [&] (CMainComponent&)
          {
              auto* menu = CMainMenu::getInstance();
              const int executerMenu = menu->getMenuBarNames().indexOf ("Executer");
              juce::CommandID id = 0;
              const auto items = menu->getMenuForIndex (executerMenu, "Executer");
              for (juce::PopupMenu::MenuItemIterator it (items); it.next();)
                  if (it.getItem().text == "All Off")
                      id = it.getItem().itemID;
              ASSERT_NE (0, id);
              ASSERT_TRUE (invoke (id));
          } },
        { "dmx.turnOffAllExecuters", [] (CMainComponent&)
          { ASSERT_TRUE (CScriptEngine::getInstance()->execute ("dmx.turnOffAllExecuters();")); } },
    };

    // The menu bar and key map of the window, on the main component; gone with the test, whatever its end.
    struct MenuGoesLast
    {
        ~MenuGoesLast()
        {
            CMainMenu::deleteInstance();
            CScriptEngine::deleteInstance();
        }
    } menuGoesLast;
    const auto attachMenu = [this]
    {
        CMainMenu::deleteInstance();
        CMainMenu::getInstance()->registerAllCommandsForTarget (main.get());
        CMainMenu::getInstance()->getCommandManager()->setFirstCommandTarget (main.get());
    };

    for (const bool reopened : { false, true })
    {
        for (const auto& road : roads)
        {
            SCOPED_TRACE (juce::String (road.name) + (reopened ? " after save and reopen" : ""));
            ASSERT_TRUE (DemoShow::file().copyFileTo (showFile));
            open (showFile);
            attachMenu();
            auto* engine = CEngine::getInstance();
            auto played = engine->getCueList (DemoShow::mainList);
            auto handed = engine->getCueList (DemoShow::chaseList);

            main->perform (juce::ApplicationCommandTarget::InvocationInfo (CCommandTable::go));
            ASSERT_TRUE (played->isRunning());
            auto* header = ViewTestKit::findChildOfType<CExecuterHeader> (main->getExecuterStrip(), [] (CExecuterHeader& h)
                                                                          { return h.getExecuterID() == (1 << 16 | 1); });
            ASSERT_NE (nullptr, header);
            header->mouseUp (ViewTestKit::mouseEvent (*header, { 10.0f, 10.0f }, {}));
            ASSERT_EQ (DemoShow::chaseList, engine->getMainExecuter()->getCueListID());
            handed->go();

            if (reopened)
            {
                main->perform (juce::ApplicationCommandTarget::InvocationInfo (CCommandTable::saveProject));
                finishSaves();
                open (showFile);
                attachMenu();
                engine = CEngine::getInstance();
                played = engine->getCueList (DemoShow::mainList);
                handed = engine->getCueList (DemoShow::chaseList);
                ASSERT_TRUE (played->isRunning()) << "the list on no executer was saved running";
                ASSERT_EQ (DemoShow::chaseList, engine->getMainExecuter()->getCueListID());
            }

            road.press (*main);
            EXPECT_FALSE (played->isRunning()) << "the list on no executer is switched off";
            // The handed list also stays on executer 1.1, whose Off switched it off too.
            EXPECT_FALSE (handed->isRunning());
            EXPECT_EQ (DemoShow::chaseList, engine->getMainExecuter()->getCueListID());
        }
    }
}

TEST_F (MainComponentTest, PaintsThePanelColourAndTheStatusLine)
{
    open (showFile);
    CEngine::getInstance()->toggleBlackout();
    TestHelpers::deliverPendingMessages();
    const auto image = ViewTestKit::paint (*main, 1000, 700);
    EXPECT_GT (ViewTestKit::countPixels (image, { 800, 670, 200, 30 }, getAccentColour(), 40), 10);
    CEngine::getInstance()->toggleBlackout();
}
} // namespace

namespace
{
// A stop request (SIGTERM, SIGINT) cannot be asked: a changed show goes to its auto-saved copy, an
// unchanged one writes nothing, and the project file itself is left alone.
TEST_F (MainComponentTest, UnattendedQuitKeepsAChangedShowInItsAutoSavedCopy)
{
    open (showFile);
    auto* engine = CEngine::getInstance();
    const auto copy = main->getAutoSaveFile();
    copy.deleteFile();
    const auto before = showFile.loadFileAsString();

    main->getSessionEnd().keepAtStopRequest();
    EXPECT_FALSE (copy.existsAsFile());

    engine->setSpeed (111.0f, false, nullptr);
    engine->setChanged (true);
    main->getSessionEnd().keepAtStopRequest();
    ASSERT_TRUE (copy.existsAsFile());
    EXPECT_EQ ((int) juce::JSON::parse (copy.loadFileAsString())["speed"], 111);
    EXPECT_EQ (showFile.loadFileAsString(), before);
    copy.deleteFile();
}
} // namespace

namespace
{
// Copies of one show share its id. Each file is offered only the auto-saved copy made for it, and the offer
// says which show it is and when the file and the copy were written.
TEST_F (MainComponentTest, EachFileIsOfferedOnlyItsOwnAutoSavedCopy)
{
    const juce::String id ("5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a");
    const auto a = writeShowWithID (folder.getChildFile ("A.dmx"), id);
    const auto b = writeShowWithID (folder.getChildFile ("B.dmx"), id);
    auto* engine = CEngine::getInstance();

    open (b);
    engine->setSpeed (111.0f, false, nullptr);
    engine->setChanged (true);
    main->getSessionEnd().keepAtStopRequest();
    const auto copyOfB = main->getAutoSaveFile();
    ASSERT_TRUE (copyOfB.existsAsFile());

    confirmAnswer = true;
    ASSERT_TRUE (a.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
    open (a);
    EXPECT_TRUE (questions.isEmpty()) << questionTexts.joinIntoString ("\n");
    EXPECT_NE (engine->getSpeed(), 111.0f);
    EXPECT_EQ (engine->getProjectUniqueID(), id);

    engine->setSpeed (77.0f, false, nullptr);
    engine->setChanged (true);
    main->autoSave();
    finishSaves();
    const auto copyOfA = main->getAutoSaveFile();
    EXPECT_NE (copyOfA, copyOfB);
    ASSERT_TRUE (copyOfA.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::minutes (1)));
    open (a);
    ASSERT_EQ (questions, juce::StringArray ({ "Auto Saved Project Found" }));
    const auto when = [] (const juce::File& f) { return f.getLastModificationTime().toString (true, true, true, false); };
    EXPECT_EQ (questionTexts[0], "Show \"A\"\n" + a.getFullPathName() + "\nFile written " + when (a)
                                     + ".\nAuto-saved copy:\nLast modified " + when (copyOfA) + ".\nDo you want to load that instead?");
    EXPECT_FLOAT_EQ (engine->getSpeed(), 77.0f);
    EXPECT_TRUE (copyOfB.existsAsFile());
}

// A show whose file holds no id (the default show that the first start writes from the template, a file made
// by hand or by another program) has the same id, and so the same auto-saved copy, at every open of the
// unchanged file: the copy a stop request kept is offered at the next open, started without a file or with it.
// The file is not written for it; a save writes that id into it, and the copy keeps its name. A new show has a
// new id of its own each time.
TEST_F (MainComponentTest, AShowWhoseFileHoldsNoIDIsOfferedItsAutoSavedCopy)
{
    struct Case
    {
        const char* what;
        // The file, written as the case says; none for the default show, which the first start writes.
        std::function<juce::File()> write;
    };
    const auto demoWith = [this] (const std::function<void (juce::DynamicObject&)>& change)
    {
        auto project = DemoShow::parse();
        change (*project.getDynamicObject());
        const auto file = folder.getChildFile ("hand-made.dmx");
        EXPECT_TRUE (file.replaceWithText (juce::JSON::toString (project)));
        return file;
    };
    const Case cases[] = {
        { "the default show of the first start", [] { return juce::File(); } },
        { "a file made by hand without an id", [&] { return demoWith ([] (auto& p) { p.removeProperty ("projectUniqueID"); }); } },
        { "an empty id", [&] { return demoWith ([] (auto& p) { p.setProperty ("projectUniqueID", ""); }); } },
        { "an id that is not text", [&] { return demoWith ([] (auto& p) { p.setProperty ("projectUniqueID", 42); }); } },
    };
    auto* engine = CEngine::getInstance();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CSettings::getInstance()->removeValue ("project");
        CProjectFile::getDefaultProjectFile().deleteFile();
        const auto named = c.write();
        open (named);
        const auto file = main->getProjectFile();
        ASSERT_TRUE (file.existsAsFile());
        const auto bytes = file.loadFileAsString();
        const auto id = engine->getProjectUniqueID();
        const auto copy = main->getAutoSaveFile();
        ASSERT_NE (copy, juce::File());
        copy.deleteFile();

        // Every open of the unchanged file: the same id and copy, without and with the file named.
        for (const auto& again : { juce::File(), file })
        {
            open (again);
            EXPECT_EQ (file, main->getProjectFile());
            EXPECT_EQ (id, engine->getProjectUniqueID());
            EXPECT_EQ (copy, main->getAutoSaveFile());
        }

        // Changed and left by a stop request; the next start offers the copy, also started without a file.
        for (const auto& again : { juce::File(), file })
        {
            questions.clear();
            EXPECT_EQ (copy, leaveChangesInCopy (file, 131.0f));
            ASSERT_TRUE (copy.existsAsFile());
            confirmAnswer = true;
            open (again);
            EXPECT_EQ (juce::StringArray ({ "Auto Saved Project Found" }), questions);
            EXPECT_FLOAT_EQ (131.0f, engine->getSpeed());
            EXPECT_EQ (id, engine->getProjectUniqueID());
            EXPECT_EQ (bytes, file.loadFileAsString()) << "the file was written";
            confirmAnswer = false;
            copy.deleteFile();
        }

        // Saved: the file holds the id the show had, and the copy keeps its name; nothing is offered then.
        open (file);
        engine->setSpeed (132.0f, false, nullptr);
        engine->setChanged (true);
        main->saveProject (file, false, {});
        finishSaves();
        EXPECT_EQ (id, juce::JSON::parse (file.loadFileAsString())["projectUniqueID"].toString());
        EXPECT_EQ (copy, main->getAutoSaveFile());
        questions.clear();
        open (file);
        EXPECT_TRUE (questions.isEmpty()) << questionTexts.joinIntoString ("\n");
        EXPECT_EQ (id, engine->getProjectUniqueID());
        close();
        file.deleteFile();
    }

    // A new show has no file, and a new id of its own each time.
    open (showFile);
    saveAnswer = CSaveQuestion::no;
    juce::StringArray newIDs;
    for (int i = 0; i < 2; ++i)
    {
        main->newProject();
        newIDs.add (engine->getProjectUniqueID());
        EXPECT_EQ ('4', newIDs[i][12]) << newIDs[i];
    }
    EXPECT_NE (newIDs[0], newIDs[1]);
}

// A file's id is outside text: whatever it says, the auto-saved copy (on a stop request and on the timer)
// goes into the backup folder and nothing outside it is written. The id itself is kept as it was.
TEST_F (MainComponentTest, AFileCannotPlaceItsAutoSavedCopyOutsideTheBackupFolder)
{
    const auto victim = folder.getChildFile ("victim.dmx");
    const auto victimPath = victim.getFullPathName().dropLastCharacters (4);
    for (const auto& id : { juce::String::repeatedString ("../", 16) + victimPath.substring (1), victimPath })
    {
        ASSERT_TRUE (victim.replaceWithText ("weeks of work"));
        writeShowWithID (showFile, id);
        open (showFile);
        auto* engine = CEngine::getInstance();
        engine->setSpeed (121.0f, false, nullptr);
        engine->setChanged (true);
        main->getSessionEnd().keepAtStopRequest();
        main->autoSave();
        finishSaves();

        EXPECT_EQ (victim.loadFileAsString(), juce::String ("weeks of work")) << id;
        const auto copy = main->getAutoSaveFile();
        EXPECT_EQ (copy.getParentDirectory(), CSettings::getInstance()->getBackupFolder());
        ASSERT_TRUE (copy.existsAsFile()) << id;
        EXPECT_EQ (juce::JSON::parse (copy.loadFileAsString())["projectUniqueID"].toString(), id);
        copy.deleteFile();

        main->saveProject (showFile, false, {});
        finishSaves();
        EXPECT_EQ (juce::JSON::parse (showFile.loadFileAsString())["projectUniqueID"].toString(), id);
        EXPECT_EQ (victim.loadFileAsString(), juce::String ("weeks of work")) << id;
    }
}

// No to the save question declines what the auto-saved copy holds: it is removed, and the next open offers
// nothing.
TEST_F (MainComponentTest, NoToTheSaveQuestionRemovesTheAutoSavedCopy)
{
    open (showFile);
    auto* engine = CEngine::getInstance();
    engine->setSpeed (88.0f, false, nullptr);
    engine->setChanged (true);
    main->autoSave();
    finishSaves();
    const auto copy = main->getAutoSaveFile();
    ASSERT_TRUE (copy.existsAsFile()) << "no auto-saved copy to remove";
    saveAnswer = CSaveQuestion::no;
    EXPECT_TRUE (main->askToSave());
    EXPECT_FALSE (copy.existsAsFile());

    confirmAnswer = true;
    open (showFile);
    EXPECT_TRUE (questions.isEmpty());
    EXPECT_NE (engine->getSpeed(), 88.0f);
}

// Yes to the save question when the save fails: the quit, new show or open that asked does not go on. The
// show stays as it was, changed, the reason is said with a way out, and the operator can then save it
// elsewhere or leave it unsaved. (The folder chosen for the file is a regular file: no user, root included,
// can write there.)
TEST_F (MainComponentTest, AFailedSaveStopsTheQuitNewOrOpenThatAskedForIt)
{
    const auto other = writeShowWithID (folder.getChildFile ("other.dmx"), "6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b");
    const auto plainFile = folder.getChildFile ("plain");
    ASSERT_TRUE (plainFile.replaceWithText ("not a folder"));
    const auto unwritable = plainFile.getChildFile ("show.dmx");

    struct Case
    {
        const char* what;
        std::function<bool (CMainComponent&)> ask; // true when what asked went on
    };
    const Case cases[] = {
        { "quit", [] (CMainComponent& m) { return m.askToSave(); } },
        { "new", [] (CMainComponent& m) { m.newProject(); return m.getProjectFile() == juce::File(); } },
        { "open", [&other] (CMainComponent& m) { m.openProjectFile (other); return m.getProjectFile() == other; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        open (showFile);
        auto* engine = CEngine::getInstance();
        const int fixtures = engine->getFixtures().size();
        // A show without a file of its own (as after New): Yes asks where to save it.
        main->forgetProjectFile();
        engine->setSpeed (123.0f, false, nullptr);
        engine->setChanged (true);
        notices.clear();
        saveAnswer = CSaveQuestion::yes;
        chosenFile = unwritable;

        EXPECT_FALSE (c.ask (*main));
        EXPECT_EQ (engine->getFixtures().size(), fixtures);
        EXPECT_FLOAT_EQ (engine->getSpeed(), 123.0f);
        EXPECT_TRUE (engine->isChanged());
        ASSERT_EQ (notices.size(), 1);
        EXPECT_TRUE (notices[0].startsWith ("Project not saved: ")) << notices[0];
        EXPECT_TRUE (notices[0].contains ("Export Project...")) << notices[0];

        // Another file chosen at the next try: saved, and what asked goes on.
        chosenFile = folder.getChildFile (juce::String ("saved-") + c.what + ".dmx");
        main->forgetProjectFile();
        EXPECT_TRUE (c.ask (*main));
        finishSaves();
        EXPECT_EQ ((int) juce::JSON::parse (chosenFile.loadFileAsString())["speed"], 123);
        EXPECT_EQ (notices.size(), 1);
    }

    // Or No: the show is left unsaved.
    open (showFile);
    CEngine::getInstance()->setChanged (true);
    main->forgetProjectFile();
    saveAnswer = CSaveQuestion::yes;
    chosenFile = unwritable;
    EXPECT_FALSE (main->askToSave());
    saveAnswer = CSaveQuestion::no;
    EXPECT_TRUE (main->askToSave());
}

// Save, then at once a quit (or new show, or open) while the text is still being written: the quit waits
// for the save and honours its result. A save that fails leaves the show changed, so the question comes;
// one that succeeds lets the quit go on without a question.
TEST_F (MainComponentTest, AQuitWaitsForASaveStillBeingWrittenAndHonoursItsResult)
{
    const auto blocked = folder.getChildFile ("blocked.dmx");
    ASSERT_TRUE (blocked.createDirectory());
    struct Case
    {
        const char* what;
        juce::File target;
        bool quits;
    };
    const Case cases[] = {
        { "failed save", blocked, false },
        { "good save", showFile, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        open (showFile);
        auto* engine = CEngine::getInstance();
        engine->setSpeed (131.0f, false, nullptr);
        engine->setChanged (true);
        notices.clear();
        const int asked = saveQuestions;
        saveAnswer = CSaveQuestion::cancel;

        main->saveProject (c.target, false, "Project Saved");
        EXPECT_EQ (c.quits, main->askToSave());
        EXPECT_EQ (c.quits ? asked : asked + 1, saveQuestions);
        EXPECT_EQ (c.quits ? 0 : 1, notices.size()) << notices.joinIntoString ("\n");
        EXPECT_EQ (! c.quits, engine->isChanged());
    }
    EXPECT_EQ ((int) juce::JSON::parse (showFile.loadFileAsString())["speed"], 131);
}

// A stop request while a save is still being written: when that save fails, the changes go to the
// auto-saved copy.
TEST_F (MainComponentTest, UnattendedQuitAfterAFailedSaveStillBeingWrittenKeepsTheChangesInTheCopy)
{
    open (showFile);
    auto* engine = CEngine::getInstance();
    const auto copy = main->getAutoSaveFile();
    copy.deleteFile();
    const auto blocked = folder.getChildFile ("blocked.dmx");
    ASSERT_TRUE (blocked.createDirectory());
    engine->setSpeed (117.0f, false, nullptr);
    engine->setChanged (true);
    main->saveProject (blocked, false, {});
    main->getSessionEnd().keepAtStopRequest();
    ASSERT_TRUE (copy.existsAsFile());
    EXPECT_EQ ((int) juce::JSON::parse (copy.loadFileAsString())["speed"], 117);
    copy.deleteFile();
}

// A show moved or renamed after its auto-saved copy was made: opened at its new place, the copy is offered
// when it is newer, and the question names the file it was made for; accepted, it is loaded and stays the copy
// of the file it was made for. One older than the file is not offered, and stays. Copies of other files of the show are
// left alone (EachFileIsOfferedOnlyItsOwnAutoSavedCopy), and so are copies of other shows and those whose
// head does not say the file they were made for.
TEST_F (MainComponentTest, TheAutoSavedCopyOfAMovedShowIsOfferedAndKept)
{
    const juce::String id ("7c7c7c7c7c7c7c7c7c7c7c7c7c7c7c7c");
    const auto before = writeShowWithID (folder.getChildFile ("before.dmx"), id);
    auto* engine = CEngine::getInstance();
    open (before);
    engine->setSpeed (97.0f, false, nullptr);
    engine->setChanged (true);
    main->getSessionEnd().keepAtStopRequest();
    const auto copyOfBefore = main->getAutoSaveFile();
    ASSERT_TRUE (copyOfBefore.existsAsFile());
    // The open reads only the head of each copy: this one reaches past it.
    ASSERT_GT (copyOfBefore.getSize(), CProjectHead::maxBytes);

    // Beside it, newer copies made for the same file that has gone, which are not this show's copies as far
    // as their heads say: all left alone, and none is offered. A FIFO among them does not hold up the open.
    const auto copyText = copyOfBefore.loadFileAsString();
    const auto madeForBefore = "\"autoSavedFrom\": " + juce::JSON::toString (before.getFullPathName());
    ASSERT_TRUE (copyText.contains (madeForBefore)) << copyText.substring (0, 300);
    struct Stranger
    {
        const char* name;
        juce::String text;
    };
    const Stranger strangers[] = {
        { "other-show.dmx", copyText.replace (id, "8d8d8d8d8d8d8d8d8d8d8d8d8d8d8d8d") },
        { "not-made-for-a-file.dmx", copyText.replace (madeForBefore, "\"madeFor\": \"\"") },
        { "made-for-inside-an-object.dmx",
          copyText.replace (madeForBefore, "\"madeFor\": \"\"").replace ("\"settings\": {", "\"settings\": {" + madeForBefore + ",") },
        { "newer-version.dmx", copyText.replace ("\"version\": " + juce::String (CProjectHeader::currentVersion), "\"version\": 999999999") },
    };
    const auto backup = copyOfBefore.getParentDirectory();
    for (const auto& stranger : strangers)
    {
        ASSERT_NE (stranger.text, copyText) << stranger.name;
        const auto file = backup.getChildFile (stranger.name);
        ASSERT_TRUE (file.replaceWithText (stranger.text));
        ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::minutes (1)));
    }
    const auto fifo = backup.getChildFile ("fifo.dmx");
    ASSERT_EQ (0, ::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600));

    const auto moved = folder.getChildFile ("moved").getChildFile ("after.dmx");
    ASSERT_TRUE (moved.getParentDirectory().createDirectory());
    ASSERT_TRUE (before.moveFileTo (moved));
    ASSERT_TRUE (moved.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
    confirmAnswer = true;
    open (moved);
    ASSERT_EQ (questions, juce::StringArray ({ "Auto Saved Project Found" }));
    EXPECT_TRUE (questionTexts[0].contains ("made for\n" + before.getFullPathName() + ":")) << questionTexts[0];
    EXPECT_FLOAT_EQ (engine->getSpeed(), 97.0f);
    EXPECT_TRUE (engine->isChanged());
    EXPECT_EQ (copyText, copyOfBefore.loadFileAsString());
    EXPECT_FALSE (main->getAutoSaveFile().existsAsFile());

    // Renamed again, and written since the copy was made: the copy is not offered, and it stays.
    const auto renamed = moved.getSiblingFile ("renamed.dmx");
    ASSERT_TRUE (moved.moveFileTo (renamed));
    ASSERT_TRUE (renamed.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::minutes (1)));
    questions.clear();
    open (renamed);
    EXPECT_TRUE (questions.isEmpty()) << questionTexts.joinIntoString ("\n");
    EXPECT_EQ (copyText, copyOfBefore.loadFileAsString());
    EXPECT_FALSE (main->getAutoSaveFile().existsAsFile());
    copyOfBefore.deleteFile();

    for (const auto& stranger : strangers)
    {
        const auto file = backup.getChildFile (stranger.name);
        EXPECT_EQ (file.loadFileAsString(), stranger.text) << stranger.name;
        file.deleteFile();
    }
    EXPECT_TRUE (fifo.exists());
    fifo.deleteFile();
}

// The auto-saved copy of a show on a stick that is not plugged in (a share not mounted) holds the only record
// of its unsaved edits: opening another copy of the same show (same id) meanwhile leaves it alone, and the
// show on the stick offers it once the stick is back.
TEST_F (MainComponentTest, TheCrashCopyOfAShowOnADiskNotMountedSurvivesOpeningAnotherCopyOfTheShow)
{
    const juce::String id ("5e5e5e5e5e5e5e5e5e5e5e5e5e5e5e5e");
    const auto stick = folder.getChildFile ("media").getChildFile ("stick");
    const auto onStick = writeShowWithID (stick.getChildFile ("show.dmx"), id);
    const auto onDisk = writeShowWithID (folder.getChildFile ("home").getChildFile ("show.dmx"), id);

    // Edits to the show on the stick, left unsaved by a stop request: they are in its auto-saved copy only.
    const auto copyOfStick = leaveChangesInCopy (onStick, 123.0f);
    ASSERT_TRUE (copyOfStick.existsAsFile());

    // The stick is not mounted; the operator opens the copy of the show on the disk, saved since.
    const auto unmounted = folder.getChildFile ("stick-not-mounted");
    ASSERT_TRUE (stick.moveFileTo (unmounted));
    ASSERT_TRUE (onDisk.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::minutes (1)));
    open (onDisk);
    main = nullptr;
    EXPECT_TRUE (questions.isEmpty()) << questions.joinIntoString (", ");
    EXPECT_TRUE (copyOfStick.existsAsFile()) << "the auto-saved copy of the show on the stick was deleted";

    // The stick is back: its show offers its unsaved edits.
    ASSERT_TRUE (unmounted.moveFileTo (stick));
    open (onStick);
    EXPECT_TRUE (questions.contains ("Auto Saved Project Found")) << "the unsaved edits of the show on the stick are lost";
    copyOfStick.deleteFile();
}

// A show moved by a copy that does not keep file times (cp -r, an unzip): the moved file is newer than the
// auto-saved copy, which is then not offered, but it stays.
TEST_F (MainComponentTest, TheCopyOfAShowMovedWithoutItsFileTimesStays)
{
    const juce::String id ("4444aaaa4444aaaa4444aaaa4444aaaa");
    const auto x = writeShowWithID (folder.getChildFile ("x").getChildFile ("show.dmx"), id);
    ASSERT_TRUE (x.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
    const auto copy = leaveChangesInCopy (x, 97.0f);
    ASSERT_TRUE (copy.existsAsFile());
    const auto copyText = copy.loadFileAsString();

    const auto y = folder.getChildFile ("y").getChildFile ("show.dmx");
    ASSERT_TRUE (y.getParentDirectory().createDirectory());
    ASSERT_TRUE (x.copyFileTo (y));
    ASSERT_TRUE (y.setLastModificationTime (copy.getLastModificationTime() + juce::RelativeTime::seconds (2)));
    ASSERT_TRUE (x.getParentDirectory().deleteRecursively());

    confirmAnswer = true;
    open (y);
    main = nullptr;
    EXPECT_TRUE (questions.isEmpty()) << questionTexts.joinIntoString ("\n");
    EXPECT_EQ (copyText, copy.loadFileAsString()) << "the auto-saved copy was deleted without being offered";
    copy.deleteFile();
}

// Shows that share an id (a file-manager copy, shows begun from one template): one show's auto-saved copy is
// never removed by opening the other, nor by No to the other's save question. Opened under its new name,
// the renamed show is offered its copy, and No keeps it.
TEST_F (MainComponentTest, OpeningAShowThatSharesItsIdLeavesTheOtherShowsCopyAlone)
{
    const juce::String id ("5151515151515151515151515151aaaa");
    const auto a = writeShowWithID (folder.getChildFile ("s").getChildFile ("a.dmx"), id);
    const auto b = writeShowWithID (folder.getChildFile ("s").getChildFile ("b.dmx"), id);
    for (const auto& show : { a, b })
        ASSERT_TRUE (show.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (2)));
    const auto copyOfA = leaveChangesInCopy (a, 101.0f);
    ASSERT_TRUE (copyOfA.existsAsFile());
    const auto copyText = copyOfA.loadFileAsString();

    const auto renamed = a.getSiblingFile ("a-renamed.dmx");
    ASSERT_TRUE (a.moveFileTo (renamed));
    // B written since A's copy was made: a time set here is a whole second, so one second on.
    ASSERT_TRUE (b.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (1)));
    open (b);
    EXPECT_TRUE (questions.isEmpty()) << questionTexts.joinIntoString ("\n");
    EXPECT_EQ (copyText, copyOfA.loadFileAsString()) << "opening B deleted A's auto-saved copy";

    // B's own copy, and Exit > No: only B's copy goes.
    CEngine::getInstance()->setChanged (true);
    main->autoSave();
    finishSaves();
    const auto copyOfB = main->getAutoSaveFile();
    ASSERT_TRUE (copyOfB.existsAsFile());
    quitWithoutSaving();
    EXPECT_FALSE (copyOfB.existsAsFile());
    EXPECT_EQ (copyText, copyOfA.loadFileAsString()) << "No to B's save question deleted A's auto-saved copy";

    confirmAnswer = false;
    open (renamed);
    ASSERT_EQ (questions, juce::StringArray ({ "Auto Saved Project Found" }));
    EXPECT_TRUE (questionTexts[0].contains ("made for\n" + a.getFullPathName() + ":")) << questionTexts[0];
    EXPECT_NE (CEngine::getInstance()->getSpeed(), 101.0f);
    quitWithoutSaving();
    EXPECT_EQ (copyText, copyOfA.loadFileAsString()) << "No to the offer or to the save question deleted A's copy";
    copyOfA.deleteFile();
}

// Two shows that share an id, both left with changes in their copies, then their folder renamed: each file
// is offered the copy made for the file of its own name, not the newest. No keeps both copies where they
// are, also after Exit > No; Yes loads the copy, which stays where it is, also after Exit > No.
TEST_F (MainComponentTest, AMovedShowIsOfferedTheCopyMadeForItsOwnNameAndNoKeepsEveryCopy)
{
    const juce::String id ("5353535353535353535353535353aaaa");
    const auto tour = folder.getChildFile ("tour");
    const auto show = writeShowWithID (tour.getChildFile ("show.dmx"), id);
    const auto showCopy = writeShowWithID (tour.getChildFile ("show-copy.dmx"), id);
    for (const auto& file : { show, showCopy })
        ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (2)));
    const auto copyOfShow = leaveChangesInCopy (show, 103.0f);
    const auto copyOfShowCopy = leaveChangesInCopy (showCopy, 107.0f);
    ASSERT_TRUE (copyOfShow.existsAsFile());
    ASSERT_TRUE (copyOfShowCopy.existsAsFile());
    ASSERT_NE (copyOfShow, copyOfShowCopy);
    ASSERT_TRUE (copyOfShowCopy.setLastModificationTime (copyOfShow.getLastModificationTime() + juce::RelativeTime::minutes (1)));
    const auto showText = copyOfShow.loadFileAsString();
    const auto showCopyText = copyOfShowCopy.loadFileAsString();

    const auto moved = folder.getChildFile ("tour-2027");
    ASSERT_TRUE (tour.moveFileTo (moved));
    const auto movedShow = moved.getChildFile ("show.dmx");
    auto* engine = CEngine::getInstance();

    confirmAnswer = false;
    open (movedShow);
    ASSERT_EQ (questions, juce::StringArray ({ "Auto Saved Project Found" }));
    EXPECT_TRUE (questionTexts[0].contains ("made for\n" + show.getFullPathName() + ":")) << questionTexts[0];
    EXPECT_NE (engine->getSpeed(), 103.0f);
    quitWithoutSaving();
    EXPECT_EQ (showText, copyOfShow.loadFileAsString());
    EXPECT_EQ (showCopyText, copyOfShowCopy.loadFileAsString());

    confirmAnswer = true;
    open (movedShow);
    EXPECT_EQ (questions.size(), 2);
    EXPECT_FLOAT_EQ (engine->getSpeed(), 103.0f);
    EXPECT_TRUE (engine->isChanged());
    const auto ownCopy = main->getAutoSaveFile();
    EXPECT_NE (ownCopy, copyOfShow);
    EXPECT_FALSE (ownCopy.existsAsFile());
    quitWithoutSaving();
    EXPECT_EQ (showText, copyOfShow.loadFileAsString());
    EXPECT_EQ (showCopyText, copyOfShowCopy.loadFileAsString());

    open (moved.getChildFile ("show-copy.dmx"));
    EXPECT_EQ (questions.size(), 3);
    EXPECT_TRUE (questionTexts[2].contains ("made for\n" + showCopy.getFullPathName() + ":")) << questionTexts[2];
    EXPECT_FLOAT_EQ (engine->getSpeed(), 107.0f);
    EXPECT_EQ (showText, copyOfShow.loadFileAsString());
    main = nullptr;
    for (const auto& copy : CSettings::getInstance()->getBackupFolder().findChildFiles (juce::File::findFiles, false, "*.dmx"))
        copy.deleteFile();
}

// A file named on the command line that is not there is said, and so is the last project when a start without
// a file cannot reopen it (moved, deleted, replaced by a folder); the console opens what it would without them.
TEST_F (MainComponentTest, AMissingFileToOpenAtStartIsSaid)
{
    const auto missing = folder.getChildFile ("missing.dmx");
    const auto last = folder.getChildFile ("last.dmx");
    const auto saidMissing = "Unable to load this project.\nThe file does not exist: " + missing.getFullPathName();
    const auto saidLast = "The last project \"" + last.getFullPathName() + "\" was not found.";
    struct Case
    {
        const char* name;
        std::function<void()> makeLast;   // null: no last project in the settings
        bool named;                       // missing.dmx named on the command line
        bool lastOpens;
        juce::StringArray said;
    };
    const auto moved = [&] { ASSERT_TRUE (showFile.copyFileTo (last)); ASSERT_TRUE (last.moveFileTo (folder.getChildFile ("moved.dmx"))); };
    const auto deleted = [&] { ASSERT_TRUE (showFile.copyFileTo (last)); ASSERT_TRUE (last.deleteFile()); };
    const auto aFolder = [&] { ASSERT_TRUE (last.createDirectory()); };
    const auto there = [&] { ASSERT_TRUE (showFile.copyFileTo (last)); };
    const Case cases[] = {
        { "a missing file named", nullptr, true, false, { saidMissing } },
        { "the last project moved", moved, false, false, { saidLast } },
        { "the last project deleted", deleted, false, false, { saidLast } },
        { "the last project replaced by a folder", aFolder, false, false, { saidLast } },
        { "a missing file named, the last project gone", deleted, true, false, { saidMissing, saidLast } },
        { "a missing file named, the last project there", there, true, true, { saidMissing } },
        { "the last project there", there, false, true, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        main = nullptr;
        last.deleteRecursively();
        folder.getChildFile ("moved.dmx").deleteFile();
        CSettings::getInstance()->removeValue ("project");
        if (c.makeLast)
        {
            c.makeLast();
            CSettings::getInstance()->setValue ("project", last.getFullPathName());
        }
        notices.clear();

        open (c.named ? missing : juce::File());
        EXPECT_EQ (c.said, notices);
        EXPECT_EQ (main->getProjectFile(), c.lastOpens ? last : CProjectFile::getDefaultProjectFile());
        // What was not found stays as it was: nothing is made in its place.
        EXPECT_FALSE (missing.exists());
        EXPECT_EQ (juce::String (c.name).endsWith ("replaced by a folder"), last.isDirectory());
        EXPECT_EQ (c.lastOpens, last.existsAsFile());
    }
    CSettings::getInstance()->removeValue ("project");
}

// At start, what the console says of a file it could not open, or of text after the end of the show, comes after
// the offer of an auto-saved copy has been answered, never over it: a notice shown before the offer would stay
// up beside it, and its OK would do nothing until the offer under it was answered.
TEST_F (MainComponentTest, TheNoticesOfTheStartComeAfterTheOfferOfACopy)
{
    const auto missing = folder.getChildFile ("missing.dmx");
    const auto withText = folder.getChildFile ("with text.dmx");
    ASSERT_TRUE (withText.replaceWithText (DemoShow::file().loadFileAsString() + "\ntext after the end"));
    struct Case
    {
        const char* name;
        juce::File named;      // on the command line
        juce::File last;       // the setting "project"
        juce::File offeredFor; // the file whose copy is offered
        juce::String said;     // the start of the notice
    };
    const Case cases[] = {
        { "the last project not found, the default project's copy offered", {}, missing,
          CProjectFile::getDefaultProjectFile(), "The last project \"" + missing.getFullPathName() + "\" was not found." },
        { "a missing file named, the last project's copy offered", missing, showFile, showFile,
          "Unable to load this project.\nThe file does not exist: " + missing.getFullPathName() },
        { "text after the end of the show, its copy offered", withText, {}, withText, "The text after the end of the show in" },
    };
    // Held by the handlers: they hear the leaving of each case's copy too, and whatever comes after the test.
    const auto heard = std::make_shared<juce::StringArray>();
    auto& said = *heard;
    CNotice::setHandler ([heard] (CNotice::Kind, const juce::String&, const juce::String& message) { heard->add ("notice: " + message); });
    CConfirmation::setHandler ([heard] (const juce::String& title, const juce::String&)
    {
        heard->add ("question: " + title);
        return false;
    });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A default project saved once, with an id of its own.
        if (c.offeredFor == CProjectFile::getDefaultProjectFile())
            writeShowWithID (c.offeredFor, "5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a");
        leaveChangesInCopy (c.offeredFor, 77.0f);
        if (c.last != juce::File())
            CSettings::getInstance()->setValue ("project", c.last.getFullPathName());
        else
            CSettings::getInstance()->removeValue ("project");
        said.clear();

        open (c.named);

        EXPECT_EQ (juce::StringArray ("question: Auto Saved Project Found", "notice: " + c.said),
                   juce::StringArray (said[0], said[1].substring (0, 8 + c.said.length())))
            << "no notice is up while the offer is:\n" << said.joinIntoString ("\n");
        EXPECT_EQ (2, said.size()) << said.joinIntoString ("\n");
        EXPECT_EQ (c.offeredFor, main->getProjectFile());
        main = nullptr;
        CSettings::getInstance()->getBackupFolder().deleteRecursively();
    }
    CSettings::getInstance()->removeValue ("project");
}

// The open and save dialogs start in a folder that exists (the home folder has no documents folder here), and
// a save dialog offers a file name, never the folder's own.
TEST_F (MainComponentTest, FileDialogsStartInAFolderThatExists)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    ASSERT_FALSE (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).exists());
    struct Case { juce::String projectFolder; juce::File folder; };
    const Case cases[] = {
        { {}, home },
        { folder.getFullPathName(), folder },
        { folder.getChildFile ("gone").getFullPathName(), home },
    };
    auto* engine = CEngine::getInstance();
    for (const auto& c : cases)
    {
        open (showFile);
        CSettings::getInstance()->setValue ("projectFolder", c.projectFolder);
        chooserStarts.clear();
        main->perform (juce::ApplicationCommandTarget::InvocationInfo (CCommandTable::openProject));
        main->newProject();
        main->perform (juce::ApplicationCommandTarget::InvocationInfo (CCommandTable::saveProject));
        EXPECT_EQ (chooserStarts, juce::Array<juce::File> ({ c.folder, c.folder.getChildFile ("New project.dmx") })) << c.projectFolder;
        engine->setChanged (false);
    }

    // A show whose file has gone is offered under its own name.
    open (showFile);
    CSettings::getInstance()->setValue ("projectFolder", folder.getFullPathName());
    ASSERT_TRUE (showFile.deleteFile());
    chooserStarts.clear();
    main->perform (juce::ApplicationCommandTarget::InvocationInfo (CCommandTable::saveProject));
    EXPECT_EQ (chooserStarts, juce::Array<juce::File> ({ showFile }));
}
} // namespace
