// A show's sound track through the main component, with real files in a folder of the test's own and the
// working folder holding another show's tracks of the same names: opened by its full path, saved to its
// own file, saved as another file elsewhere, its folder moved, and its auto-saved copy loaded.
#include "CConfirmation.h"
#include "CEngine.h"
#include "CNotice.h"
#include "CProjectFileChooser.h"
#include "CProjectPaths.h"
#include "CSaveQuestion.h"
#include "CSettings.h"
#include "CCommandTable.h"
#include "DemoSequence.h"
#include "DemoShow.h"
#include "MainComponentRig.h"
#include "ScopedWorkingFolder.h"
#include "SoundTrackFiles.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

using juce::String;

namespace
{
class ShowSoundTrackPaths : public MainComponentRig
{
protected:
    void SetUp() override
    {
        MainComponentRig::SetUp();
        CSettings::getInstance()->removeValue ("projectFolder");
        CConfirmation::setHandler ([this] (const String&, const String&) { return confirmAnswer; });
        CSaveQuestion::setHandler ([] { return CSaveQuestion::no; });
        CProjectFileChooser::setHandler ([this] (bool, const juce::File&) { return chosenFile; });
    }

    void TearDown() override
    {
        if (main != nullptr)
        {
            main->waitForSaves();
            main->getAutoSaveFile().deleteFile();
        }
        close();
        TestHelpers::deliverPendingMessages();
        MainComponentRig::TearDown();
        CProjectPaths::setProjectFile ({});
    }

    juce::File at (const String& relative) const { return files.getFolder().getChildFile (relative); }

    // The demo show in the given folder, naming its sound track by the text given.
    juce::File writeShow (const String& folder, const String& audioFile)
    {
        auto project = DemoShow::parse();
        project["sequences"]["1"].getDynamicObject()->setProperty ("audioFile", audioFile);
        const auto file = at (folder + "/demo.dmx");
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText (juce::JSON::toString (project)));
        return file;
    }

    static String storedTrack (const juce::File& show)
    {
        return juce::JSON::parse (show.loadFileAsString())["sequences"]["1"]["audioFile"].toString();
    }

    // The demo sequence of the show in the engine; null when the show has none.
    static CSequence* sequence()
    {
        auto found = CEngine::getInstance()->getSequence (DemoSequence::sequenceID);
        return found.get();
    }

    static juce::File trackFile() { return sequence() != nullptr ? sequence()->getAudioFile() : juce::File(); }
    static double trackLength() { return sequence() != nullptr ? sequence()->getLength() : -1.0; }

    SoundTrackFolder files;
    juce::File chosenFile;
    bool confirmAnswer = false;
};
} // namespace

