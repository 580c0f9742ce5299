// The file named by a start's first argument (CCommandLinePath), against a real folder of shows, links and
// names with blanks and quotes: any bytes up to the first 0 byte are the argument, the bytes after it further
// arguments. A relative name without ".." is first made as a file in the folder, so that most inputs name
// something. Whatever the system opens for the name from the folder, the console's file is the same file
// (device and inode), also once its full path is handed over and read again by the running console, or
// both name nothing; a name the system opens is refused only when it cannot be kept (not UTF-8 text, too
// long), with a reason. The hand-over message carries the path and the further arguments unchanged.
#include "CCommandLinePath.h"
#include "CHandOverMessage.h"
#include "FuzzSupport.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// The folder the start is made from, by its real path, with:
//   real/inner/  real/show.dmx  real/link.dmx -> ../show.dmx  show.dmx  " show.dmx"  "show.dmx\n"  "'show.dmx"
//   L -> real/inner  up -> ..  (a link up to the scratch folder, which holds nothing else)
struct Folder
{
    Folder()
    {
        static const ScratchFolder scratch ("tavlo-fuzz-names", "home");
        FuzzSupport::require (scratch.isValid());
        char real[PATH_MAX];
        FuzzSupport::require (::realpath (std::getenv ("HOME"), real) != nullptr);
        path = std::string (real) + "/work";
        for (const char* folder : { "", "/real", "/real/inner" })
            FuzzSupport::require (::mkdir ((path + folder).c_str(), 0755) == 0);
        for (const char* file : { "/real/show.dmx", "/show.dmx", "/ show.dmx", "/show.dmx\n", "/'show.dmx" })
        {
            const int fd = ::open ((path + file).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            FuzzSupport::require (fd >= 0);
            ::close (fd);
        }
        FuzzSupport::require (::symlink ("real/inner", (path + "/L").c_str()) == 0);
        FuzzSupport::require (::symlink ("../show.dmx", (path + "/real/link.dmx").c_str()) == 0);
        FuzzSupport::require (::symlink ("..", (path + "/up").c_str()) == 0);
        fd = ::open (path.c_str(), O_RDONLY | O_DIRECTORY);
        FuzzSupport::require (fd >= 0);
    }

    std::string path;
    int fd = -1;
};

bool hasParentStep (const std::string& name)
{
    for (size_t start = 0; start <= name.size();)
    {
        auto end = name.find ('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare (start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}

// What a path leads to: found, and which file; a path that leads nowhere is not found.
struct Found
{
    bool found = false;
    bool regular = false;
    dev_t device = 0;
    ino_t inode = 0;

    bool sameAs (const Found& other) const { return found == other.found && (! found || (device == other.device && inode == other.inode)); }
};

Found found (int folder, const std::string& path)
{
    Found f;
    struct stat status;
    if (path.empty() || ::fstatat (folder, path.c_str(), &status, 0) != 0)
        return f;
    return { true, S_ISREG (status.st_mode), status.st_dev, status.st_ino };
}

// The console's file, as juce::File names it (the path it opens).
Found foundByConsole (const CCommandLinePath::Given& given)
{
    if (given.file == juce::File())
        return {};
    return found (AT_FDCWD, given.file.getFullPathName().toStdString());
}

void checkRefusal (const CCommandLinePath::Given& given, const Found& bySystem)
{
    FuzzSupport::require (given.file == juce::File());
    const auto reason = given.result.getErrorMessage();
    FuzzSupport::require (reason.isNotEmpty() && CUTF8::repair (reason) == reason);
    // A file the system opens is refused only when its path cannot be kept.
    if (bySystem.regular)
        FuzzSupport::require (! CUTF8::isValid (given.path.data(), given.path.size()) || given.path.size() >= PATH_MAX);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const Folder work;
    const std::string bytes (reinterpret_cast<const char*> (data), size);
    std::vector<std::string> arguments;
    for (size_t start = 0; start <= bytes.size();)
    {
        auto end = bytes.find ('\0', start);
        if (end == std::string::npos)
            end = bytes.size();
        arguments.push_back (bytes.substr (start, end - start));
        start = end + 1;
    }
    const auto& name = arguments.front();

    // Made only inside the folder: a relative name without "..", through no link but L (inside it).
    bool made = false;
    if (! name.empty() && name.front() != '/' && ! hasParentStep (name))
    {
        const int fd = ::openat (work.fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
        made = fd >= 0;
        if (made)
            ::close (fd);
    }

    const auto bySystem = found (work.fd, name);
    const auto given = CCommandLinePath::read (name, work.path);
    if (given.result.failed())
        checkRefusal (given, bySystem);
    else if (name.empty())
        FuzzSupport::require (given.file == juce::File() && given.path.empty());
    else
        FuzzSupport::require (foundByConsole (given).sameAs (bySystem));

    // The second start hands over the path it resolved, with the further arguments; the running console
    // reads the same file from it, or refuses it too.
    const std::vector<std::string> further (arguments.begin() + 1, arguments.end());
    const auto message = CHandOverMessage::write (given.path, further);
    CHandOverMessage handed;
    FuzzSupport::require (CHandOverMessage::read (message, handed) == CHandOverMessage::Reading::complete);
    FuzzSupport::require (handed.path == given.path && handed.furtherCount == further.size());
    for (size_t i = 0; i < handed.furtherNames.size(); ++i)
        FuzzSupport::require (handed.furtherNames[i] == further[i]);
    const auto reread = CCommandLinePath::read (handed.path, {});
    if (given.result.wasOk())
        FuzzSupport::require (reread.result.wasOk() && foundByConsole (reread).sameAs (foundByConsole (given)));
    else
        FuzzSupport::require (reread.result.failed() && reread.file == juce::File());

    if (made)
        ::unlinkat (work.fd, name.c_str(), 0);
    return 0;
}
