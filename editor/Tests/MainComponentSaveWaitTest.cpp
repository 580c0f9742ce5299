// A quit, a new show or an open that has to wait for a save (a stalled disk, a hung share) waits in the open:
// the "Saving ..." wait names the file, ends by itself once the save is written, and the operator may stop
// waiting, which keeps the show as it is. A stop request keeps a changed show in its auto-saved copy and
// says where it went, or why it could not.
#include "CAutoSavedCopies.h"
#include "CCommandTable.h"
#include "CConfirmation.h"
#include "CEngine.h"
#include "CNotice.h"
#include "CProjectFile.h"
#include "CProjectFileChooser.h"
#include "CSaveQuestion.h"
#include "CSettings.h"
#include "DemoShow.h"
#include "MainComponentRig.h"
#include "StalledSaves.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// The console's main component on a copy of the demo show, every question answered by the test, with a
// changed show whose saves the test can hold back.
class MainComponentSaveWait : public MainComponentRig
{
protected:
    void SetUp() override
    {
        MainComponentRig::SetUp();
        folder = TestHelpers::makeTemporaryFolder ("main-save-wait");
        showFile = folder.getChildFile ("demo.dmx");
        other = folder.getChildFile ("other.dmx");
        ASSERT_TRUE (DemoShow::file().copyFileTo (showFile));
        ASSERT_TRUE (DemoShow::file().copyFileTo (other));
        CConfirmation::setHandler ([] (const juce::String&, const juce::String&) { return false; });
        CSaveQuestion::setHandler ([this] { return onSaveQuestion ? onSaveQuestion() : saveAnswer; });
        CProjectFileChooser::setHandler ([this] (bool, const juce::File&) { return chosenFile; });
    }

    void TearDown() override
    {
        MainComponentRig::TearDown();
        CProjectSaver::setWriter ({});
        folder.deleteRecursively();
    }

    // The demo show open, changed to the speed given.
    void openChanged (float speed)
    {
        open (showFile);
        auto* engine = CEngine::getInstance();
        engine->setSpeed (speed, false, nullptr);
        engine->setChanged (true);
    }

    static int savedSpeed (const juce::File& file) { return (int) juce::JSON::parse (file.loadFileAsString())["speed"]; }

    // The file's own auto-saved copy, holding its show at the speed given and newer than the file: what a crash
    // or a stop request leaves behind.
    static juce::File leaveCrashCopy (const juce::File& file, int speed)
    {
        auto project = juce::JSON::parse (file);
        project.getDynamicObject()->setProperty ("speed", speed);
        const auto copy = CProjectFile::getAutoSaveFile (project["projectUniqueID"].toString(), file);
        EXPECT_TRUE (copy.getParentDirectory().createDirectory());
        EXPECT_TRUE (copy.replaceWithText (juce::JSON::toString (project)));
        EXPECT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5)));
        return copy;
    }

    static void removeCopies()
    {
        for (const auto& copy : CSettings::getInstance()->getBackupFolder().findChildFiles (juce::File::findFiles, false, "*.dmx"))
            copy.deleteFile();
    }

    juce::File folder, showFile, other, chosenFile;
    CSaveQuestion::Answer saveAnswer = CSaveQuestion::cancel;
    std::function<CSaveQuestion::Answer()> onSaveQuestion;
};

// What asks to go on past the show: true when it went on.
struct Asker
{
    const char* what;
    std::function<bool (CMainComponent&, const juce::File& other)> ask;
};

const Asker askers[] = {
    { "quit", [] (CMainComponent& m, const juce::File&) { return m.askToSave(); } },
    // The template has no fixtures and no file.
    { "new", [] (CMainComponent& m, const juce::File&)
      {
          m.newProject();
          return m.getProjectFile() == juce::File() && CEngine::getInstance()->getFixtures().isEmpty();
      } },
    { "open a handed-over file", [] (CMainComponent& m, const juce::File& o) { m.openProjectFile (o); return m.getProjectFile() == o; } },
};
} // namespace

// A save still being written when the operator quits, starts a new show or opens another (Save, then at once
// Exit), and the save that Yes to the question starts: held back by the disk, each is waited for in the
// open, naming the show's file; the wait ends by itself when the save is written, and what asked goes on.
TEST_F (MainComponentSaveWait, AQuitNewOrOpenWaitsForAStalledSaveInTheOpenAndGoesOnOnceItIsWritten)
{
    for (const bool byYes : { false, true })
        for (const auto& asker : askers)
        {
            SCOPED_TRACE (juce::String (asker.what) + (byYes ? ", saved by Yes to the question" : ", saved just before"));
            openChanged (byYes ? 141.0f : 142.0f);
            const auto before = showFile.loadFileAsString();
            StalledSaves stalled;
            SaveWaitAnswers waits;
            waits.whileShown = [&]
            {
                // The show is still there while the wait is shown, and its file not yet written.
                EXPECT_EQ (main->getProjectFile(), showFile);
                EXPECT_EQ (showFile.loadFileAsString(), before);
                stalled.release();
            };
            saveAnswer = CSaveQuestion::yes;
            if (! byYes)
                main->saveProject (showFile, false, "Project Saved");

            EXPECT_TRUE (asker.ask (*main, other));
            ASSERT_EQ (waits.shown.size(), 1);
            EXPECT_EQ (waits.shown[0], "Saving \"demo.dmx\" ...\n" + showFile.getFullPathName());
            EXPECT_EQ (savedSpeed (showFile), byYes ? 141 : 142);
            EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("\n");
        }
}

