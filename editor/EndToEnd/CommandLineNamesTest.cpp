// A name reaches the console as the bytes it was given, on the command line of a first start and handed over
// by a second start to the console that runs: the show opened, changed and saved is the file named, or the
// start is refused with a notice that says why. Beside each named file lie the files a wrong reading of the
// name would reach (the name trimmed, unquoted, split at its blanks, turned into other text, or taken from
// another folder); none of them is ever touched.
#include "ConsoleProcess.h"
#include "DisplayFolderTest.h"
#include "PollUntil.h"
#include "TestDeadline.h"
#include "TestHelpers.h"
#include "XDisplayClient.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Who a file is and what it holds; a save replaces the file, so a new inode says it was written.
struct FileState
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    timespec written {};
    std::string content;

    bool operator== (const FileState& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode
               && written.tv_sec == other.written.tv_sec && written.tv_nsec == other.written.tv_nsec
               && content == other.content;
    }
};

FileState stateOf (const std::string& path)
{
    FileState state;
    struct stat status;
    if (::lstat (path.c_str(), &status) != 0)
        return state;
    state.exists = true;
    state.device = status.st_dev;
    state.inode = status.st_ino;
    state.written = status.st_mtim;
    std::ifstream in (path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    state.content = bytes.str();
    return state;
}

// The path's bytes as the operator would read them.
std::string shown (const std::string& path)
{
    std::string text;
    for (const unsigned char c : path)
    {
        if (c >= 0x20 && c < 0x7f && c != '\\')
            text += (char) c;
        else
            text += juce::String::formatted ("\\x%02x", c).toStdString();
    }
    return text;
}

// A show whose name says which file it was read from; each file has an id of its own.
bool writeShow (const std::string& path, const std::string& label)
{
    static int count = 0;
    std::error_code error;
    std::filesystem::create_directories (std::filesystem::path (path).parent_path(), error);
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out << R"({"cookie": "tavlodmx", "version": 197382, "projectUniqueID": ")"
        << juce::String::toHexString (++count).paddedLeft ('0', 32) << R"(", "projectName": ")" << label
        << R"(", "master": 1})";
    return out.good();
}

juce::String projectNameIn (const std::string& text)
{
    return juce::JSON::parse (juce::String::fromUTF8 (text.data(), (int) text.size()))["projectName"].toString();
}

// The title the console gives its window for a file.
juce::String titleFor (const std::string& path)
{
    return juce::File (juce::String::fromUTF8 (path.data(), (int) path.size())).getFileNameWithoutExtension() + " - TavloDMX";
}

// Folders below `work` that make its full path exactly `length` bytes long, ending in "show.dmx".
std::string longName (const std::string& work, size_t length)
{
    std::string name;
    // Each folder takes its name and a slash; none is left one byte, which no folder fits in.
    size_t left = length - work.size() - 1 - std::strlen ("show.dmx");
    while (left >= 2)
    {
        auto part = std::min<size_t> (left - 1, 200);
        if (left - part - 1 == 1)
            --part;
        name += std::string (part, 'd') + "/";
        left -= part + 1;
    }
    return name + std::string (left, 'd') + "show.dmx";
}

struct Shape
{
    using Preparation = std::function<void (Shape&, const std::string& work)>;

    Shape (std::string what_, std::vector<std::string> arguments_, std::string named_, std::vector<std::string> decoys_,
           int notices_ = 0, Preparation prepare_ = {})
        : what (std::move (what_)), arguments (std::move (arguments_)), named (std::move (named_)),
          decoys (std::move (decoys_)), notices (notices_), prepare (std::move (prepare_))
    {
    }

    std::string what;
    // As given, byte for byte, from the folder "work".
    std::vector<std::string> arguments;
    // The file the first argument names, relative to "work"; empty when the start is refused.
    std::string named;
    // Files a wrong reading would reach, relative to "work": made before the start, never touched.
    std::vector<std::string> decoys;
    // Notices the console shows: a refusal's reason, the arguments it did not take.
    int notices = 0;
    // Links and folders, and names that depend on the folder's own path.
    Preparation prepare;
};

