#include "FrozenFolder.h"

#include "ToolProcess.h"

#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Runs a system tool and waits for it; what it printed goes into `output`. True when it ended with status 0.
bool runTool (std::vector<std::string> arguments, juce::String& output)
{
    const auto log = juce::File::createTempFile ("tool.log");
    const auto pid = startTool (arguments, log.getFullPathName().toStdString());
    int status = -1;
    if (pid > 0)
        ::waitpid (pid, &status, 0);
    output = pid > 0 ? log.loadFileAsString().trim() : "cannot start " + juce::String (arguments[0]);
    log.deleteFile();
    return pid > 0 && WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

bool runTool (std::vector<std::string> arguments)
{
    juce::String ignored;
    return runTool (std::move (arguments), ignored);
}

// Empty where the system does not say (another user's process).
juce::String mountNamespaceOf (const juce::String& process)
{
    return juce::File ("/proc/" + process + "/ns/mnt").getNativeLinkedTarget();
}

// A mount namespace of its own: another than the machine's first process has, or where that cannot be read,
// than the one of the program that started this one (unshare -m starts it in a new one).
bool inAPrivateMountNamespace()
{
    const auto own = mountNamespaceOf ("self");
    const auto machine = mountNamespaceOf ("1");
    if (machine.isNotEmpty())
        return own != machine;
    const auto parent = mountNamespaceOf (juce::String (::getppid()));
    return own.isNotEmpty() && parent.isNotEmpty() && own != parent;
}
} // namespace

FrozenFolder::FrozenFolder (const juce::File& imageFile, const juce::File& mountFolder) : image (imageFile), folder (mountFolder) {}

FrozenFolder::~FrozenFolder()
{
    thaw();
    unmount();
    image.deleteFile();
}

juce::String FrozenFolder::whyUnavailable()
{
    if (::geteuid() != 0)
        return "a loop mount and fsfreeze need root";
    // A mount in the machine's namespace would be seen by every other program.
    if (! inAPrivateMountNamespace())
        return "no private mount namespace (run it through CTest, which starts it under unshare -m)";
    for (const char* tool : { "mkfs.ext4", "mount", "umount", "fsfreeze" })
        if (! runTool ({ "sh", "-c", std::string ("command -v ") + tool }))
            return juce::String (tool) + " is not installed";
    return {};
}

juce::Result FrozenFolder::mount()
{
    if (! folder.createDirectory())
        return juce::Result::fail ("cannot make " + folder.getFullPathName());
    juce::String output;
    if (! runTool ({ "truncate", "-s", "64M", image.getFullPathName().toStdString() }, output))
        return juce::Result::fail ("truncate: " + output);
    if (! runTool ({ "mkfs.ext4", "-q", "-F", image.getFullPathName().toStdString() }, output))
        return juce::Result::fail ("mkfs.ext4: " + output);
    if (! runTool ({ "mount", "-o", "loop", image.getFullPathName().toStdString(), folder.getFullPathName().toStdString() }, output))
        return juce::Result::fail ("mount: " + output);
    mounted = true;
    return juce::Result::ok();
}

bool FrozenFolder::freeze()
{
    if (! mounted || frozen)
        return false;
    frozen = runTool ({ "fsfreeze", "--freeze", folder.getFullPathName().toStdString() });
    return frozen;
}

bool FrozenFolder::thaw()
{
    if (! frozen)
        return true;
    frozen = ! runTool ({ "fsfreeze", "--unfreeze", folder.getFullPathName().toStdString() });
    return ! frozen;
}

bool FrozenFolder::unmount()
{
    if (! mounted)
        return true;
    // Lazily when a process still holds a file there: the mount goes once it lets go.
    mounted = ! runTool ({ "umount", folder.getFullPathName().toStdString() })
              && ! runTool ({ "umount", "-l", folder.getFullPathName().toStdString() });
    return ! mounted;
}