TEST_F (ShowSoundTrackPaths, AShowKeepsItsOwnTrackThroughSavesMovesAndItsAutoSavedCopy)
{
    for (const String text : { "soundtrack.wav", "audio/opener.wav" })
    {
        SCOPED_TRACE (text);
        const auto base = text.upToFirstOccurrenceOf (".", false, false).replace ("/", "-");
        const auto show = writeShow (base + "/show", text);
        const auto ownTrack = show.getParentDirectory().getChildFile (text);
        ASSERT_TRUE (ownTrack.getParentDirectory().createDirectory());
        ASSERT_TRUE (DemoSequence::soundTrack().copyFileTo (ownTrack));
        // Another show's tracks of the same names, shorter, where the console was started.
        files.write (base + "/work/" + text, 5.0);
        const ScopedWorkingFolder working (at (base + "/work"));

        open (show);
        EXPECT_EQ (show.getParentDirectory().getChildFile (text), trackFile());
        EXPECT_DOUBLE_EQ (DemoSequence::trackSeconds, trackLength());

        main->saveProjectFile (false, {});
        finishSaves();
        EXPECT_EQ (text, storedTrack (show)) << "saved to its own file";

        // The auto-saved copy lies in the backup folder; its path still leads beside the show.
        CEngine::getInstance()->setChanged (true);
        main->autoSave();
        finishSaves();
        const auto copy = main->getAutoSaveFile();
        EXPECT_EQ (text, storedTrack (copy)) << "auto-saved copy";

        // Saved as a file in another folder: the text leads from there to the same track.
        chosenFile = at (base + "/other/demo.dmx");
        ASSERT_TRUE (chosenFile.getParentDirectory().createDirectory());
        main->perform (juce::ApplicationCommandTarget::InvocationInfo (CCommandTable::exportProject));
        finishSaves();
        CSettings::getInstance()->removeValue ("projectFolder");
        open (chosenFile);
        EXPECT_EQ (show.getParentDirectory().getChildFile (text), trackFile()) << storedTrack (chosenFile);
        EXPECT_DOUBLE_EQ (DemoSequence::trackSeconds, trackLength());

        // The newer auto-saved copy loaded in the show's place finds the track beside the show.
        open (show);
        // A change the file does not hold: a copy holding nothing more is not offered.
        CEngine::getInstance()->setSpeed (CEngine::getInstance()->getSpeed() + 1.0f, false, nullptr);
        CEngine::getInstance()->setChanged (true);
        main->autoSave();
        finishSaves();
        ASSERT_TRUE (copy.setLastModificationTime (show.getLastModificationTime() + juce::RelativeTime::minutes (1)));
        confirmAnswer = true;
        open (show);
        confirmAnswer = false;
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([] { return CEngine::getInstance()->isChanged(); }))
            << "the auto-saved copy was not loaded";
        EXPECT_EQ (show.getParentDirectory().getChildFile (text), trackFile());
        EXPECT_DOUBLE_EQ (DemoSequence::trackSeconds, trackLength());

        // The show's folder moved whole.
        main = nullptr;
        ASSERT_TRUE (copy.deleteFile());
        const auto moved = at (base + "/moved");
        ASSERT_TRUE (show.getParentDirectory().moveFileTo (moved));
        open (moved.getChildFile ("demo.dmx"));
        EXPECT_EQ (moved.getChildFile (text), trackFile());
        EXPECT_DOUBLE_EQ (DemoSequence::trackSeconds, trackLength());
    }
}

TEST_F (ShowSoundTrackPaths, ATrackNotFoundKeepsItsTextInEverySave)
{
    const String text ("audio/gone.wav");
    const auto show = writeShow ("show", text);
    files.write ("work/" + text, 5.0);
    const ScopedWorkingFolder working (at ("work"));

    open (show);
    ASSERT_NE (nullptr, sequence());
    EXPECT_FALSE (sequence()->hasSoundTrack());
    EXPECT_EQ (show.getParentDirectory().getChildFile (text), trackFile());
    EXPECT_FALSE (sequence()->getEvents().isEmpty());

    main->saveProjectFile (false, {});
    finishSaves();
    EXPECT_EQ (text, storedTrack (show));

    chosenFile = at ("other/demo.dmx");
    ASSERT_TRUE (chosenFile.getParentDirectory().createDirectory());
    main->perform (juce::ApplicationCommandTarget::InvocationInfo (CCommandTable::exportProject));
    finishSaves();
    EXPECT_EQ (text, storedTrack (chosenFile));
}

// A track outside the show's folder, named in full by the show, while the "projectFolder" setting (the
// folder of the last file dialog) lies elsewhere in the same tree.
class ShowSoundTrackOutsideTheShow : public ShowSoundTrackPaths
{
protected:
    void SetUp() override
    {
        ShowSoundTrackPaths::SetUp();
        ASSERT_TRUE (track.getParentDirectory().createDirectory());
        ASSERT_TRUE (DemoSequence::soundTrack().copyFileTo (track));
        show = writeShow ("shows/a", track.getFullPathName());
        ASSERT_TRUE (at ("library/sets").createDirectory());
        CSettings::getInstance()->setValue ("projectFolder", at ("library/sets").getFullPathName());
    }

    const juce::File track = at ("library/music/opener.wav");
    juce::File show;
};

TEST_F (ShowSoundTrackOutsideTheShow, IsStillFoundAfterTheProjectFolderSettingChanged)
{
    open (show);
    ASSERT_EQ (track, trackFile());
    main->saveProjectFile (false, {});
    finishSaves();

    // Later the operator opens or saves a show elsewhere: the setting follows the dialog.
    ASSERT_TRUE (at ("elsewhere/deeper").createDirectory());
    CSettings::getInstance()->setValue ("projectFolder", at ("elsewhere/deeper").getFullPathName());
    open (show);
    EXPECT_EQ (track, trackFile()) << "stored as \"" << storedTrack (show) << "\": neither the show nor its track moved";
}