std::vector<Shape> shapes()
{
    std::vector<Shape> list;
    const std::pair<std::string, std::string> blanks[] = { { " ", "a space" },        { "\t", "a tab" },
                                                           { "\n", "a newline" },     { "\r", "a carriage return" },
                                                           { "\v", "a vertical tab" }, { "\f", "a form feed" } };
    for (const auto& [b, name] : blanks)
    {
        list.push_back ({ name + " before the name", { b + "show.dmx" }, b + "show.dmx", { "show.dmx" } });
        list.push_back ({ name + " after the name", { "show.dmx" + b }, "show.dmx" + b, { "show.dmx" } });
        list.push_back ({ name + " inside the name", { "my" + b + "show.dmx" }, "my" + b + "show.dmx",
                          { "my", "show.dmx", "myshow.dmx", b == " " ? "my\tshow.dmx" : "my show.dmx" } });
    }
    list.push_back ({ "a newline after a name that is not there", { "show.dmx\n" }, "", { "show.dmx" }, 1 });
    list.push_back ({ "a quote before the name", { "'show.dmx" }, "'show.dmx", { "show.dmx" } });
    list.push_back ({ "a double quote before the name", { "\"show.dmx" }, "\"show.dmx", { "show.dmx" } });
    list.push_back ({ "a quote after the name", { "show.dmx'" }, "show.dmx'", { "show.dmx" } });
    list.push_back ({ "the name in double quotes", { "\"show.dmx\"" }, "\"show.dmx\"", { "show.dmx" } });
    list.push_back ({ "the name with a space in quotes", { "'my show.dmx'" }, "'my show.dmx'", { "my show.dmx", "my" } });
    list.push_back ({ "a quote inside the name", { "it's.dmx" }, "it's.dmx", { "its.dmx", "it" } });
    list.push_back ({ "double quotes inside the name", { "say \"hi\".dmx" }, "say \"hi\".dmx", { "say hi.dmx", "say" } });
    list.push_back ({ "a full path in quotes", {}, "", { "show.dmx" }, 1, [] (Shape& s, const std::string& work)
                      { s.arguments = { "\"" + work + "/show.dmx\"" }; } });
    list.push_back ({ "a dash before the name", { "-show.dmx" }, "-show.dmx", { "show.dmx" } });
    list.push_back ({ "doubled slashes and a dot", { ".//show.dmx" }, "show.dmx", {} });
    list.push_back ({ "a slash after the name of a file", { "show.dmx/" }, "", { "show.dmx" }, 1 });
    list.push_back ({ "a name in a folder", { "sub/show.dmx" }, "sub/show.dmx", { "show.dmx" } });
    list.push_back ({ "up from where a link leads", { "lnk/../show.dmx" }, "real/show.dmx", { "show.dmx" }, 0,
                      [] (Shape&, const std::string& work)
                      {
                          std::filesystem::create_directories (work + "/real/deep");
                          std::filesystem::create_directory_symlink ("real/deep", work + "/lnk");
                      } });
    list.push_back ({ "a name that is not UTF-8", { "caf\xe9.dmx" }, "",
                      { "caf\xe9.dmx", "caf\xc3\xa9.dmx", "caf\xef\xbf\xbd.dmx", "caf.dmx" }, 1 });
    list.push_back ({ "a name ending in a lead byte", { "end\xf0" }, "", { "end\xf0", "end", "end\xef\xbf\xbd" }, 1 });
    list.push_back ({ "a folder that is not UTF-8", { "caf\xe9/show.dmx" }, "",
                      { "caf\xe9/show.dmx", "caf\xc3\xa9/show.dmx", "show.dmx" }, 1 });
    list.push_back ({ "two names", { "a.dmx", "b.dmx" }, "a.dmx", { "b.dmx", "a.dmx b.dmx" }, 1 });
    list.push_back ({ "a name split in two", { "my", "show.dmx" }, "", { "my show.dmx", "show.dmx" }, 2 });
    list.push_back ({ "a name of 255 bytes", { std::string (251, 'n') + ".dmx" }, std::string (251, 'n') + ".dmx",
                      { std::string (250, 'n') + ".dmx", "show.dmx" } });
    list.push_back ({ "a full path of 4000 bytes", {}, "", { "show.dmx" }, 0, [] (Shape& s, const std::string& work)
                      {
                          s.named = longName (work, 4000);
                          s.arguments = { work + "/" + s.named };
                      } });
    for (const size_t length : { PATH_MAX, 3 * PATH_MAX })
        list.push_back ({ "a full path of " + std::to_string (length) + " bytes", {}, "", { "show.dmx" }, 1,
                          [length] (Shape& s, const std::string& work) { s.arguments = { work + "/" + longName (work, length) }; } });
    return list;
}