// The operator stops waiting for a stalled save: the quit, new show or open does not go on, and the show
// stays open, changed, with its file. The save goes on and says how it ended when the disk answers: a
// failed one as any failed save does, and the show is then still changed. The auto-save timer firing while
// the question is open writes nothing under it, and No then removes the copy for good.
TEST_F (MainComponentSaveWait, StoppingTheWaitKeepsTheShowAndTheSaveReportsWhenItEnds)
{
    const auto blocked = folder.getChildFile ("blocked.dmx");
    ASSERT_TRUE (blocked.createDirectory());
    for (const bool failing : { false, true })
        for (const auto& asker : askers)
        {
            SCOPED_TRACE (juce::String (asker.what) + (failing ? ", a save that fails" : ", a save that succeeds"));
            openChanged (151.0f);
            auto* engine = CEngine::getInstance();
            const int fixtures = engine->getFixtures().size();
            notices.clear();
            StalledSaves stalled;
            SaveWaitAnswers waits;
            waits.stopWaiting = true;
            main->saveProject (failing ? blocked : showFile, false, {});

            EXPECT_FALSE (asker.ask (*main, other));
            EXPECT_EQ (waits.shown.size(), 1);
            EXPECT_EQ (main->getProjectFile(), showFile);
            EXPECT_EQ (engine->getFixtures().size(), fixtures);
            EXPECT_FLOAT_EQ (engine->getSpeed(), 151.0f);

            stalled.release();
            main->waitForSaves();
            TestHelpers::deliverPendingMessages();
            EXPECT_EQ (failing, engine->isChanged());
            if (failing)
            {
                ASSERT_EQ (notices.size(), 1);
                EXPECT_TRUE (notices[0].startsWith ("Project not saved: ")) << notices[0];
            }
            else
            {
                EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("\n");
                EXPECT_EQ (savedSpeed (showFile), 151);
            }
        }

    // No, with the auto-save timer firing while the question is open.
    openChanged (152.0f);
    main->autoSave();
    main->waitForSaves();
    const auto copy = main->getAutoSaveFile();
    ASSERT_TRUE (copy.existsAsFile());
    StalledSaves stalled;
    SaveWaitAnswers waits;
    waits.stopWaiting = true;
    onSaveQuestion = [this] { main->autoSave(); return CSaveQuestion::no; };
    EXPECT_TRUE (main->askToSave());
    EXPECT_TRUE (waits.shown.isEmpty()) << waits.shown.joinIntoString ("\n");
    EXPECT_TRUE (CEngine::getInstance()->isChanged());
    stalled.release();
    TestHelpers::deliverPendingMessages();
    main->waitForSaves();
    EXPECT_FALSE (copy.existsAsFile());
}

