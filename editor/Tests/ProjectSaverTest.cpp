#include "CJSONSnapshot.h"
#include "CNotice.h"
#include "CProjectSaver.h"
#include "CReplacedFile.h"
#include "StalledSaves.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <unistd.h>

namespace
{
// The open descriptors of this process that name a file in the folder and are no longer linked to any
// name there: files that saves replaced but still hold open.
int heldReplacedFiles (const juce::File& folder)
{
    int held = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/fd"), false, "*", juce::File::findFiles))
    {
        char linked[4096];
        const auto length = ::readlink (entry.getFile().getFullPathName().toRawUTF8(), linked, sizeof (linked) - 1);
        if (length <= 0)
            continue;
        const auto path = juce::String::fromUTF8 (linked, (int) length);
        if (path.startsWith (folder.getFullPathName()) && path.endsWith (" (deleted)"))
            ++held;
    }
    return held;
}

std::shared_ptr<const CJSONSnapshot> snapshotOf (int generation)
{
    auto* object = new juce::DynamicObject();
    const juce::var value (object);
    object->setProperty ("generation", generation);
    object->setProperty ("padding", juce::String::repeatedString ("x", 100000));
    return std::make_shared<const CJSONSnapshot> (value);
}
} // namespace

// Saves queued one after another all reach the file in order and each reports its result; every file a
// save replaced is let go once the save is done, so no old show stays on the disk behind an open
// descriptor.
TEST (ProjectSaver, WritesInOrderAndLetsGoOfEveryFileItReplaced)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("project-saver");
    const auto target = folder.getChildFile ("show.dmx");
    ASSERT_TRUE (target.replaceWithText ("old show"));

    constexpr int numSaves = 5;
    int reported = 0;
    {
        CProjectSaver saver;
        for (int generation = 1; generation <= numSaves; ++generation)
            saver.save (target, snapshotOf (generation), [&reported] (const juce::Result& result)
            {
                EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
                ++reported;
            });
        saver.waitForAll();
        EXPECT_EQ (0, saver.getNumPending());
        EXPECT_EQ (target.loadFileAsString(), snapshotOf (numSaves)->render().toString());
        EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return reported == numSaves && heldReplacedFiles (folder) == 0; }))
            << reported << " reported, " << heldReplacedFiles (folder) << " replaced files still held";
    }
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
    folder.deleteRecursively();
}

// What waits on a save (a quit, a new show) sees its result: finishAll returns once every queued save is
// written and its completion has run, a failure included (saves of different files in the order written). The
// message loop does not run any of them a second time.
TEST (ProjectSaver, FinishAllRunsEveryCompletionOnceBeforeItReturns)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("project-saver-finish");
    const auto blocked = folder.getChildFile ("blocked.dmx");
    ASSERT_TRUE (blocked.createDirectory());
    const juce::File targets[] = { folder.getChildFile ("a.dmx"), blocked, folder.getChildFile ("b.dmx") };

    juce::StringArray reports;
    {
        CProjectSaver saver;
        int generation = 0;
        for (const auto& target : targets)
            saver.save (target, snapshotOf (++generation), [&reports, target] (const juce::Result& result)
                        { reports.add (target.getFileName() + (result.wasOk() ? " ok" : " failed")); });
        saver.finishAll();
        reports.sort (false);
        EXPECT_EQ (reports, juce::StringArray ({ "a.dmx ok", "b.dmx ok", "blocked.dmx failed" }));
        TestHelpers::deliverPendingMessages();
        EXPECT_EQ (3, reports.size());
    }
    folder.deleteRecursively();
}