class CommandLineNames : public DisplayFolderTest
{
protected:
    CommandLineNames() : DisplayFolderTest ("names") {}

    // Makes the row's files in `work`; the decoys' states go to `untouched`.
    static void lay (Shape& shape, const std::string& work, std::map<std::string, FileState>& untouched)
    {
        std::filesystem::create_directories (work);
        if (shape.prepare)
            shape.prepare (shape, work);
        for (const auto& decoy : shape.decoys)
            if (decoy != shape.named)
                writeShow (work + "/" + decoy, "decoy");
        if (! shape.named.empty())
            writeShow (work + "/" + shape.named, "named file");
        for (const auto& decoy : shape.decoys)
            if (decoy != shape.named)
                untouched[work + "/" + decoy] = stateOf (work + "/" + decoy);
    }

    // Waits for the notices the row expects, once the main window is up, and dismisses them. Return goes to
    // the one that is modal, whichever notice has the focus; it is pressed again when the focus was taken
    // before a notice went.
    ::testing::AssertionResult dismissNotices (pid_t pid, int count)
    {
        const auto notices = [&] { return x.windowsOf (pid, [&] (auto w) { return x.getTitle (w) == "TavloDMX"; }); };
        if (! pollUntil ([&] { return (int) notices().size() >= count; }) || (int) notices().size() != count)
            return ::testing::AssertionFailure() << notices().size() << " notices came, not " << count;
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
        for (auto shown = notices(); ! shown.empty(); shown = notices())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return ::testing::AssertionFailure() << "a notice did not go";
            const auto target = shown.back();
            if (! x.pressKeys (target, "Return"))
                continue;
            while (notices().size() == shown.size() && x.focusedWindow() == target && juce::Time::getMillisecondCounter() <= end)
                juce::Thread::sleep (20);
        }
        return ::testing::AssertionSuccess();
    }

    // Changes the show open in the window and saves it; `target` is the file that must be written. Then the
    // target holds the show read from it, and every decoy is as it was.
    ::testing::AssertionResult saveAndCheck (XDisplayClient::WindowID window, const std::string& target,
                                             const juce::String& label, const std::map<std::string, FileState>& untouched)
    {
        const auto before = stateOf (target);
        const auto written = [&] { const auto now = stateOf (target); return now.exists && now.inode != before.inode; };
        if (! x.pressKeysHolding (window, "ctrl", "b s", written))
            return ::testing::AssertionFailure() << "Ctrl+S did not write " << shown (target);
        const auto name = projectNameIn (stateOf (target).content);
        if (name != label)
            return ::testing::AssertionFailure() << shown (target) << " holds the show \"" << name << "\", not \"" << label << "\"";
        for (const auto& [path, state] : untouched)
            if (! (stateOf (path) == state))
                return ::testing::AssertionFailure() << "a decoy was touched: " << shown (path);
        return ::testing::AssertionSuccess();
    }

};
} // namespace

TEST_F (CommandLineNames, AFirstStartOpensAndSavesTheFileNamedOrSaysWhyNot)
{
    int row = 0;
    for (auto shape : shapes())
    {
        const auto folder = root.getChildFile ("first-" + juce::String (++row)).getFullPathName().toStdString();
        const auto work = folder + "/work";
        std::map<std::string, FileState> untouched;
        lay (shape, work, untouched);

        const auto home = juce::File (folder + "/home");
        ASSERT_TRUE (home.createDirectory());
        const auto result = [&]() -> ::testing::AssertionResult
        {
            ConsoleProcess console (home);
            if (! console.startWithArgumentBytes (shape.arguments, juce::File (work)))
                return ::testing::AssertionFailure() << "the console did not start";
            const auto target = shape.named.empty() ? home.getChildFile (".config/TavloDMX/default.dmx").getFullPathName().toStdString()
                                                    : work + "/" + shape.named;
            const auto window = x.waitForWindowTitled (console.getPID(), titleFor (target), TestDeadline::hangMs);
            if (window == 0)
                return ::testing::AssertionFailure() << "no window titled " << titleFor (target) << "\n" << console.getLog();
            if (auto shownNotices = dismissNotices (console.getPID(), shape.notices); ! shownNotices)
                return shownNotices;
            auto saved = saveAndCheck (window, target, shape.named.empty() ? juce::String() : "named file", untouched);
            kill (console.getPID(), SIGTERM);
            if (! console.waitForExit (TestDeadline::hangMs) || console.getExitCode() != 0)
                return ::testing::AssertionFailure() << "the console did not end cleanly\n" << console.getLog();
            return saved;
        }();
        EXPECT_TRUE (result) << shape.what;
    }
}