// A stop request cannot ask: a changed show goes to its auto-saved copy, and whoever sent the request is
// told where, and that the copy is offered when the show is next opened (a show without a file is not
// offered its copy: the file itself must be opened). When the copy cannot be written (the backup folder is
// a plain file: no user, root included, can write there), the changes are lost and the report says why. A
// save held back by the disk is waited for in the open, and the operator may stop waiting: the quit does
// not go on.
TEST_F (MainComponentSaveWait, AStopRequestSaysWhereTheChangesWentOrWhyTheyWereLost)
{
    using Outcome = CSessionEnd::Kept::Outcome;
    const auto backup = CSettings::getInstance()->getBackupFolder();
    const auto backupAside = folder.getChildFile ("backup-aside");
    struct Case
    {
        const char* what;
        std::function<void (CMainComponent&)> prepare;
        Outcome outcome;
        juce::String reportHas;
    };
    const Case cases[] = {
        { "no changes", [] (CMainComponent&) { CEngine::getInstance()->setChanged (false); }, Outcome::nothingToKeep, {} },
        { "changes", [] (CMainComponent&) {}, Outcome::keptInCopy, "; it is offered when the show is next opened." },
        { "a new show's changes", [] (CMainComponent& m) { m.forgetProjectFile(); }, Outcome::keptInCopy,
          "; open that file to get them back." },
        { "nowhere to write them", [&] (CMainComponent&)
          {
              ASSERT_TRUE (backup.moveFileTo (backupAside));
              ASSERT_TRUE (backup.replaceWithText ("not a folder"));
          },
          Outcome::notKept, "could not be saved in the auto-saved copy" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        openChanged (161.0f);
        c.prepare (*main);
        const auto copy = main->getAutoSaveFile();
        copy.deleteFile();

        bool visible = false;
        const auto saved = main->getSessionEnd().keepAtStopRequest ([&visible] (CSessionEnd::EndWords) { visible = true; });
        EXPECT_EQ (saved.outcome, c.outcome);
        EXPECT_FALSE (visible) << "a healthy disk made the wait visible";
        if (c.reportHas.isEmpty())
        {
            EXPECT_EQ (saved.report, juce::String());
            EXPECT_FALSE (copy.existsAsFile());
        }
        else
        {
            EXPECT_TRUE (saved.report.contains (c.reportHas)) << saved.report;
            EXPECT_TRUE (saved.report.contains (copy.getFullPathName())) << saved.report;
        }
        if (c.outcome == Outcome::keptInCopy)
        {
            EXPECT_EQ (savedSpeed (copy), 161);
            EXPECT_TRUE (saved.report.startsWith (main->getProjectFile() != juce::File()
                                                      ? "The changes of \"" + showFile.getFullPathName() + "\" were kept"
                                                      : "The changes of the new show were kept"))
                << saved.report;
        }
        if (c.outcome == Outcome::notKept)
        {
            // The system's reason follows the copy's name.
            EXPECT_TRUE (saved.report.fromFirstOccurrenceOf (copy.getFullPathName() + "\": ", false, false).isNotEmpty())
                << saved.report;
            ASSERT_TRUE (backup.deleteFile());
            ASSERT_TRUE (backupAside.moveFileTo (backup));
        }
        copy.deleteFile();
    }

    // The copy held back by the backup disk, and the operator stops waiting.
    openChanged (162.0f);
    StalledSaves stalled;
    SaveWaitAnswers waits;
    waits.stopWaiting = true;
    main->saveProject (showFile, false, {});
    EXPECT_EQ (main->getSessionEnd().keepAtStopRequest().outcome, Outcome::stoppedWaiting);
    EXPECT_EQ (waits.shown.size(), 1);
}

// A stop request waits only for the copy it writes: a save of the show held back by a stalled show folder
// (Save, then a stop request; or Exit > Yes, and the stop request while its wait is up) does not hold the
// copy back. The show counts as changed while that save is not written, so its changes go to the copy too,
// and the report says the save was still being written.
TEST_F (MainComponentSaveWait, AStopRequestKeepsTheChangesInTheCopyWhileASaveOfTheShowIsHeldBack)
{
    using Outcome = CSessionEnd::Kept::Outcome;
    for (const bool duringTheQuestionsWait : { false, true })
    {
        SCOPED_TRACE (duringTheQuestionsWait ? "while Exit > Yes waits for the save" : "after a save");
        openChanged (duringTheQuestionsWait ? 163.0f : 164.0f);
        const auto copy = main->getAutoSaveFile();
        copy.deleteFile();
        const auto before = showFile.loadFileAsString();
        StalledSaves stalled (StalledSaves::inFolder (folder));
        SaveWaitAnswers waits;
        CSessionEnd::Kept saved;
        if (duringTheQuestionsWait)
        {
            saveAnswer = CSaveQuestion::yes;
            waits.whileShown = [&] { saved = main->getSessionEnd().keepAtStopRequest(); };
            waits.stopWaiting = true;
            EXPECT_FALSE (main->askToSave());
        }
        else
        {
            main->saveProject (showFile, false, {});
            ASSERT_TRUE (stalled.waitUntilHeld());
            saved = main->getSessionEnd().keepAtStopRequest();
        }
        EXPECT_EQ (saved.outcome, Outcome::keptInCopy) << saved.report;
        EXPECT_EQ (savedSpeed (copy), duringTheQuestionsWait ? 163 : 164);
        EXPECT_EQ (saved.report, "The changes of \"" + showFile.getFullPathName() + "\" were kept in the auto-saved copy \""
                                     + copy.getFullPathName() + "\"; it is offered when the show is next opened, unless the "
                                     "save of the show's file still being written is written before TavloDMX ends.\n"
                                     "The save of \"" + showFile.getFullPathName() + "\" was still being written; the auto-saved "
                                     "copy holds its changes.");
        // Only the save question's own wait was shown: the copy needed none.
        EXPECT_EQ (waits.shown.size(), duringTheQuestionsWait ? 1 : 0) << waits.shown.joinIntoString ("\n");
        EXPECT_EQ (showFile.loadFileAsString(), before);
        stalled.release();
        main->waitForSaves();
        EXPECT_EQ (savedSpeed (showFile), duringTheQuestionsWait ? 163 : 164);
        copy.deleteFile();
    }
}

// A copy held back by a stalled backup disk: once its wait is visible, whoever asked is handed what a further
// request says, and the wait itself says what a further request costs. What it says follows the copy: that
// the changes are lost while the copy is written, where they are from the moment it is in place (status 0),
// why they were not kept when it failed.
TEST_F (MainComponentSaveWait, AStopRequestsVisibleWaitPreparesWhatAFurtherRequestSaysAsTheCopyLands)
{
    using Outcome = CSessionEnd::Kept::Outcome;
    const auto backup = CSettings::getInstance()->getBackupFolder();
    const auto backupAside = folder.getChildFile ("backup-aside");
    struct Case
    {
        const char* what;
        bool newShow;
        bool copyFails;
    };
    const Case cases[] = {
        { "a show with its file", false, false },
        { "a new show", true, false },
        { "a copy that fails", false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        openChanged (165.0f);
        if (c.newShow)
            main->forgetProjectFile();
        const auto copy = main->getAutoSaveFile();
        StalledSaves stalled (StalledSaves::inFolder (backup));
        SaveWaitAnswers waits;
        juce::Array<CSessionEnd::EndWords> prepared;
        const auto show = c.newShow ? juce::String ("the new show") : "\"" + showFile.getFullPathName() + "\"";
        const auto lost = "The changes of " + show + " were lost: a further stop request ended TavloDMX while the auto-saved "
                          "copy \"" + copy.getFullPathName() + "\" was being written.";
        waits.whileShown = [&]
        {
            ASSERT_EQ (prepared.size(), 1) << "the wait showed before the words were prepared";
            EXPECT_EQ (prepared[0]().lines, lost);
            EXPECT_EQ (prepared[0]().status, 1);
            if (c.copyFails)
            {
                ASSERT_TRUE (backup.moveFileTo (backupAside));
                ASSERT_TRUE (backup.replaceWithText ("not a folder"));
            }
            stalled.release();
            // The moment the copy is in place (or has failed), a further request says so.
            EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return prepared[0]().lines != lost; }));
        };
        const auto saved = main->getSessionEnd().keepAtStopRequest ([&prepared] (CSessionEnd::EndWords words) { prepared.add (words); });
        ASSERT_EQ (prepared.size(), 1);
        EXPECT_EQ (saved.outcome, c.copyFails ? Outcome::notKept : Outcome::keptInCopy);
        EXPECT_EQ (prepared[0]().lines, saved.report);
        EXPECT_EQ (prepared[0]().status, c.copyFails ? 1 : 0);
        EXPECT_TRUE (saved.report.startsWith ("The changes of " + show
                                              + (c.copyFails ? " could not be saved in the auto-saved copy" : " were kept in the auto-saved copy")))
            << saved.report;
        ASSERT_EQ (waits.shown.size(), 1);
        EXPECT_EQ (waits.shown[0], "Saving " + (c.newShow ? juce::String ("the auto-saved copy of the new show")
                                                          : juce::String ("the auto-saved copy of \"demo.dmx\""))
                                       + " ...\n" + copy.getFullPathName() + "\n\nA further stop request ends TavloDMX at once, and "
                                       + "the changes of " + (c.newShow ? juce::String ("the new show") : juce::String ("\"demo.dmx\""))
                                       + " are then lost.");
        if (c.copyFails)
        {
            ASSERT_TRUE (backup.deleteFile());
            ASSERT_TRUE (backupAside.moveFileTo (backup));
        }
        copy.deleteFile();
    }
}

