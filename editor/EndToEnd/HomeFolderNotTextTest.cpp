// A home folder whose name is not UTF-8 text (a Latin-1 "caf\xe9", as on an old system or a share mounted with
// another character set) can keep no settings and no auto-saved copies. The console says so once at start, on
// the error output and in a notice, with the name's bytes shown escaped; it saves the show to its own file as
// ever, writes nothing under the home folder or under a name garbled from it, and a stop request says the same
// truth: the changes are lost (exit status 1).
#include "DemoConsoleTest.h"
#include "PollUntil.h"

#include <csignal>
#include <dirent.h>
#include <set>
#include <string>
#include <sys/stat.h>

namespace
{
// Every name below the folder, as bytes: JUCE lists no name that is not text.
std::set<std::string> namesBelow (const std::string& folder, const std::string& prefix = {})
{
    std::set<std::string> names;
    if (DIR* listing = ::opendir (folder.c_str()))
    {
        while (const auto* entry = ::readdir (listing))
        {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            names.insert (prefix + name);
            if (entry->d_type == DT_DIR)
                for (const auto& below : namesBelow (folder + "/" + name, prefix + name + "/"))
                    names.insert (below);
        }
        ::closedir (listing);
    }
    return names;
}

ino_t inodeOf (const juce::File& file)
{
    struct stat status {};
    return ::stat (file.getFullPathName().toRawUTF8(), &status) == 0 ? status.st_ino : 0;
}

class HomeFolderNotText : public DemoConsoleTest
{
protected:
    HomeFolderNotText() : DemoConsoleTest (160) {}

    void prepareShow() override
    {
        homeBytes = home.getFullPathName().toStdString() + "/caf\xe9";
        ASSERT_EQ (0, ::mkdir (homeBytes.c_str(), 0755));
        before = namesBelow (home.getFullPathName().toStdString());
    }

    std::set<std::string> before;
};
} // namespace

TEST_F (HomeFolderNotText, SaysOnceThatSettingsAndCopiesCannotBeKeptAndWritesNothingUnderIt)
{
    const auto problem = "Settings and auto-saved copies cannot be kept: the name of the home folder is not UTF-8 text: \""
                         + home.getFullPathName() + "/caf\\xe9\".";
    const auto notice = waitForDialog (TestDeadline::hangMs);
    ASSERT_NE (0u, notice) << "no notice at start: " << console->getLog();
    EXPECT_EQ (juce::String ("TavloDMX"), x.getTitle (notice));
    EXPECT_TRUE (console->getLog().contains ("TavloDMX: " + problem + "\n")) << console->getLog();
    ASSERT_TRUE (answer (notice, "Return")) << "the notice did not close";

    // The show's own file is saved as ever.
    const auto opened = inodeOf (show);
    ASSERT_TRUE (x.pressKeys (window, "ctrl+s"));
    EXPECT_TRUE (pollUntil ([&] { return inodeOf (show) != opened; })) << "Ctrl+S did not save the show";

    ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire&) { return true; }, TestDeadline::hangMs)) << console->getLog();
    ASSERT_TRUE (x.pressKeys (window, "ctrl+b"));
    ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire& w) { return w.allDimmersAre (0); }, TestDeadline::hangMs))
        << "Black Out did not reach the wire";
    ASSERT_EQ (0, kill (console->getPID(), SIGTERM));
    ASSERT_TRUE (console->waitForExit (TestDeadline::hangMs)) << console->getLog();
    EXPECT_EQ (1, console->getExitCode()) << console->getLog();

    const auto log = console->getLog();
    EXPECT_TRUE (log.contains ("TavloDMX: The changes of \"" + show.getFullPathName() + "\" were not saved in an auto-saved copy. "
                               + problem + "\n"))
        << log;
    const auto atStart = "TavloDMX: " + problem;
    EXPECT_EQ (atStart.length(), log.length() - log.replace (atStart, {}).length()) << "said once at start: " << log;
    auto expected = before;
    expected.insert ("console.log");
    EXPECT_EQ (expected, namesBelow (home.getFullPathName().toStdString())) << "something was written";
}

// Started without a file, the console has no default project to open (it would lie in the settings' folder):
// it opens the built-in show, bound to no file, writes no default project, and a stop request with nothing
// changed ends it well.
TEST_F (HomeFolderNotText, WithoutAFileOpensTheBuiltInShowAndWritesNoDefaultProject)
{
    ASSERT_EQ (0, kill (console->getPID(), SIGTERM));
    ASSERT_TRUE (console->waitForExit (TestDeadline::hangMs)) << console->getLog();
    ASSERT_EQ (0, console->getExitCode()) << console->getLog();

    console = std::make_unique<ConsoleProcess> (home);
    console->setHomeBytes (homeBytes);
    ASSERT_TRUE (console->start());
    // Said once the window and its show are up.
    ASSERT_TRUE (pollUntil ([&] { return console->getLog().contains ("TavloDMX: Settings and auto-saved copies cannot be kept"); }))
        << console->getLog();
    ASSERT_EQ (0, kill (console->getPID(), SIGTERM));
    ASSERT_TRUE (console->waitForExit (TestDeadline::hangMs)) << console->getLog();
    EXPECT_EQ (0, console->getExitCode()) << console->getLog();
    EXPECT_FALSE (console->getLog().contains ("The changes of")) << console->getLog();
    auto expected = before;
    expected.insert ("console.log");
    EXPECT_EQ (expected, namesBelow (home.getFullPathName().toStdString())) << "something was written";
}