TEST_F (ShowSoundTrackOutsideTheShow, IsNotSwappedForAnotherShowsTrackOfTheSameName)
{
    // Another show's track of the same name, in the shows' own music folder.
    files.write ("shows/music/opener.wav", 5.0);

    open (show);
    ASSERT_EQ (track, trackFile());
    main->saveProjectFile (false, {});
    finishSaves();
    open (show);
    EXPECT_EQ (track, trackFile()) << "stored as \"" << storedTrack (show) << "\"";
    main->saveProjectFile (false, {});
    finishSaves();
    open (show);
    EXPECT_EQ (track, trackFile()) << "stored as \"" << storedTrack (show) << "\" after the second save";
}

TEST_F (ShowSoundTrackPaths, AShowsOpenSaysOnceWhichTracksWereNotFoundBesideItAndAsksNothing)
{
    files.write ("library/music/opener.wav", 1.0);
    ASSERT_TRUE (at ("library/sets").createDirectory());
    files.write ("beside/soundtrack.wav", 1.0);
    struct Case
    {
        const char* what;
        const char* showFolder;
        const char* audioFile;
        const char* expected; // empty: no notice
    };
    const String shows = at ("shows").getFullPathName(), sets = at ("library/sets").getFullPathName();
    const String throughSetting = "Sound track \"../music/opener.wav\" found only through the \"projectFolder\" setting: "
                                  + at ("library/music/opener.wav").getFullPathName() + ". Not in " + shows
                                  + "/old (the show's folder).";
    const String notFound = "Sound track \"gone.wav\" not found. Looked in " + shows + "/gone (the show's folder) and "
                            + sets + " (the \"projectFolder\" setting).";
    const Case cases[] = {
        { "found only through the setting", "shows/old", "../music/opener.wav", throughSetting.toRawUTF8() },
        { "not found", "shows/gone", "gone.wav", notFound.toRawUTF8() },
        { "found beside the show", "beside", "soundtrack.wav", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CSettings::getInstance()->setValue ("projectFolder", sets);
        const auto show = writeShow (c.showFolder, c.audioFile);
        open (show);
        auto* notice = &main->getSoundTrackNotice();
        EXPECT_EQ (String (c.expected).isNotEmpty(), notice->isVisible());
        EXPECT_EQ (String (c.expected), notice->getText());
        // Nothing waits for the operator: no box, nothing modal.
        EXPECT_EQ (0, juce::ModalComponentManager::getInstance()->getNumModalComponents());
        EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("\n");
        if (String (c.expected).isEmpty())
            continue;

        // Closed by the operator, it stays closed through saves; the next open of the show says it again
        // as long as it holds.
        notice->getCloseButton().triggerClick();
        TestHelpers::deliverPendingMessages();
        EXPECT_FALSE (notice->isVisible());
        CEngine::getInstance()->setChanged (true);
        main->saveProjectFile (false, {});
        CEngine::getInstance()->setSpeed (CEngine::getInstance()->getSpeed() + 1.0f, false, nullptr);
        CEngine::getInstance()->setChanged (true);
        main->autoSave();
        finishSaves();
        EXPECT_FALSE (notice->isVisible());

        // The auto-saved copy loaded into the show is a show loaded too: what it says holds for the copy,
        // whose tracks were written for the show's file.
        ASSERT_TRUE (main->getAutoSaveFile().setLastModificationTime (show.getLastModificationTime() + juce::RelativeTime::minutes (1)));
        confirmAnswer = true;
        open (show);
        confirmAnswer = false;
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([] { return CEngine::getInstance()->isChanged(); }))
            << "the auto-saved copy was not loaded";
        notice = &main->getSoundTrackNotice();
        EXPECT_EQ (String (c.what) == "not found", notice->isVisible()) << notice->getText();
        main->getAutoSaveFile().deleteFile();
    }
}