// A stop request while a save of the show's file is still being written (Ctrl+S, then the request): the copy
// and that save land in either order. What is said is true once both have landed: the file holds the changes
// when its save holds every change and is written, the copy otherwise; and the next open offers the copy
// exactly when it holds more than the file.
TEST_F (MainComponentSaveWait, AStopRequestSaysWhetherTheFileOrTheCopyHoldsTheChangesAsTheSavesLand)
{
    using Outcome = CSessionEnd::Kept::Outcome;
    const auto backup = CSettings::getInstance()->getBackupFolder();
    struct Case
    {
        const char* what;
        bool saveLandsFirst;
        bool changedAfterTheSave;
        bool copyOffered;
    };
    const Case cases[] = {
        { "the save lands first", true, false, false },
        { "the save lands first, a change after it", true, true, true },
        { "the copy lands first", false, false, false },
        { "the copy lands first, a change after the save", false, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        openChanged (171.0f);
        const auto copy = main->getAutoSaveFile();
        copy.deleteFile();
        const auto file = "\"" + showFile.getFullPathName() + "\"";
        // The show's folder and the backup folder stall each on its own.
        struct Disks
        {
            juce::WaitableEvent showFolderAnswers { true }, backupAnswers { true };
        };
        const auto disks = std::make_shared<Disks>();
        auto& showFolderAnswers = disks->showFolderAnswers;
        auto& backupAnswers = disks->backupAnswers;
        CProjectSaver::setWriter ([disks, backup] (const juce::File& target, const CJSONSnapshot& snapshot, CReplacedFile& replaced)
        {
            (target.isAChildOf (backup) ? disks->backupAnswers : disks->showFolderAnswers).wait (TestDeadline::hangMs);
            return CProjectSaver::writeFile (target, snapshot, replaced);
        });
        main->saveProject (showFile, false, {});
        if (c.changedAfterTheSave)
        {
            CEngine::getInstance()->setSpeed (172.0f, false, nullptr);
            CEngine::getInstance()->setChanged (true);
        }
        SaveWaitAnswers waits;
        waits.whileShown = [&]
        {
            if (c.saveLandsFirst)
            {
                showFolderAnswers.signal();
                EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return savedSpeed (showFile) == 171; }));
                EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return ! main->getSessionEnd().describeSavesLeft().contains ("The save of"); }));
            }
            backupAnswers.signal();
        };
        const auto saved = main->getSessionEnd().keepAtStopRequest();
        EXPECT_EQ (saved.outcome, Outcome::keptInCopy);
        const auto kept = "The changes of " + file + " were kept in the auto-saved copy \"" + copy.getFullPathName() + "\"; ";
        const auto stillWritten = "The save of " + file + " was still being written; the auto-saved copy holds its changes.";
        juce::String report;
        if (c.saveLandsFirst && ! c.changedAfterTheSave)
            report = "The changes of " + file + " were saved in the show's file.";
        else if (c.saveLandsFirst)
            report = kept + "it is offered when the show is next opened.";
        else if (! c.changedAfterTheSave)
            report = kept + "it is offered when the show is next opened, unless the save of the show's file still being "
                            "written is written before TavloDMX ends.\n" + stillWritten;
        else
            report = kept + "it is offered when the show is next opened.\n" + stillWritten;
        EXPECT_EQ (saved.report, report);

        // The end: what a further request says follows the save of the file as it lands.
        const auto atTheEnd = main->getSessionEnd().followSavesLeft (0);
        if (! c.saveLandsFirst)
        {
            EXPECT_EQ (atTheEnd().lines, "The save of " + file + " was still being written when TavloDMX ended; the auto-saved "
                                         "copy \"" + copy.getFullPathName() + "\" holds the changes of the show.");
        }
        showFolderAnswers.signal();
        main->waitForSaves();
        EXPECT_EQ (atTheEnd().lines, c.saveLandsFirst || c.changedAfterTheSave
                                         ? juce::String()
                                         : "The save of " + file + " was written after the auto-saved copy \"" + copy.getFullPathName()
                                               + "\": the show's file holds the changes.");
        EXPECT_EQ (atTheEnd().lines, main->getSessionEnd().describeSavesLeft());
        main->getSessionEnd().keepCopyOfferedAfterLaterSaves();
        EXPECT_EQ (savedSpeed (showFile), 171);
        EXPECT_EQ (savedSpeed (copy), c.changedAfterTheSave ? 172 : 171);
        EXPECT_EQ (CAutoSavedCopies::find (showFile, CEngine::getInstance()->getProjectUniqueID(), copy).isOffered(), c.copyOffered);
        CProjectSaver::setWriter ({});
        removeCopies();
    }
}

// Marked changed by what the file does not keep, undone or never written (Black Out, a value set back), the show
// is its file's: the copy a stop request writes holds nothing more, the console says so, and the next open does
// not offer it. The copy stays where it is. A change the file does not hold is offered as ever.
TEST_F (MainComponentSaveWait, AStopRequestWhoseCopyHoldsNothingBeyondTheFileSaysSo)
{
    for (const bool changedSinceTheSave : { false, true })
    {
        SCOPED_TRACE (changedSinceTheSave ? "a change since the save" : "nothing beyond the save");
        openChanged (175.0f);
        main->saveProjectFile (false, {});
        finishSaves();
        if (changedSinceTheSave)
            CEngine::getInstance()->setSpeed (176.0f, false, nullptr);
        CEngine::getInstance()->setChanged (true);
        const auto copy = main->getAutoSaveFile();
        copy.deleteFile();
        const auto saved = main->getSessionEnd().keepAtStopRequest();
        EXPECT_EQ (saved.outcome, CSessionEnd::Kept::keptInCopy);
        const auto changes = "The changes of \"" + showFile.getFullPathName() + "\"";
        EXPECT_EQ (saved.report, changedSinceTheSave
                                     ? changes + " were kept in the auto-saved copy \"" + copy.getFullPathName()
                                           + "\"; it is offered when the show is next opened."
                                     : changes + " are all in the show's file: the auto-saved copy \"" + copy.getFullPathName()
                                           + "\" holds nothing more, and is not offered when the show is next opened.");
        EXPECT_TRUE (copy.existsAsFile());
        EXPECT_EQ (CAutoSavedCopies::find (showFile, CEngine::getInstance()->getProjectUniqueID(), copy).isOffered(),
                   changedSinceTheSave);
        removeCopies();
    }
}

// At the end, what a further request says names each save still being written, and drops each the moment it
// has landed: a save of the show's file and one of another file (an Export), held back by their folder.
TEST_F (MainComponentSaveWait, TheWordsAtTheEndFollowTheSavesLeftAsTheyLand)
{
    openChanged (174.0f);
    // The export's folder stalls; the show's own save, queued before it, lands.
    StalledSaves stalled ([other = other] (const juce::File& target) { return target == other; });
    const auto lineOf = [] (const juce::File& file)
    {
        return "The save of \"" + file.getFullPathName() + "\" was still being written when TavloDMX ended.";
    };
    main->saveProject (showFile, false, {});
    main->saveProject (other, false, {});
    const auto words = main->getSessionEnd().followSavesLeft (3);
    EXPECT_TRUE (words().lines == lineOf (showFile) + "\n" + lineOf (other) || words().lines == lineOf (other)) << words().lines;
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return words().lines == lineOf (other); })) << words().lines;
    EXPECT_EQ (words().status, 3);
    stalled.release();
    main->waitForSaves();
    EXPECT_EQ (words().lines, juce::String());
    EXPECT_EQ (words().status, 3);
}

