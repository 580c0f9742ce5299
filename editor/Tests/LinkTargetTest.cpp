#include "CLinkTarget.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <string>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// A folder of the test's own with links laid out as a case asks. Links are given as (where, what it holds),
// both relative to the folder for `where`, the content as the link itself holds it.
class LinkLayout
{
public:
    LinkLayout() : root (TestHelpers::makeTemporaryFolder ("link-target")) {}
    ~LinkLayout() { root.deleteRecursively(); }

    bool make (const std::vector<const char*>& folders, const std::vector<std::pair<const char*, const char*>>& links,
               const std::vector<const char*>& files)
    {
        for (auto* folder : folders)
            if (! root.getChildFile (folder).createDirectory())
                return false;
        for (const auto& [where, content] : links)
            if (::symlink (content, root.getChildFile (where).getFullPathName().toRawUTF8()) != 0)
                return false;
        for (auto* file : files)
            if (! root.getChildFile (file).replaceWithText (file))
                return false;
        return true;
    }

    // The folder's real path (the temporary folder itself may lie behind a link).
    juce::String realPath (const char* relative) const
    {
        char resolved[PATH_MAX];
        if (::realpath (root.getFullPathName().toRawUTF8(), resolved) == nullptr)
            return {};
        return juce::String::fromUTF8 (resolved) + "/" + relative;
    }

    const juce::File root;
};

// What the system does when a file is opened for writing at this path (created when missing): the real path
// of the file it opened, or the failure.
std::string systemWrites (const std::string& path)
{
    const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK, 0644);
    if (fd < 0)
        return "refused";
    ::close (fd);
    char real[PATH_MAX];
    return ::realpath (path.c_str(), real) != nullptr ? std::string (real) : std::string ("refused");
}

// The file a path reaches is the one the system opens, whichever links lie in it and however their "../"
// would read as text: each case is resolved, then the system opens the same path in the same layout.
TEST (LinkTarget, ResolvesAsTheSystemDoes)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> folders;
        std::vector<std::pair<const char*, const char*>> links;
        std::vector<const char*> files;
        const char* path;
        const char* target;   // nullptr: refused
        const char* reason;
    };
    const Case cases[] = {
        { "a plain file", { "a" }, {}, { "a/show.dmx" }, "a/show.dmx", "a/show.dmx", nullptr },
        { "a file not there yet", { "a" }, {}, {}, "a/new.dmx", "a/new.dmx", nullptr },
        { "relative link", { "a" }, { { "a/link.dmx", "show.dmx" } }, { "a/show.dmx" }, "a/link.dmx", "a/show.dmx", nullptr },
        { "up and over through a linked folder", { "disk/shows", "disk/archive", "home/archive" },
          { { "disk/shows/current.dmx", "../archive/show.dmx" }, { "home/shows", "../disk/shows" } },
          { "disk/archive/show.dmx", "home/archive/show.dmx" }, "home/shows/current.dmx", "disk/archive/show.dmx", nullptr },
        { "up from a linked folder in the path", { "real/inner" }, { { "L", "real/inner" } }, { "real/show.dmx", "show.dmx" },
          "L/../show.dmx", "real/show.dmx", nullptr },
        { "up through a link inside a link's text", { "deep/er" }, { { "a.dmx", "l/../b.dmx" }, { "l", "deep/er" } }, { "deep/b.dmx" },
          "a.dmx", "deep/b.dmx", nullptr },
        { "a new file in a linked folder", { "real" }, { { "view", "real" } }, {}, "view/new.dmx", "real/new.dmx", nullptr },
        { "a link to a link in another folder", { "a", "b/c" }, { { "a/first.dmx", "../b/c/second.dmx" }, { "b/c/second.dmx", "../../a/show.dmx" } },
          { "a/show.dmx" }, "a/first.dmx", "a/show.dmx", nullptr },
        { "a dangling link whose folder exists", { "a", "b" }, { { "a/link.dmx", "../b/show.dmx" } }, {}, "a/link.dmx", "b/show.dmx", nullptr },
        { "a dangling link whose folder does not", { "a" }, { { "a/link.dmx", "../missing/show.dmx" } }, {}, "a/link.dmx", nullptr,
          "No such file or directory" },
        { "an absolute link into no folder", {}, { { "a.dmx", "/proc/self/root/nonexistent/x.dmx" } }, {}, "a.dmx", nullptr,
          "No such file or directory" },
        { "a dangling link to a folder in the path", {}, { { "gone", "nowhere" } }, {}, "gone/x.dmx", nullptr, "No such file or directory" },
        { "a path through a file", {}, {}, { "show.dmx" }, "show.dmx/x.dmx", nullptr, "Not a directory" },
        { "a loop", { "a" }, { { "a/one.dmx", "two.dmx" }, { "a/two.dmx", "one.dmx" } }, {}, "a/one.dmx", nullptr,
          "Too many levels of symbolic links" },
        { "a link to itself", { "a" }, { { "a/self.dmx", "self.dmx" } }, {}, "a/self.dmx", nullptr, "Too many levels of symbolic links" },
        { "a loop among the folders", {}, { { "x", "y" }, { "y", "x" } }, {}, "x/show.dmx", nullptr, "Too many levels of symbolic links" },
        { "a link to a folder", { "sub" }, { { "a.dmx", "sub" } }, {}, "a.dmx", nullptr, "is a folder" },
        { "a link that names a folder by its dots", { "a/b" }, { { "a/b/up", ".." } }, {}, "a/b/up", nullptr, "is a folder" },
        { "a link whose text ends in a slash", {}, { { "a.dmx", "b.dmx/" } }, { "b.dmx" }, "a.dmx", nullptr, "is a folder" },
        { "a new name ending in a slash", {}, {}, {}, "new.dmx/", nullptr, "is a folder" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LinkLayout layout;
        ASSERT_TRUE (layout.make (c.folders, c.links, c.files));
        // As bytes: juce::File would take "L/.." away as text before anything resolves it.
        const auto path = layout.realPath (c.path).toStdString();
        std::string target;
        const auto result = CLinkTarget::resolve (path, target);
        if (c.target != nullptr)
        {
            ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_EQ (layout.realPath (c.target).toStdString(), target);
        }
        else
        {
            EXPECT_TRUE (result.failed());
            EXPECT_TRUE (result.getErrorMessage().contains (c.reason)) << result.getErrorMessage();
        }
        EXPECT_EQ (systemWrites (path), result.wasOk() ? target : std::string ("refused"));
    }
}

