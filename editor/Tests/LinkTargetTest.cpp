#include "CLinkTarget.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdlib.h>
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

// The file a path reaches is the one the system opens, whichever links lie in it and however their "../"
// would read as text.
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
        { "a new file in a linked folder", { "real" }, { { "view", "real" } }, {}, "view/new.dmx", "real/new.dmx", nullptr },
        { "a link to a link in another folder", { "a", "b/c" }, { { "a/first.dmx", "../b/c/second.dmx" }, { "b/c/second.dmx", "../../a/show.dmx" } },
          { "a/show.dmx" }, "a/first.dmx", "a/show.dmx", nullptr },
        { "a dangling link whose folder exists", { "a", "b" }, { { "a/link.dmx", "../b/show.dmx" } }, {}, "a/link.dmx", "b/show.dmx", nullptr },
        { "a dangling link whose folder does not", { "a" }, { { "a/link.dmx", "../missing/show.dmx" } }, {}, "a/link.dmx", nullptr,
          "No such file or directory" },
        { "a loop", { "a" }, { { "a/one.dmx", "two.dmx" }, { "a/two.dmx", "one.dmx" } }, {}, "a/one.dmx", nullptr,
          "Too many levels of symbolic links" },
        { "a link to itself", { "a" }, { { "a/self.dmx", "self.dmx" } }, {}, "a/self.dmx", nullptr, "Too many levels of symbolic links" },
        { "a loop among the folders", {}, { { "x", "y" }, { "y", "x" } }, {}, "x/show.dmx", nullptr, "Too many levels of symbolic links" },
        { "a link that names a folder by its dots", { "a/b" }, { { "a/b/up", ".." } }, {}, "a/b/up", nullptr, "is a folder" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LinkLayout layout;
        ASSERT_TRUE (layout.make (c.folders, c.links, c.files));
        juce::File target;
        const auto result = CLinkTarget::resolve (layout.root.getChildFile (c.path), target);
        if (c.target != nullptr)
        {
            ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_EQ (layout.realPath (c.target), target.getFullPathName());
        }
        else
        {
            EXPECT_TRUE (result.failed());
            EXPECT_TRUE (result.getErrorMessage().contains (c.reason)) << result.getErrorMessage();
        }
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