// A save that takes long (a stalled disk) is waited for through the "Saving ..." wait, which names it; a
// healthy save shows nothing. The wait ends by itself once the save is written, and finishAll then
// returns with every completion run. When the operator stops waiting, finishAll returns at once without
// the result, and the save goes on and reports by the message loop when it ends.
TEST (ProjectSaver, ASaveThatTakesLongIsWaitedForInTheOpenAndMayBeLeftToFinishOnItsOwn)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("project-saver-stalled");
    const auto target = folder.getChildFile ("show.dmx");
    SaveWaitAnswers waits;
    juce::StringArray reports;
    const auto report = [&reports] (const juce::Result& result) { reports.add (result.wasOk() ? "ok" : result.getErrorMessage()); };
    CProjectSaver saver;

    saver.save (target, snapshotOf (1), report);
    EXPECT_TRUE (saver.finishAll());
    EXPECT_EQ (reports, juce::StringArray ({ "ok" }));
    EXPECT_TRUE (waits.shown.isEmpty()) << "a healthy save was waited for in the open";

    {
        StalledSaves stalled;
        saver.save (target, snapshotOf (2), report, "the copy of \"demo.dmx\"");
        waits.whileShown = [&] { EXPECT_EQ (1, saver.getNumPending()); stalled.release(); };
        EXPECT_TRUE (saver.finishAll());
        ASSERT_EQ (waits.shown, juce::StringArray ({ "Saving the copy of \"demo.dmx\" ...\n" + target.getFullPathName() }));
        EXPECT_EQ (reports, juce::StringArray ({ "ok", "ok" }));
        EXPECT_EQ (target.loadFileAsString(), snapshotOf (2)->render().toString());
    }
    {
        StalledSaves stalled;
        saver.save (target, snapshotOf (3), report);
        waits.whileShown = {};
        waits.stopWaiting = true;
        EXPECT_FALSE (saver.finishAll());
        EXPECT_EQ (waits.shown[1], "Saving \"show.dmx\" ...\n" + target.getFullPathName());
        EXPECT_EQ (1, saver.getNumPending());
        EXPECT_EQ (2, reports.size());
        stalled.release();
        EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&reports] { return reports.size() == 3; }));
        EXPECT_EQ (reports[2], juce::String ("ok"));
        EXPECT_EQ (target.loadFileAsString(), snapshotOf (3)->render().toString());
    }
    folder.deleteRecursively();
}

// A program without a screen (a test program, a tool) has nowhere to show the box: a save that takes long
// is waited for with the message loop running, as the box would, until it ends.
TEST (ProjectSaver, WithoutAScreenALongSaveIsWaitedForWithTheMessageLoopRunning)
{
    // A run together with window tests has a screen: the box is then tested by those.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        GTEST_SKIP() << "this program has a screen";
    const auto folder = TestHelpers::makeTemporaryFolder ("project-saver-no-screen");
    const auto target = folder.getChildFile ("show.dmx");
    bool reported = false;
    {
        CProjectSaver saver;
        StalledSaves stalled;
        saver.save (target, snapshotOf (1), [&reported] (const juce::Result& result) { reported = result.wasOk(); });
        // Delivered once the wait runs the message loop; a wait that holds the loop ends only at the
        // stall's deadline, with the message still queued.
        bool releasedByTheLoop = false;
        juce::MessageManager::callAsync ([&stalled, &releasedByTheLoop] { releasedByTheLoop = true; stalled.release(); });
        EXPECT_TRUE (saver.finishAll());
        EXPECT_TRUE (releasedByTheLoop) << "the wait held the message loop";
        EXPECT_TRUE (reported);
        TestHelpers::deliverPendingMessages();
    }
    folder.deleteRecursively();
}

// What a save could not keep of the file it replaced (its owner or group, as the writer says) is shown in a
// notice after the save's own result; a save that kept everything, or failed, shows none.
TEST (ProjectSaver, WhatASaveCouldNotKeepOfTheFileIsShownAfterItsResult)
{
    struct Case { const char* name; const char* notKept; bool fails; bool noticed; };
    const Case cases[] = {
        { "kept everything", "", false, false },
        { "not the owner", "\"show.dmx\" was saved, but its owner is now bob (was alice)", false, true },
        { "failed", "\"show.dmx\" was saved, but its owner is now bob (was alice)", true, false },
    };
    const auto folder = TestHelpers::makeTemporaryFolder ("project-saver-not-kept");
    const auto target = folder.getChildFile ("show.dmx");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::StringArray seen;
        CNotice::setHandler ([&seen] (CNotice::Kind kind, const juce::String& title, const juce::String& message)
                             { seen.add ((kind == CNotice::warning ? "warning " : "other ") + title + ": " + message); });
        CProjectSaver::setWriter ([&c] (const juce::File& file, const CJSONSnapshot& snapshot, CReplacedFile& replaced)
        {
            const auto written = CProjectSaver::writeFile (file, snapshot, replaced);
            replaced.setNotKept (c.notKept);
            return c.fails ? juce::Result::fail ("the disk is full") : written;
        });
        {
            CProjectSaver saver;
            saver.save (target, snapshotOf (1), [&seen] (const juce::Result& result)
                        { seen.add (result.wasOk() ? "saved" : "failed"); });
            EXPECT_TRUE (saver.finishAll());
        }
        CProjectSaver::setWriter ({});
        CNotice::setHandler ({});
        auto expected = juce::StringArray (c.fails ? "failed" : "saved");
        if (c.noticed)
            expected.add (juce::String ("warning TavloDMX: ") + c.notKept);
        EXPECT_EQ (expected, seen);
    }
    folder.deleteRecursively();
}