// An auto-save that fails (the backup folder full or failing; here a plain file in its place, which no user,
// root included, can write in) is said in a notice, which stays until seen, besides the heads-up text: once,
// not again at every further auto-save that fails the same way, and again once one has succeeded between.
TEST_F (MainComponentSaveWait, AFailedAutoSaveIsSaidOnceInANoticeUntilOneSucceeds)
{
    const auto backup = CSettings::getInstance()->getBackupFolder();
    const auto backupAside = folder.getChildFile ("backup-aside");
    struct Step
    {
        const char* what;
        bool backupWorks;
        int noticesAfter;
    };
    const Step steps[] = {
        { "the first failure", false, 1 },
        { "the same failure again", false, 1 },
        { "and again", false, 1 },
        { "an auto-save that succeeds", true, 1 },
        { "a failure after it", false, 2 },
    };
    openChanged (173.0f);
    notices.clear();
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        const bool broken = backup.existsAsFile();
        if (step.backupWorks == broken)
        {
            if (broken)
            {
                ASSERT_TRUE (backup.deleteFile());
                ASSERT_TRUE (backupAside.moveFileTo (backup));
            }
            else
            {
                ASSERT_TRUE (backup.moveFileTo (backupAside));
                ASSERT_TRUE (backup.replaceWithText ("not a folder"));
            }
        }
        main->autoSave();
        finishSaves();
        EXPECT_EQ (notices.size(), step.noticesAfter) << notices.joinIntoString ("\n");
        if (! step.backupWorks && notices.size() == step.noticesAfter)
        {
            EXPECT_TRUE (notices[notices.size() - 1].startsWith ("Auto save failed: ")) << notices[notices.size() - 1];
        }
        EXPECT_EQ (step.backupWorks, main->getAutoSaveFile().existsAsFile());
    }
    ASSERT_TRUE (backup.deleteFile());
    ASSERT_TRUE (backupAside.moveFileTo (backup));
    removeCopies();
}

// The display went away: no wait can be shown and no message loop run. A changed show is kept in its copy
// as a stop request keeps it, also while a save of the show is held back; a copy that the backup disk holds
// back is waited for a bounded time, and then the changes are said to be lost.
TEST_F (MainComponentSaveWait, WithoutTheDisplayTheChangesAreKeptInTheCopyOrSaidToBeLostInBoundedTime)
{
    using Outcome = CSessionEnd::Kept::Outcome;
    const auto backup = CSettings::getInstance()->getBackupFolder();
    SaveWaitAnswers waits;
    struct Case
    {
        const char* what;
        juce::File stalledFolder;
        bool changed;
        bool saveFirst;
        Outcome outcome;
    };
    const Case cases[] = {
        { "no changes", {}, false, false, Outcome::nothingToKeep },
        { "changes", {}, true, false, Outcome::keptInCopy },
        { "a save of the show held back", folder, false, true, Outcome::keptInCopy },
        { "the copy held back", backup, true, false, Outcome::notKept },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        openChanged (166.0f);
        CEngine::getInstance()->setChanged (c.changed);
        const auto copy = main->getAutoSaveFile();
        copy.deleteFile();
        StalledSaves stalled (c.stalledFolder != juce::File() ? StalledSaves::inFolder (c.stalledFolder)
                                                              : StalledSaves::Which ([] (const juce::File&) { return false; }));
        if (c.saveFirst)
        {
            main->saveProject (showFile, false, {});
            ASSERT_TRUE (stalled.waitUntilHeld());
        }
        // A save of the show held back is waited for the rest of the time given, and lands once its hold ends:
        // the time given ends well before the hold, so that the save is still held back when the words are made.
        const auto saved = main->getSessionEnd().keepWithoutWindow (c.outcome == Outcome::notKept ? 50
                                                    : c.saveFirst                ? TestDeadline::hangMs / 4
                                                                                 : TestDeadline::hangMs);
        EXPECT_EQ (saved.outcome, c.outcome) << saved.report;
        if (c.outcome == Outcome::keptInCopy)
        {
            EXPECT_EQ (savedSpeed (copy), 166);
            EXPECT_TRUE (saved.report.startsWith ("The changes of \"" + showFile.getFullPathName()
                                                  + "\" were kept in the auto-saved copy \"" + copy.getFullPathName()
                                                  + "\"; it is offered when the show is next opened"))
                << saved.report;
        }
        if (c.outcome == Outcome::notKept)
        {
            EXPECT_EQ (saved.report, "The changes of \"" + showFile.getFullPathName() + "\" were not kept: the disk did not "
                                     "finish writing the auto-saved copy \"" + copy.getFullPathName() + "\" in time.");
            EXPECT_FALSE (copy.existsAsFile());
        }
        if (c.outcome == Outcome::nothingToKeep)
        {
            EXPECT_EQ (saved.report, juce::String());
            EXPECT_FALSE (copy.existsAsFile());
        }
        EXPECT_TRUE (waits.shown.isEmpty()) << waits.shown.joinIntoString ("\n");
        stalled.release();
        main->waitForSaves();
        copy.deleteFile();
    }
}

// Yes to the save question, and a quit, a new show or an open after it, wait for the show's save only: a copy
// held back by a stalled backup disk (the auto-save fell due while the disk hung) holds none of them back.
// No removes the show's copy, so it waits for a copy still being written, which would otherwise come back;
// once that is written the copy is removed.
TEST_F (MainComponentSaveWait, AStalledCopyHoldsBackYesButNotNo)
{
    const auto backup = CSettings::getInstance()->getBackupFolder();
    for (const auto& asker : askers)
    {
        SCOPED_TRACE (asker.what);
        openChanged (167.0f);
        const auto copy = main->getAutoSaveFile();
        StalledSaves stalled (StalledSaves::inFolder (backup));
        main->autoSave();
        ASSERT_TRUE (stalled.waitUntilHeld());
        SaveWaitAnswers waits;
        waits.stopWaiting = true;
        saveAnswer = CSaveQuestion::yes;
        EXPECT_TRUE (asker.ask (*main, other));
        EXPECT_TRUE (waits.shown.isEmpty()) << waits.shown.joinIntoString ("\n");
        EXPECT_EQ (savedSpeed (showFile), 167);
        stalled.release();
        main->waitForSaves();
        copy.deleteFile();
        ASSERT_TRUE (DemoShow::file().copyFileTo (showFile));
    }

    openChanged (168.0f);
    const auto copy = main->getAutoSaveFile();
    StalledSaves stalled (StalledSaves::inFolder (backup));
    main->autoSave();
    ASSERT_TRUE (stalled.waitUntilHeld());
    SaveWaitAnswers waits;
    waits.whileShown = [&] { stalled.release(); };
    saveAnswer = CSaveQuestion::no;
    EXPECT_TRUE (main->askToSave());
    EXPECT_EQ (waits.shown, juce::StringArray ({ "Saving the auto-saved copy of \"demo.dmx\" ...\n" + copy.getFullPathName() }));
    EXPECT_FALSE (copy.existsAsFile());
}