// A link may hold any bytes: a real path that is not UTF-8 text cannot be kept as a juce::File, so it is
// refused with its bytes shown, though the system would open it.
TEST (LinkTarget, RefusesARealPathThatIsNoText)
{
    LinkLayout layout;
    // Made by bytes: juce::File would take them for text.
    const auto root = layout.realPath ("").toStdString();
    ASSERT_EQ (0, ::mkdir ((root + "caf\xe9").c_str(), 0755));
    ASSERT_EQ (0, ::symlink ("caf\xe9/show.dmx", (root + "link.dmx").c_str()));
    ASSERT_EQ (0, ::symlink ("end\xf0", (root + "end.dmx").c_str()));
    for (const char* name : { "link.dmx", "end.dmx" })
    {
        juce::File target;
        const auto result = CLinkTarget::resolve (layout.root.getChildFile (name), target);
        EXPECT_TRUE (result.failed()) << name;
        EXPECT_TRUE (result.getErrorMessage().endsWith ("\\xe9/show.dmx is not UTF-8 text")
                     || result.getErrorMessage().endsWith ("/end\\xf0 is not UTF-8 text")) << result.getErrorMessage();
    }
}

// The system counts every link of one walk, those in the folders and those of the name together.
TEST (LinkTarget, CountsTheLinksOfTheFoldersAndOfTheNameTogether)
{
    for (const int folderLinks : { 20, 30 })
    {
        LinkLayout layout;
        ASSERT_TRUE (layout.make ({ "d" }, {}, { "d/end.dmx" }));
        for (int i = 0; i < folderLinks; ++i)
        {
            const auto next = i + 1 < folderLinks ? "f" + juce::String (i + 1) : juce::String ("d");
            ASSERT_EQ (0, ::symlink (next.toRawUTF8(), layout.root.getChildFile ("f" + juce::String (i)).getFullPathName().toRawUTF8()));
        }
        for (int i = 0; i < 20; ++i)
        {
            const auto next = i + 1 < 20 ? "n" + juce::String (i + 1) : juce::String ("end.dmx");
            ASSERT_EQ (0, ::symlink (next.toRawUTF8(), layout.root.getChildFile ("d/n" + juce::String (i)).getFullPathName().toRawUTF8()));
        }
        const auto path = layout.realPath ("f0/n0").toStdString();
        std::string target;
        const auto result = CLinkTarget::resolve (path, target);
        EXPECT_EQ (folderLinks + 20 <= CLinkTarget::maxLinks, result.wasOk()) << folderLinks << ": " << result.getErrorMessage();
        EXPECT_EQ (systemWrites (path), result.wasOk() ? target : std::string ("refused")) << folderLinks;
    }
}

// As many links in a row as the system follows are followed; one more is refused.
TEST (LinkTarget, FollowsAsManyLinksAsTheSystemAndNoMore)
{
    for (const int count : { CLinkTarget::maxLinks, CLinkTarget::maxLinks + 1 })
    {
        LinkLayout layout;
        ASSERT_TRUE (layout.root.getChildFile ("show.dmx").replaceWithText ("show"));
        for (int i = 0; i < count; ++i)
        {
            const auto next = i + 1 < count ? "link-" + juce::String (i + 1) : juce::String ("show.dmx");
            ASSERT_EQ (0, ::symlink (next.toRawUTF8(), layout.root.getChildFile ("link-" + juce::String (i)).getFullPathName().toRawUTF8()));
        }
        const auto start = layout.root.getChildFile ("link-0");
        // What the system itself does with the same chain.
        const bool systemOpens = start.loadFileAsString() == "show";

        juce::File target;
        const auto result = CLinkTarget::resolve (start, target);
        EXPECT_EQ (systemOpens, result.wasOk()) << count << ": " << result.getErrorMessage();
        EXPECT_EQ (count <= CLinkTarget::maxLinks, result.wasOk()) << count;
        if (result.wasOk())
        {
            EXPECT_EQ (layout.realPath ("show.dmx"), target.getFullPathName());
        }
    }
}
} // namespace
