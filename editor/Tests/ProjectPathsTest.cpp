// Paths a show stores (sound tracks) against real files in a folder of the test's own: where a relative
// path is looked up, never in the working folder, and how a file is written back, relative to the show's
// folder when it lies inside it, also when the show or the track is reached through a link.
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

    void setProjectFolder (const String& setting)
    {
        if (setting.isEmpty())
            CSettings::getInstance()->removeValue ("projectFolder");
        else if (juce::File::isAbsolutePath (setting))
            CSettings::getInstance()->setValue ("projectFolder", setting);
        else
            CSettings::getInstance()->setValue ("projectFolder", at (setting).getFullPathName());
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

            const auto resolved = CProjectPaths::resolve (text);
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
                    continue;
            }
            const bool found = c.expected == foundBesideShow || c.expected == foundInProjectFolder;
            EXPECT_EQ (found, resolved.existsAsFile());
            // Found or not, a save writes the text that was read.
            EXPECT_EQ (text, CProjectPaths::toStoredPath (resolved));
        }
    }
}

TEST_F (ProjectPaths, AFileInsideTheShowsFolderIsWrittenRelativeToItAndOthersAsTheProjectFolderSays)
{
    struct Case
    {
        const char* what;
        const char* showFile; // relative to the test's folder; empty for a show without a file
        const char* projectFolder; // relative to the test's folder, or absolute; empty when unset
        const char* track;
        const char* expected; // empty: the full path
    };
    const Case cases[] = {
        { "beside the show", "show/show.dmx", "", "show/soundtrack.wav", "soundtrack.wav" },
        { "in a sub-folder of the show's", "show/show.dmx", "", "show/audio/song.wav", "audio/song.wav" },
        { "in the show's folder, project folder elsewhere", "show/show.dmx", "other", "show/audio/song.wav", "audio/song.wav" },
        { "outside the show's folder, no project folder", "show/show.dmx", "", "music/a.wav", "" },
        { "outside, project folder under the same top folder", "show/show.dmx", "show", "music/a.wav", "../music/a.wav" },
        { "outside, project folder under another top folder", "show/show.dmx", "/nonexistent-tavlo-project", "music/a.wav", "" },
        { "a show file not written yet", "music/new.dmx", "", "music/a.wav", "a.wav" },
        { "show without a file, project folder above the track", "", "show", "show/audio/song.wav", "audio/song.wav" },
        { "show without a file, no project folder", "", "", "show/audio/song.wav", "" },
    };

    for (const auto* track : { "show/soundtrack.wav", "show/audio/song.wav", "music/a.wav" })
        files.write (track, 1.0);
    ASSERT_TRUE (at ("show/show.dmx").replaceWithText ("{}"));
    ASSERT_TRUE (at ("other").createDirectory());

    const ScopedWorkingFolder working (at ("music"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const String showFile (c.showFile);
        CProjectPaths::setProjectFile (showFile.isEmpty() ? juce::File() : at (showFile));
        setProjectFolder (c.projectFolder);

        const juce::File track (files.getFolder().getFullPathName() + "/" + c.track);
        const auto stored = CProjectPaths::toStoredPath (track);
        EXPECT_EQ (String (c.expected).isEmpty() ? track.getFullPathName() : String (c.expected), stored);
        // Opened again the same way, the text leads to the same file.
        EXPECT_EQ (systemPath (track), systemPath (CProjectPaths::resolve (stored))) << stored;
    }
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
        { "a link to the show file: a track beside the link is outside", "desk/show.dmx", "desk/cue.wav", "" },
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
    EXPECT_EQ (back.getFullPathName(), CProjectPaths::toStoredPath (back));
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