// The show's disk hangs under Ctrl+S, and the operator exports the show to a healthy folder to rescue it: the
// export is written while the save still stalls, without a wait, and the show goes on in the exported file (a
// fixtures-only export, which does not hold the whole show, leaves it in its own). The save held back is written
// once its disk answers.
TEST_F (MainComponentSaveWait, AnExportToAHealthyFolderIsWrittenWhileASaveOfTheShowStalls)
{
    const auto healthy = TestHelpers::makeTemporaryFolder ("main-save-wait-healthy");
    struct Case
    {
        const char* what;
        int command;
        float speed;
    };
    const Case cases[] = {
        { "Export Project...", CCommandTable::exportProject, 171.0f },
        { "Export Fixtures...", CCommandTable::exportFixtures, 172.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (DemoShow::file().copyFileTo (showFile));
        openChanged (c.speed);
        const auto before = showFile.loadFileAsString();
        StalledSaves stalled (StalledSaves::inFolder (folder));
        SaveWaitAnswers waits;
        main->perform (juce::ApplicationCommandTarget::InvocationInfo (CCommandTable::saveProject));
        ASSERT_TRUE (stalled.waitUntilHeld());

        chosenFile = healthy.getChildFile ("rescue.dmx");
        chosenFile.deleteFile();
        main->perform (juce::ApplicationCommandTarget::InvocationInfo (c.command));
        EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return chosenFile.existsAsFile(); }));
        EXPECT_EQ (showFile.loadFileAsString(), before) << "the export was written only once the show's disk answered";
        EXPECT_EQ (main->getProjectFile(), c.command == CCommandTable::exportProject ? chosenFile : showFile);
        EXPECT_EQ (juce::String ("tavlodmx"), juce::JSON::parse (chosenFile.loadFileAsString())["cookie"].toString());
        EXPECT_TRUE (waits.shown.isEmpty()) << waits.shown.joinIntoString ("\n");

        stalled.release();
        main->waitForSaves();
        TestHelpers::deliverPendingMessages();
        EXPECT_EQ (savedSpeed (showFile), (int) c.speed);
        EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("\n");
    }
    healthy.deleteRecursively();
}

// A save of the show that the disk holds back has not kept the changes yet: an auto-save falling due meanwhile
// keeps them in the copy, whether or not the show was edited since, so that a crash or a power cut finds them.
// A show with no changes and no save under way gets no copy.
TEST_F (MainComponentSaveWait, TheAutoSaveKeepsTheChangesOfASaveTheDiskHoldsBack)
{
    struct Case
    {
        const char* what;
        bool saved;
        bool editedAfter;
    };
    const Case cases[] = {
        { "Ctrl+S held back, nothing edited since", true, false },
        { "Ctrl+S held back, then an edit", true, true },
        { "no changes, no save", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        openChanged (181.0f);
        if (! c.saved)
            CEngine::getInstance()->setChanged (false);
        const auto copy = main->getAutoSaveFile();
        copy.deleteFile();
        StalledSaves stalled (StalledSaves::inFolder (folder));
        if (c.saved)
        {
            main->perform (juce::ApplicationCommandTarget::InvocationInfo (CCommandTable::saveProject));
            ASSERT_TRUE (stalled.waitUntilHeld());
        }
        if (c.editedAfter)
        {
            CEngine::getInstance()->setSpeed (182.0f, false, nullptr);
            CEngine::getInstance()->setChanged (true);
        }

        main->autoSave();
        if (c.saved)
        {
            EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return copy.existsAsFile(); })) << "no copy of the changes";
            EXPECT_EQ (savedSpeed (copy), c.editedAfter ? 182 : 181);
        }
        else
        {
            EXPECT_TRUE (main->waitForSaves (TestDeadline::hangMs));
            EXPECT_FALSE (copy.existsAsFile()) << "a copy of a show without changes";
        }
        stalled.release();
        main->waitForSaves();
        TestHelpers::deliverPendingMessages();
        copy.deleteFile();
    }
}

