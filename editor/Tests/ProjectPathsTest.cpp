// Paths a show stores (sound tracks) against real files in a folder of the test's own: where a relative
// path is looked up, never in the working folder, and how a file is written back so that the show's file
// alone finds it again, also when the show or the track is reached through a link and whatever the
// "projectFolder" setting says by then.
#include "CProjectPaths.h"
#include "CSettings.h"
#include "ScopedWorkingFolder.h"
#include "SoundTrackFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using juce::String;

namespace
{
class ProjectPaths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CProjectPaths::setProjectFile ({});
        CSettings::getInstance()->removeValue ("projectFolder");
    }

    void TearDown() override
    {
        CProjectPaths::setProjectFile ({});
        CSettings::getInstance()->removeValue ("projectFolder");
    }

    juce::File at (const String& relative) const { return files.getFolder().getChildFile (relative); }

    // The file as the system finds it.
    static juce::File systemPath (const juce::File& file)
    {
        char resolved[PATH_MAX];
        if (::realpath (file.getFullPathName().toRawUTF8(), resolved) == nullptr)
            return {};
        return juce::File (String::fromUTF8 (resolved));
    }

    // A symbolic link at the path given holding the text given, as `ln -s` makes it.
    void link (const String& linkPath, const String& target)
    {
        at (linkPath).getParentDirectory().createDirectory();
        ASSERT_EQ (0, ::symlink (target.toRawUTF8(), at (linkPath).getFullPathName().toRawUTF8())) << linkPath;
    }

    // An (empty) show file at the path given, with its folders.
    bool writeShow (const String& relative) const
    {
        return at (relative).getParentDirectory().createDirectory() && at (relative).replaceWithText ("{}");
    }

    void setProjectFolder (const String& setting)
    {
        if (setting.isEmpty())
            CSettings::getInstance()->removeValue ("projectFolder");
        else if (juce::File::isAbsolutePath (setting))
            CSettings::getInstance()->setValue ("projectFolder", setting);
        else
            CSettings::getInstance()->setValue ("projectFolder", at (setting).getFullPathName());
    }

    // The file a stored text names when the system reads it beside the show's file, as a program that
    // opens "<the show's folder>/<text>" would; the empty file when the system finds none.
    static juce::File systemFindsBeside (const juce::File& show, const String& stored)
    {
        if (juce::File::isAbsolutePath (stored))
            return systemPath (juce::File (stored));
        const auto realShow = systemPath (show);
        if (realShow == juce::File())
            return {};
        char resolved[PATH_MAX];
        const auto joined = realShow.getParentDirectory().getFullPathName() + "/" + stored;
        if (::realpath (joined.toRawUTF8(), resolved) == nullptr)
            return {};
        return juce::File (String::fromUTF8 (resolved));
    }

    SoundTrackFolder files;
};
} // namespace