TEST_F (CommandLineNames, AHandOverOpensAndSavesTheFileNamedOrSaysWhyNot)
{
    // The running console's own folder holds a file at every relative name: a name taken from the wrong
    // folder reaches one of them.
    const auto home = root.getChildFile ("home");
    ASSERT_TRUE (home.createDirectory());
    const auto consoleFolder = root.getChildFile ("console").getFullPathName().toStdString();
    std::map<std::string, FileState> consoleFolderFiles;
    for (const auto& shape : shapes())
        for (const auto& name : shape.decoys)
            if (name.size() < 300 && writeShow (consoleFolder + "/" + name, "decoy in the console's folder"))
                consoleFolderFiles[consoleFolder + "/" + name] = stateOf (consoleFolder + "/" + name);
    ASSERT_TRUE (writeShow (consoleFolder + "/start.dmx", "start"));

    ConsoleProcess console (home);
    ASSERT_TRUE (console.startWithArgumentBytes ({ "start.dmx" }, juce::File (consoleFolder)));
    const auto window = x.waitForWindowTitled (console.getPID(), "start - TavloDMX", TestDeadline::hangMs);
    ASSERT_NE (0u, window) << console.getLog();

    // A second start from `from` with these arguments, which hands them over and ends.
    const auto handOver = [&] (const std::vector<std::string>& arguments, const std::string& from) -> ::testing::AssertionResult
    {
        ConsoleProcess second (home);
        if (! second.startWithArgumentBytes (arguments, juce::File (from)))
            return ::testing::AssertionFailure() << "the second start did not start";
        if (! second.waitForExit (TestDeadline::hangMs) || second.getExitCode() != 0)
            return ::testing::AssertionFailure() << "the second start did not end cleanly\n" << second.getLog();
        return ::testing::AssertionSuccess();
    };

    int row = 0;
    for (auto shape : shapes())
    {
        const auto folder = root.getChildFile ("hand-" + juce::String (++row)).getFullPathName().toStdString();
        const auto work = folder + "/work";
        auto untouched = consoleFolderFiles;
        lay (shape, work, untouched);

        const auto result = [&]() -> ::testing::AssertionResult
        {
            // Each row starts from a show of its own, so that one row's outcome never decides the next one's.
            const auto own = folder + "/row " + std::to_string (row) + ".dmx";
            writeShow (own, "row");
            if (auto handed = handOver ({ own }, folder); ! handed)
                return handed;
            if (x.waitForWindowTitled (console.getPID(), titleFor (own), TestDeadline::hangMs) == 0)
                return ::testing::AssertionFailure() << "the row's own show was not opened\n" << console.getLog();

            if (auto handed = handOver (shape.arguments, work); ! handed)
                return handed;
            const auto target = shape.named.empty() ? own : work + "/" + shape.named;
            if (! shape.named.empty() && x.waitForWindowTitled (console.getPID(), titleFor (target), TestDeadline::hangMs) == 0)
                return ::testing::AssertionFailure() << "the file named was not opened: the window is titled "
                                                     << x.getTitle (window) << "\n" << console.getLog();
            if (auto shownNotices = dismissNotices (console.getPID(), shape.notices); ! shownNotices)
                return shownNotices;
            if (x.getTitle (window) != titleFor (target))
                return ::testing::AssertionFailure() << "the window is titled " << x.getTitle (window);
            return saveAndCheck (window, target, shape.named.empty() ? "row" : "named file", untouched);
        }();
        EXPECT_TRUE (result) << shape.what;
        if (! console.isRunning())
            break;
    }

    kill (console.getPID(), SIGTERM);
    EXPECT_TRUE (console.waitForExit (TestDeadline::hangMs));
    EXPECT_EQ (0, console.getExitCode()) << console.getLog();
}