namespace
{
// A question or wait met on the way from a changed show to what comes next, and the operator's answer to it.
struct Moment
{
    enum Question { saveQuestion, savingBox, saveDialog, openDialog, offer };
    const char* what;
    Question question;
    CSaveQuestion::Answer saveAnswer; // to the save question, the moment itself or on the way to it
    bool accepts;                     // the save ends, a file is chosen, Yes to the offer
    bool goesOn;                      // what asked goes on
};

const Moment moments[] = {
    { "the save question, Yes", Moment::saveQuestion, CSaveQuestion::yes, true, true },
    { "the save question, No", Moment::saveQuestion, CSaveQuestion::no, true, true },
    { "the save question, Cancel", Moment::saveQuestion, CSaveQuestion::cancel, true, false },
    { "the Saving box after Yes, the save ends", Moment::savingBox, CSaveQuestion::yes, true, true },
    { "the Saving box after Yes, Stop Waiting", Moment::savingBox, CSaveQuestion::yes, false, false },
    { "the save dialog after Yes, a file chosen", Moment::saveDialog, CSaveQuestion::yes, true, true },
    { "the save dialog after Yes, cancelled", Moment::saveDialog, CSaveQuestion::yes, false, false },
    { "the open dialog after No, a file chosen", Moment::openDialog, CSaveQuestion::no, true, true },
    { "the open dialog after No, cancelled", Moment::openDialog, CSaveQuestion::no, false, false },
    { "the offer of the opened file's copy after No, Yes", Moment::offer, CSaveQuestion::no, true, true },
    { "the offer of the opened file's copy after No, No", Moment::offer, CSaveQuestion::no, false, true },
};

const Asker openWithTheDialog { "open with the dialog", [] (CMainComponent& m, const juce::File& o)
                                { m.openProjectFile ({}); return m.getProjectFile() == o; } };

// Who meets the moment: every asker on its way out of a changed show; the open dialog only the open that asks
// for it; the offer an open of a file that has a newer copy.
std::vector<const Asker*> askersMeeting (const Moment& m)
{
    if (m.question == Moment::openDialog)
        return { &openWithTheDialog };
    if (m.question == Moment::offer)
        return { &askers[2] };
    return { &askers[0], &askers[1], &askers[2] };
}

// One row: answers every question on the asker's way as the moment says, runs `inside` once when the moment is
// up, and checks there that it changed neither the show, nor its file, nor any copy on disk. Whatever `inside`
// brings up itself (a question, a dialog, a wait) is counted and declined; questions after the moment are
// answered No, dialogs cancelled, offers declined.
class InsideAQuestion
{
public:
    InsideAQuestion (std::unique_ptr<CMainComponent>& mainToUse, const Moment& momentToMeet, const juce::File& target,
                     const juce::File& offeredCopy, std::function<void()> insideToRun)
        : main (mainToUse), moment (momentToMeet), opened (target), offered (offeredCopy), inside (std::move (insideToRun))
    {
        if (moment.question == Moment::savingBox)
            stalled = std::make_unique<StalledSaves>();
        savedAs = target.getSiblingFile ("saved-as.dmx");
        CSaveQuestion::setHandler ([this]
        {
            if (intruding)
            {
                ++broughtUp;
                return CSaveQuestion::no;
            }
            const bool first = ++asked == 1;
            if (first && moment.question == Moment::saveQuestion)
                meet();
            return first ? moment.saveAnswer : CSaveQuestion::no;
        });
        CProjectFileChooser::setHandler ([this] (bool forSaving, const juce::File&)
        {
            if (intruding)
            {
                ++broughtUp;
                return juce::File();
            }
            ++asked;
            if (met || (moment.question != Moment::saveDialog && moment.question != Moment::openDialog))
                return juce::File();
            meet();
            return moment.accepts ? (forSaving ? savedAs : opened) : juce::File();
        });
        CConfirmation::setHandler ([this] (const juce::String&, const juce::String&)
        {
            if (intruding)
            {
                ++broughtUp;
                return false;
            }
            ++asked;
            if (met || moment.question != Moment::offer)
                return false;
            meet();
            return moment.accepts;
        });
        CSaveWait::setHandler ([this] (const juce::String&, const std::function<bool()>& done)
        {
            if (intruding)
                ++broughtUp;
            else if (! met && moment.question == Moment::savingBox)
            {
                meet();
                if (! moment.accepts)
                    return false;
            }
            if (stalled != nullptr)
                stalled->release();
            return TestHelpers::pumpMessagesUntil (done);
        });
    }

    // Whatever asks later is declined, without this row.
    ~InsideAQuestion()
    {
        CSaveWait::setHandler ({});
        CSaveQuestion::setHandler ([] { return CSaveQuestion::cancel; });
        CProjectFileChooser::setHandler ([] (bool, const juce::File&) { return juce::File(); });
        CConfirmation::setHandler ([] (const juce::String&, const juce::String&) { return false; });
    }

    // The asker's way up to the moment and on; what it said.
    bool ask (const Asker& asker)
    {
        const bool wentOn = asker.ask (*main, opened);
        EXPECT_TRUE (met) << "the moment never came";
        EXPECT_EQ (moment.goesOn, wentOn);
        // A save the operator stopped waiting for ends now.
        if (stalled != nullptr)
            stalled->release();
        askedOnTheWay = asked;
        return wentOn;
    }

    int broughtUp = 0;     // questions, dialogs and waits that what ran inside brought up
    int asked = 0;         // those of the way and of what came after it
    int askedOnTheWay = 0;
    juce::File savedAs;

private:
    struct OnDisk
    {
        explicit OnDisk (const juce::File& f) : file (f), text (f.loadFileAsString()), there (f.exists()) {}
        bool same() const { return file.exists() == there && file.loadFileAsString() == text; }
        juce::File file;
        juce::String text;
        bool there;
    };

    void meet()
    {
        met = true;
        auto* engine = CEngine::getInstance();
        const auto file = main->getProjectFile();
        const auto speed = engine->getSpeed();
        const OnDisk show (file), copy (main->getAutoSaveFile()), offeredCopy (offered);
        intruding = true;
        inside();
        intruding = false;
        // What inside queued would be written now; the box's own save is still held.
        if (stalled == nullptr)
            main->waitForSaves();
        TestHelpers::deliverPendingMessages();
        EXPECT_EQ (file, main->getProjectFile()) << "the show's file changed while the question was up";
        EXPECT_FLOAT_EQ (speed, engine->getSpeed()) << "the show changed while the question was up";
        EXPECT_TRUE (file == juce::File() || show.same()) << "the show's file was written while the question was up";
        EXPECT_TRUE (copy.same()) << "the show's auto-saved copy was written or removed while the question was up";
        EXPECT_TRUE (offeredCopy.same()) << "the offered copy was written or removed while the question was up";
        EXPECT_EQ (0, broughtUp) << "what ran inside the question brought up another";
    }

    std::unique_ptr<CMainComponent>& main;
    const Moment& moment;
    const juce::File opened, offered;
    std::function<void()> inside;
    std::unique_ptr<StalledSaves> stalled;
    bool met = false, intruding = false;
};
} // namespace