TEST_F (ProjectPaths, ARelativePathIsLookedUpBesideTheShowThenInTheProjectFolderNeverInTheWorkingFolder)
{
    enum Place { besideShow = 1, inProjectFolder = 2, inWorkingFolder = 4 };
    enum Outcome { foundBesideShow, foundInProjectFolder, missingBesideShow, missingInProjectFolder, nowhereToLook };
    struct Case
    {
        const char* what;
        bool showHasFile;
        bool projectFolderSet;
        int tracksAt;
        Outcome expected;
    };
    const Case cases[] = {
        { "beside the show and in the working folder", true, false, besideShow | inWorkingFolder, foundBesideShow },
        { "only in the working folder", true, false, inWorkingFolder, missingBesideShow },
        { "everywhere", true, true, besideShow | inProjectFolder | inWorkingFolder, foundBesideShow },
        { "in the project folder and the working folder", true, true, inProjectFolder | inWorkingFolder, foundInProjectFolder },
        { "only in the working folder, project folder set", true, true, inWorkingFolder, missingBesideShow },
        { "show without a file: the project folder", false, true, inProjectFolder | inWorkingFolder, foundInProjectFolder },
        { "show without a file, not in the project folder", false, true, inWorkingFolder, missingInProjectFolder },
        { "show without a file, no project folder", false, false, inWorkingFolder, nowhereToLook },
    };

    using Lookup = CProjectPaths::Lookup;
    int number = 0;
    for (const auto& c : cases)
    {
        for (const String text : { "soundtrack.wav", "audio/soundtrack.wav" })
        {
            SCOPED_TRACE (String (c.what) + ", " + text);
            const auto base = "case" + String (++number) + "/";
            for (const auto& place : { "show", "projectFolder", "work" })
                ASSERT_TRUE (at (base + place).createDirectory());
            const auto show = at (base + "show/show.dmx");
            ASSERT_TRUE (show.replaceWithText ("{}"));
            if (c.tracksAt & besideShow)
                files.write (base + "show/" + text, 1.0);
            if (c.tracksAt & inProjectFolder)
                files.write (base + "projectFolder/" + text, 1.0);
            if (c.tracksAt & inWorkingFolder)
                files.write (base + "work/" + text, 1.0);

            const ScopedWorkingFolder working (at (base + "work"));
            CProjectPaths::setProjectFile (c.showHasFile ? show : juce::File());
            setProjectFolder (c.projectFolderSet ? base + "projectFolder" : String());

            const CProjectPaths::LookupRecord record;
            const auto resolved = CProjectPaths::resolve (text);
            ASSERT_EQ (1, record.getLookups().size());
            const auto lookup = record.getLookups().getFirst();
            EXPECT_EQ (text, lookup.storedText);
            EXPECT_EQ (resolved, lookup.file);
            EXPECT_EQ (c.showHasFile ? at (base + "show") : juce::File(), lookup.showFolder);
            const bool settingTried = c.projectFolderSet && c.expected != foundBesideShow;
            EXPECT_EQ (settingTried ? at (base + "projectFolder") : juce::File(), lookup.settingFolder);
            switch (c.expected)
            {
                case foundBesideShow:
                case missingBesideShow:
                    EXPECT_EQ (at (base + "show/" + text), resolved);
                    break;
                case foundInProjectFolder:
                case missingInProjectFolder:
                    EXPECT_EQ (at (base + "projectFolder/" + text), resolved);
                    break;
                case nowhereToLook:
                    EXPECT_EQ (juce::File(), resolved);
                    EXPECT_EQ (Lookup::Outcome::notFound, lookup.outcome);
                    continue;
            }
            const bool found = c.expected == foundBesideShow || c.expected == foundInProjectFolder;
            EXPECT_EQ (found, resolved.existsAsFile());
            EXPECT_EQ (c.expected == foundBesideShow ? Lookup::Outcome::found
                       : c.expected == foundInProjectFolder ? Lookup::Outcome::foundThroughSetting
                                                            : Lookup::Outcome::notFound,
                       lookup.outcome);

            // A file not found is written back as it was read; one found through the setting is written
            // for the show's file from now on (in full for a show without one).
            String written = text;
            if (c.expected == foundInProjectFolder)
                written = c.showHasFile ? "../projectFolder/" + text : resolved.getFullPathName();
            EXPECT_EQ (written, CProjectPaths::toStoredPath (resolved));
        }
    }
}