// The show's saves and Exports are written on one lane, the auto-saved copies on the other: a copy held back
// by a stalled backup disk never holds back a save of the show or an Export, and a save held back by a
// stalled show folder never holds back a copy. Whoever waits for one lane is not held by the other, and the
// save held back is written once the disk answers.
TEST (ProjectSaver, AStalledLaneHoldsBackNeitherTheOtherLaneNorItsWaiters)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("project-saver-lanes");
    const auto shows = folder.getChildFile ("shows"), backup = folder.getChildFile ("backup");
    ASSERT_TRUE (shows.createDirectory() && backup.createDirectory());
    const auto show = shows.getChildFile ("show.dmx"), exported = shows.getChildFile ("export.dmx");
    const auto copy = backup.getChildFile ("0123.dmx");
    using Lane = CProjectSaver::Lane;
    struct Case
    {
        const char* what;
        juce::File stalledFolder;
        Lane stalledLane;
        juce::File stalledFile;
        Lane freeLane;
        juce::Array<juce::File> freeFiles;
    };
    const Case cases[] = {
        { "a stalled copy, then a save and an Export", backup, CProjectSaver::copyLane, copy, CProjectSaver::showLane, { show, exported } },
        { "a stalled save, then a copy", shows, CProjectSaver::showLane, show, CProjectSaver::copyLane, { copy } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (const auto& file : { show, exported, copy })
            file.deleteFile();
        SaveWaitAnswers waits;
        waits.stopWaiting = true;
        juce::StringArray reports;
        CProjectSaver saver;
        StalledSaves stalled (StalledSaves::inFolder (c.stalledFolder));
        saver.save (c.stalledFile, snapshotOf (1), [&reports, c] (const juce::Result&) { reports.add (c.stalledFile.getFileName()); },
                    {}, c.stalledLane);
        ASSERT_TRUE (stalled.waitUntilHeld());
        int generation = 1;
        for (const auto& file : c.freeFiles)
            saver.save (file, snapshotOf (++generation), [&reports, file] (const juce::Result& r) { reports.add (file.getFileName() + (r.wasOk() ? "" : " failed")); },
                        {}, c.freeLane);

        EXPECT_TRUE (saver.waitForAll (TestDeadline::hangMs, c.freeLane)) << "the other lane's stall held it back";
        EXPECT_TRUE (saver.finishAll (c.freeLane));
        generation = 1;
        for (const auto& file : c.freeFiles)
            EXPECT_EQ (file.loadFileAsString(), snapshotOf (++generation)->render().toString()) << file.getFileName();
        // Each reported once; saves of different files in the order written.
        juce::StringArray freeReports;
        for (const auto& file : c.freeFiles)
            freeReports.add (file.getFileName());
        freeReports.sort (false);
        auto sortedReports = reports;
        sortedReports.sort (false);
        EXPECT_EQ (sortedReports, freeReports);
        EXPECT_TRUE (waits.shown.isEmpty()) << waits.shown.joinIntoString ("\n");
        EXPECT_EQ (1, saver.getNumPending (c.stalledLane));
        EXPECT_EQ (saver.getFilesBeingWritten(), juce::Array<juce::File> ({ c.stalledFile }));
        EXPECT_FALSE (c.stalledFile.existsAsFile());

        // Whoever waits for the stalled lane is told, and may stop waiting.
        EXPECT_FALSE (saver.finishAll (c.stalledLane));
        EXPECT_EQ (waits.shown, juce::StringArray ({ "Saving \"" + c.stalledFile.getFileName() + "\" ...\n" + c.stalledFile.getFullPathName() }));
        stalled.release();
        saver.waitForAll();
        EXPECT_EQ (c.stalledFile.loadFileAsString(), snapshotOf (1)->render().toString());
        TestHelpers::deliverPendingMessages();
        EXPECT_EQ (reports.size(), c.freeFiles.size() + 1);
    }
    folder.deleteRecursively();
}

