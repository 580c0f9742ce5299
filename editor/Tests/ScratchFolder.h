#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>
#include <sys/stat.h>

// One folder of the program's own for everything that a test program, benchmark, fuzz replay or tool writes
// on the side, made fresh when it starts and removed whole when it ends, with whatever was left in it:
// folders of tests that stopped half-way, and sockets, which juce::File::deleteRecursively does not remove
// (JUCE takes a socket for a folder).
//
// It is made under TAVLO_TEST_TMP where CTest sets it, else under TMPDIR, else in /tmp. TMPDIR then names it,
// so that JUCE's temporary files, TestHelpers::makeTemporaryFolder and every program started from here write
// into it; HOME and XDG_CONFIG_HOME name a folder inside it, so that the operator's settings are never read
// or written.
class ScratchFolder
{
public:
    ScratchFolder (const std::string& prefix, const std::string& homeName)
    {
        namespace fs = std::filesystem;
        const auto base = chooseBase();
        std::error_code error;
        fs::create_directories (base, error);
        auto pattern = base + "/" + prefix + "-XXXXXX";
        if (mkdtemp (pattern.data()) == nullptr)
        {
            std::fprintf (stderr, "No temporary folder could be made in %s: %s\n", base.c_str(), std::strerror (errno));
            return;
        }

        const auto home = pattern + "/" + homeName;
        if (! fs::create_directory (home, error))
        {
            std::fprintf (stderr, "No folder could be made in %s: %s\n", pattern.c_str(), error.message().c_str());
            removeAll (pattern);
            return;
        }
        // Tests that check a file as another user (uid 65534) reach their own folders through this one:
        // others may pass through by name but not list it.
        ::chmod (pattern.c_str(), 0711);
        root = pattern;
        // What this program starts, also itself again for a death test, makes its folder inside this one,
        // which goes with it even where the other dies before it can remove its own.
        unsetenv ("TAVLO_TEST_TMP");
        setenv ("TMPDIR", root.c_str(), 1);
        setenv ("HOME", home.c_str(), 1);
        setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        // JUCE asks gsettings for the desktop's theme and scale as it starts. gsettings' usual store writes a
        // file into HOME (.cache/dconf), and a gsettings that outlives a short program writes it after the
        // folder was removed: the store in memory writes nothing.
        setenv ("GSETTINGS_BACKEND", "memory", 1);
    }

    ~ScratchFolder()
    {
        if (! root.empty())
            removeAll (root);
    }

    // False when the folder could not be made, which was said on stderr.
    bool isValid() const { return ! root.empty(); }

    // Removes a file or a folder with everything below it, links themselves but never what they point to.
    // A folder a test made unreadable or unwritable is opened up first.
    static void removeAll (const std::filesystem::path& path)
    {
        namespace fs = std::filesystem;
        std::error_code error;
        if (fs::is_directory (fs::symlink_status (path, error)))
        {
            fs::permissions (path, fs::perms::owner_all, fs::perm_options::add, error);
            for (fs::directory_iterator entry (path, error), end; ! error && entry != end; entry.increment (error))
                removeAll (entry->path());
        }
        fs::remove (path, error);
    }

private:
    // A Unix socket's path holds at most 107 bytes, and tests make sockets two folders below this one:
    // a TAVLO_TEST_TMP deep in a build folder that leaves them too little is passed over for TMPDIR.
    static constexpr size_t longestBase = 48;

    // A relative folder is taken from the working folder, as mktemp takes it.
    static std::string chooseBase()
    {
        const auto named = [] (const char* variable) -> std::string
        {
            const char* value = std::getenv (variable);
            if (value == nullptr || *value == 0)
                return {};
            std::error_code error;
            return std::filesystem::absolute (value, error).string();
        };
        const auto ctestFolder = named ("TAVLO_TEST_TMP");
        if (! ctestFolder.empty() && ctestFolder.size() <= longestBase)
            return ctestFolder;
        const auto temporary = named ("TMPDIR");
        return temporary.empty() ? "/tmp" : temporary;
    }

    std::string root;

    ScratchFolder (const ScratchFolder&) = delete;
    ScratchFolder& operator= (const ScratchFolder&) = delete;
};