TEST_F (ProjectPaths, AStoredPathLeadsFromTheShowsRealFolderToTheSameFileWhateverTheSettingSaysLater)
{
    struct Case
    {
        const char* what;
        const char* showFile; // relative to the test's folder; empty for a show without a file
        const char* track; // relative to the test's folder, or absolute
        const char* settingAtSave; // the "projectFolder" setting, relative to the test's folder; empty when unset
        const char* settingAtOpen;
        const char* expected; // empty: the full path
    };
    const Case cases[] = {
        { "beside the show", "real/show.dmx", "real/soundtrack.wav", "", "", "soundtrack.wav" },
        { "in a sub-folder of the show's", "real/show.dmx", "real/audio/song.wav", "sets", "", "audio/song.wav" },
        { "beside the show's folder", "real/show.dmx", "music/a.wav", "", "", "../music/a.wav" },
        { "beside it, the setting at the track's folder", "real/show.dmx", "music/a.wav", "music", "", "../music/a.wav" },
        { "the setting changed between save and open", "real/show.dmx", "music/a.wav", "sets", "elsewhere", "../music/a.wav" },
        { "another top folder", "real/show.dmx", "/nonexistent-tavlo-audio/a.wav", "sets", "", "" },
        { "a show opened through a linked folder", "alias/show.dmx", "music/a.wav", "sets", "sets", "../music/a.wav" },
        { "a linked folder whose \"..\" is not the text's", "link/show.dmx", "music/a.wav", "", "", "../../music/a.wav" },
        { "beside a linked folder, a file of that name beside the link", "link/show.dmx", "deep/b.wav", "", "", "../b.wav" },
        { "a show file and folder not made yet, under a link", "link/new/show.dmx", "deep/b.wav", "", "", "../../b.wav" },
        { "a link to the show file: beside the link is outside", "desk/show.dmx", "desk/cue.wav", "", "", "../desk/cue.wav" },
        { "a show file not written yet", "music/new.dmx", "music/a.wav", "sets", "", "a.wav" },
        { "a folder whose name begins as a home folder's", "real/show.dmx", "real/~old/a.wav", "", "", "./~old/a.wav" },
        { "a show without a file", "", "music/a.wav", "music", "", "" },
    };

    for (const auto* track : { "real/soundtrack.wav", "real/audio/song.wav", "music/a.wav", "deep/b.wav", "desk/cue.wav",
                               "real/~old/a.wav" })
        files.write (track, 1.0);
    // What "../b.wav" names beside the link when its text is shortened rather than followed.
    files.write ("b.wav", 2.0);
    ASSERT_TRUE (writeShow ("real/show.dmx"));
    ASSERT_TRUE (writeShow ("deep/real/show.dmx"));
    for (const auto* folder : { "sets", "elsewhere" })
        ASSERT_TRUE (at (folder).createDirectory());
    link ("alias", "real");
    link ("link", "deep/real");
    link ("desk/show.dmx", "../real/show.dmx");

    const ScopedWorkingFolder working (at ("music"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const String showName (c.showFile);
        const auto show = showName.isEmpty() ? juce::File() : at (showName);
        const auto track = juce::File::isAbsolutePath (c.track) ? juce::File (c.track) : at (c.track);

        CProjectPaths::setProjectFile (show);
        setProjectFolder (c.settingAtSave);
        const auto stored = CProjectPaths::toStoredPath (track);
        EXPECT_EQ (String (c.expected).isEmpty() ? track.getFullPathName() : String (c.expected), stored);

        // Opened again: the text leads to the same file, for the console and for the system alike.
        setProjectFolder (c.settingAtOpen);
        const auto resolved = CProjectPaths::resolve (stored);
        if (track.existsAsFile())
        {
            EXPECT_EQ (systemPath (track), systemPath (resolved)) << stored;
            if (show.existsAsFile())
            {
                EXPECT_EQ (systemPath (track), systemFindsBeside (show, stored)) << stored;
            }
        }
        else
        {
            EXPECT_EQ (track, resolved) << stored;
        }
    }
}

TEST_F (ProjectPaths, APathWrittenRelativeToTheSettingIsStillReadAndThenWrittenForTheShow)
{
    // Files written before kept a track outside the show's folder relative to the setting.
    files.write ("library/music/a.wav", 1.0);
    ASSERT_TRUE (writeShow ("shows/a/show.dmx"));
    ASSERT_TRUE (at ("library/sets").createDirectory());
    CProjectPaths::setProjectFile (at ("shows/a/show.dmx"));
    setProjectFolder ("library/sets");

    const CProjectPaths::LookupRecord record;
    const auto resolved = CProjectPaths::resolve ("../music/a.wav");
    EXPECT_EQ (at ("library/music/a.wav"), resolved);
    ASSERT_EQ (1, record.getLookups().size());
    EXPECT_EQ (CProjectPaths::Lookup::Outcome::foundThroughSetting, record.getLookups()[0].outcome);
    EXPECT_EQ (at ("shows/a"), record.getLookups()[0].showFolder);
    EXPECT_EQ (at ("library/sets"), record.getLookups()[0].settingFolder);

    const auto stored = CProjectPaths::toStoredPath (resolved);
    EXPECT_EQ (String ("../../library/music/a.wav"), stored);
    setProjectFolder ({});
    EXPECT_EQ (resolved, CProjectPaths::resolve (stored));
}

TEST_F (ProjectPaths, ADotDotInAStoredPathIsTakenAsTheSystemTakesIt)
{
    // "music" is a link two folders down: its ".." is "deep", not the show's folder.
    files.write ("show/b.wav", 2.0);
    files.write ("deep/b.wav", 1.0);
    files.write ("deep/sub/c.wav", 1.0);
    ASSERT_TRUE (writeShow ("show/show.dmx"));
    link ("show/music", "../deep/sub");
    CProjectPaths::setProjectFile (at ("show/show.dmx"));

    struct Case
    {
        const char* text;
        const char* expected; // relative to the test's folder
    };
    const Case cases[] = {
        { "music/../b.wav", "deep/b.wav" },
        { "music/./c.wav", "show/music/c.wav" },
        { "./b.wav", "show/b.wav" },
        { "../deep/sub/../b.wav", "deep/b.wav" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto resolved = CProjectPaths::resolve (c.text);
        EXPECT_EQ (systemPath (at (c.expected)), systemPath (resolved));
        EXPECT_EQ (systemPath (resolved), systemFindsBeside (at ("show/show.dmx"), c.text));
    }
    // The same in a full path.
    const auto full = at ("show/music").getFullPathName() + "/../b.wav";
    EXPECT_EQ (systemPath (at ("deep/b.wav")), systemPath (CProjectPaths::resolve (full)));
}

TEST_F (ProjectPaths, AShowOrTrackReachedThroughALinkIsWrittenAsTheSystemFindsIt)
{
    struct Case
    {
        const char* what;
        const char* showFile;
        const char* track;
        const char* expected; // empty: the full path
    };
    const Case cases[] = {
        { "show through a link to its folder, track by the real path", "link/show.dmx", "real/audio/song.wav", "audio/song.wav" },
        { "show by the real path, track through the link", "real/show.dmx", "link/audio/song.wav", "audio/song.wav" },
        { "both through the link", "link/show.dmx", "link/audio/song.wav", "audio/song.wav" },
        { "a link to the show file: its tracks lie beside the real file", "desk/show.dmx", "real/audio/song.wav", "audio/song.wav" },
        { "a link to the show file: a track beside the link is outside", "desk/show.dmx", "desk/cue.wav", "../desk/cue.wav" },
        { "a linked folder inside the show's folder", "real/show.dmx", "real/music/b.wav", "music/b.wav" },
        { "a linked folder inside a show reached through a link", "link/show.dmx", "link/music/b.wav", "music/b.wav" },
    };

    files.write ("real/audio/song.wav", 1.0);
    files.write ("elsewhere/b.wav", 1.0);
    files.write ("desk/cue.wav", 1.0);
    ASSERT_TRUE (at ("real/show.dmx").replaceWithText ("{}"));
    link ("link", "real");
    link ("desk/show.dmx", "../real/show.dmx");
    link ("real/music", "../elsewhere");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CProjectPaths::setProjectFile (at (c.showFile));
        const auto track = at (c.track);
        const auto stored = CProjectPaths::toStoredPath (track);
        EXPECT_EQ (String (c.expected).isEmpty() ? track.getFullPathName() : String (c.expected), stored);
        EXPECT_EQ (systemPath (track), systemPath (CProjectPaths::resolve (stored))) << stored;
    }
}

TEST_F (ProjectPaths, AFileNotFoundKeepsTheTextItWasReadFromUntilItIsThere)
{
    ASSERT_TRUE (at ("show").createDirectory());
    ASSERT_TRUE (at ("show/show.dmx").replaceWithText ("{}"));
    CProjectPaths::setProjectFile (at ("show/show.dmx"));
    const ScopedWorkingFolder working (files.getFolder());

    for (const auto* text : { "gone.wav", "audio/gone.wav", "../shared/gone.wav", "/nonexistent-tavlo-audio/gone.wav" })
    {
        SCOPED_TRACE (text);
        const auto resolved = CProjectPaths::resolve (text);
        EXPECT_FALSE (resolved.existsAsFile());
        EXPECT_EQ (String (text), CProjectPaths::getUnresolvedText (resolved));
        EXPECT_EQ (String (text), CProjectPaths::toStoredPath (resolved));
    }

    // Once the file is there, it is written as any other.
    const auto back = files.write ("shared/gone.wav", 1.0);
    EXPECT_EQ (back, CProjectPaths::resolve ("../shared/gone.wav"));
    EXPECT_EQ (String(), CProjectPaths::getUnresolvedText (back));
    EXPECT_EQ (String ("../shared/gone.wav"), CProjectPaths::toStoredPath (back));
}

// A show reached through a link into a folder whose name is not UTF-8 text (a Latin-1 "a\xf0"): its real path
// cannot be held as text, so the show's folder is the one it was named in; nothing is read past a text's end.
TEST_F (ProjectPaths, AShowWhoseRealFolderIsNoTextIsTakenFromTheFolderItWasNamedIn)
{
    const auto base = files.getFolder().getFullPathName().toStdString();
    const std::string folder = base + "/a\xf0-a-folder-name-long-enough-to-run-past-its-text";
    ASSERT_EQ (0, ::mkdir (folder.c_str(), 0755));
    const int show = ::open ((folder + "/show.dmx").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE (show, 0);
    ::close (show);
    ASSERT_TRUE (at ("shows").createDirectory());
    ASSERT_EQ (0, ::symlink ((folder + "/show.dmx").c_str(), at ("shows/show.dmx").getFullPathName().toRawUTF8()));

    CProjectPaths::setProjectFile (at ("shows/show.dmx"));
    EXPECT_EQ (at ("shows"), CProjectPaths::getProjectFileFolder());
    const auto track = files.write ("shows/track.wav", 1.0);
    EXPECT_EQ (String ("track.wav"), CProjectPaths::toStoredPath (track));
}