// Saves to one file reach it in the order they were asked, also when one was asked as a copy and the next as
// a save of the show (an Export over the auto-saved copy's file): the later one is never written first and
// then replaced by the earlier one. The outcome of each save says how it ended, to any thread.
TEST (ProjectSaver, SavesToOneFileStayInTheOrderAskedOnEitherLane)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("project-saver-one-file");
    const auto target = folder.getChildFile ("0123.dmx");
    for (const auto first : { CProjectSaver::copyLane, CProjectSaver::showLane })
    {
        SCOPED_TRACE (first == CProjectSaver::copyLane ? "a copy, then a save" : "a save, then a copy");
        const auto second = first == CProjectSaver::copyLane ? CProjectSaver::showLane : CProjectSaver::copyLane;
        CProjectSaver saver;
        // Only the first write of the file is held back.
        auto writes = std::make_shared<std::atomic<int>> (0);
        StalledSaves stalled ([writes] (const juce::File&) { return writes->fetch_add (1) == 0; });
        const auto earlier = saver.save (target, snapshotOf (1), {}, {}, first);
        ASSERT_TRUE (stalled.waitUntilHeld());
        const auto later = saver.save (target, snapshotOf (2), {}, {}, second);
        EXPECT_FALSE (earlier->written.wait (0));
        stalled.release();
        ASSERT_TRUE (later->written.wait (TestDeadline::hangMs));
        ASSERT_TRUE (earlier->written.wait (TestDeadline::hangMs));
        EXPECT_TRUE (earlier->result.wasOk() && later->result.wasOk());
        saver.waitForAll();
        EXPECT_EQ (target.loadFileAsString(), snapshotOf (2)->render().toString());
        TestHelpers::deliverPendingMessages();
    }
    folder.deleteRecursively();
}

// A save held back by its disk holds back no save of another file, on either lane: an Export to a healthy
// folder, a save of another show, a copy of another show are written while it stalls. The save held back is
// written once its disk answers, and saves to it asked meanwhile are written after it, in order.
TEST (ProjectSaver, AStalledSaveHoldsBackNoSaveOfAnotherFile)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("project-saver-other-files");
    const auto show = folder.getChildFile ("stalled disk/show.dmx"), other = folder.getChildFile ("stalled disk/other.dmx");
    const auto exported = folder.getChildFile ("healthy/rescue.dmx");
    const auto copy = folder.getChildFile ("backup/0123.dmx"), otherCopy = folder.getChildFile ("backup/4567.dmx");
    for (const auto& file : { show, exported, copy })
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
    using Lane = CProjectSaver::Lane;
    struct Case
    {
        const char* what;
        juce::File stalledFile;
        Lane stalledLane;
        juce::File freeFile;
        Lane freeLane;
    };
    const Case cases[] = {
        { "a save of the show, then an Export to a healthy folder", show, CProjectSaver::showLane, exported, CProjectSaver::showLane },
        { "a save of the show, then a save of another show on the same disk", show, CProjectSaver::showLane, other, CProjectSaver::showLane },
        { "an Export, then a save of the show", exported, CProjectSaver::showLane, show, CProjectSaver::showLane },
        { "a copy, then a copy of another show", copy, CProjectSaver::copyLane, otherCopy, CProjectSaver::copyLane },
        { "a save of the show, then a copy", show, CProjectSaver::showLane, copy, CProjectSaver::copyLane },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (const auto& file : { show, other, exported, copy, otherCopy })
            file.deleteFile();
        SaveWaitAnswers waits;
        CProjectSaver saver;
        // Only the first write of the stalled file is held back: the disk answers for the saves after it.
        auto heldOnce = std::make_shared<std::atomic<bool>> (false);
        StalledSaves stalled ([c, heldOnce] (const juce::File& target) { return target == c.stalledFile && ! heldOnce->exchange (true); });
        const auto stalledSave = saver.save (c.stalledFile, snapshotOf (1), {}, {}, c.stalledLane);
        ASSERT_TRUE (stalled.waitUntilHeld());
        const auto freeSave = saver.save (c.freeFile, snapshotOf (2), {}, {}, c.freeLane);
        const auto laterSave = saver.save (c.stalledFile, snapshotOf (3), {}, {}, c.stalledLane);

        ASSERT_TRUE (freeSave->written.wait (TestDeadline::hangMs));
        EXPECT_FALSE (stalledSave->written.wait (0)) << "the other file was written only once the stalled disk answered";
        EXPECT_TRUE (freeSave->result.wasOk()) << freeSave->result.getErrorMessage();
        EXPECT_EQ (c.freeFile.loadFileAsString(), snapshotOf (2)->render().toString());
        EXPECT_FALSE (c.stalledFile.existsAsFile());
        EXPECT_FALSE (laterSave->written.wait (0)) << "a later save of the stalled file went before the earlier one";
        EXPECT_EQ (saver.getFilesBeingWritten(), juce::Array<juce::File> ({ c.stalledFile, c.stalledFile }));

        stalled.release();
        saver.waitForAll();
        EXPECT_TRUE (stalledSave->result.wasOk() && laterSave->result.wasOk());
        EXPECT_EQ (c.stalledFile.loadFileAsString(), snapshotOf (3)->render().toString());
        EXPECT_TRUE (saver.getFilesBeingWritten().isEmpty());
        EXPECT_TRUE (waits.shown.isEmpty()) << waits.shown.joinIntoString ("\n");
        TestHelpers::deliverPendingMessages();
    }
    folder.deleteRecursively();
}