// Every moment of the way out of a changed show, with the auto-save timer falling due while it is up: the copy is
// not written under the question (the offered copy stays what was offered, No's copy does not come back) and is
// written once the last question has closed, when the show is still open and changed.
TEST_F (MainComponentSaveWait, TheAutoSaveFallingDueInsideAQuestionOrWaitWaitsUntilTheLastHasClosed)
{
    for (const auto& moment : moments)
        for (const auto* asker : askersMeeting (moment))
        {
            SCOPED_TRACE (juce::String (asker->what) + ", " + moment.what);
            removeCopies();
            const auto offered = moment.question == Moment::offer ? leaveCrashCopy (other, 181) : juce::File();
            openChanged (171.0f);
            if (moment.question == Moment::saveDialog)
                main->forgetProjectFile();
            const auto ownCopy = main->getAutoSaveFile();
            const auto offeredText = offered.loadFileAsString();
            InsideAQuestion row (main, moment, other, offered, [this]
            {
                // The timer itself, once it has fired it is armed for the whole interval again.
                main->makeAutoSaveDueIn (1);
                EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([this]
                             { return main->getAutoSaveTimerInterval() == CMainComponent::autoSaveIntervalMs; }));
            });
            const bool wentOn = row.ask (*asker);

            TestHelpers::deliverPendingMessages();
            main->waitForSaves();
            TestHelpers::deliverPendingMessages();
            // Still open and changed: the questions ended with the show kept, unsaved; or, the operator having
            // stopped waiting for the save that Yes started, with that save not yet written.
            const bool keptChanged = ! wentOn;
            EXPECT_EQ (keptChanged, ownCopy.existsAsFile());
            if (keptChanged)
            {
                EXPECT_EQ (171, savedSpeed (ownCopy));
            }
            if (moment.question == Moment::offer)
            {
                EXPECT_EQ (181, savedSpeed (offered)) << "the offered copy lost the crash edits";
                EXPECT_EQ (moment.accepts ? 181 : savedSpeed (other), (int) CEngine::getInstance()->getSpeed());
                if (! moment.accepts)
                {
                    EXPECT_EQ (offeredText, offered.loadFileAsString());
                }
            }
        }
    removeCopies();
}

// A show handed over by a second start (one, or two in a row) while a question or wait is up opens only once
// the last has closed, after what asked has gone on or stopped, and each through the save question as any
// open. Handed-over shows with crash copies keep them: their own offers are declined.
TEST_F (MainComponentSaveWait, AShowHandedOverInsideAQuestionOrWaitOpensOnlyAfterTheLastHasClosed)
{
    const auto third = folder.getChildFile ("third.dmx");
    const auto fourth = folder.getChildFile ("fourth.dmx");
    ASSERT_TRUE (DemoShow::file().copyFileTo (third));
    ASSERT_TRUE (DemoShow::file().copyFileTo (fourth));
    for (const bool two : { false, true })
        for (const auto& moment : moments)
            for (const auto* asker : askersMeeting (moment))
            {
                SCOPED_TRACE (juce::String (asker->what) + ", " + moment.what + (two ? ", two hand-overs" : ", a hand-over"));
                removeCopies();
                const auto offered = moment.question == Moment::offer ? leaveCrashCopy (other, 181) : juce::File();
                const auto copyOfThird = leaveCrashCopy (third, 191);
                const auto copyOfFourth = leaveCrashCopy (fourth, 192);
                openChanged (171.0f);
                if (moment.question == Moment::saveDialog)
                    main->forgetProjectFile();
                InsideAQuestion row (main, moment, other, offered, [&]
                {
                    main->openProjectFile (third);
                    if (two)
                        main->openProjectFile (fourth);
                });
                row.ask (*asker);

                const auto last = two ? fourth : third;
                EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return main->getProjectFile() == last; }))
                    << "the handed-over show was not opened; open: " << main->getProjectFile().getFullPathName();
                EXPECT_EQ (last, main->getRecentFiles().getFile (0));
                if (two)
                {
                    EXPECT_EQ (third, main->getRecentFiles().getFile (1));
                }
                EXPECT_EQ (191, savedSpeed (copyOfThird));
                EXPECT_EQ (192, savedSpeed (copyOfFourth));
                EXPECT_FALSE (CEngine::getInstance()->isChanged());
            }
    removeCopies();
}

// Save, New and Open from the keyboard or the menu while a question or wait is up do nothing: they start no
// save, no new show and no dialog under it, and nothing of theirs comes after it either.
TEST_F (MainComponentSaveWait, TheFileCommandsInsideAQuestionOrWaitDoNothing)
{
    struct Key
    {
        const char* what;
        juce::CommandID command;
    };
    const Key keys[] = { { "Ctrl+S", CCommandTable::saveProject },
                         { "Ctrl+N", CCommandTable::newProject },
                         { "Ctrl+O", CCommandTable::openProject } };
    for (const auto& key : keys)
        for (const auto& moment : moments)
            for (const auto* asker : askersMeeting (moment))
            {
                SCOPED_TRACE (juce::String (asker->what) + ", " + moment.what + ", " + key.what);
                removeCopies();
                const auto offered = moment.question == Moment::offer ? leaveCrashCopy (other, 181) : juce::File();
                openChanged (171.0f);
                if (moment.question == Moment::saveDialog)
                    main->forgetProjectFile();
                InsideAQuestion row (main, moment, other, offered, [&]
                {
                    main->perform (juce::ApplicationCommandTarget::InvocationInfo (key.command));
                });
                row.ask (*asker);
                const auto file = main->getProjectFile();
                main->waitForSaves();
                TestHelpers::deliverPendingMessages();
                EXPECT_EQ (row.askedOnTheWay, row.asked) << "a question or dialog came after the way";
                EXPECT_EQ (file, main->getProjectFile());
            }
    removeCopies();
}

// The name of a show's copy is let go (a new show, another show opened) only once the copies queued before are
// written: a copy that waits for its disk is written under a name this console still holds, so that a console
// that opens the show meanwhile keeps its own copy apart instead of writing the same file.
TEST_F (MainComponentSaveWait, TheCopysNameIsLetGoOnlyAfterTheCopiesQueuedBefore)
{
    const auto backup = CSettings::getInstance()->getBackupFolder();
    struct Case
    {
        const char* what;
        std::function<void()> leave;
    };
    const Case cases[] = {
        { "a new show", [this] { main->newProject(); } },
        { "another show opened", [this] { main->openProject (other); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        openChanged (168.0f);
        const auto copy = main->getAutoSaveFile();
        {
            StalledSaves stalled (StalledSaves::inFolder (backup));
            main->autoSave();
            // The copy's job has taken its name; its write waits for the disk.
            ASSERT_TRUE (stalled.waitUntilHeld());
            CEngine::getInstance()->setChanged (false);
            c.leave();
            CCopyNameLock probe;
            TestHelpers::pumpMessagesUntil ([&]
            {
                return main->getNumSavesPending (CProjectSaver::copyLane) > 1 || probe.take (copy) == CCopyNameLock::Taken::held;
            });
            EXPECT_EQ (probe.take (copy), CCopyNameLock::Taken::heldElsewhere) << "the name was let go while its copy waited for the disk";
            stalled.release();
            main->waitForSaves();
            EXPECT_EQ (savedSpeed (copy), 168);
            // Let go of once the copy is written.
            EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return probe.take (copy) == CCopyNameLock::Taken::held; }));
        }
        removeCopies();
    }
}
