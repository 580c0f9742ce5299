#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A desktop whose file dialog is zenity or kdialog: stand-ins for them in a folder of the test's own, which
// JUCE's chooser runs as it runs the real tools when that folder is PATH. Each answers as the real tool does:
// the chosen path and one line break, exit status 0; cancelled, nothing and exit status 1. The folder holds no
// other program but `which`, with which JUCE looks for the tools, so that a tool installed on the machine never
// answers in their place.
class DesktopFileDialogs
{
public:
    enum class Tools
    {
        zenityAlone,
        kdialogAlone,
        bothInAKdeSession  // KDE_FULL_SESSION=true: JUCE runs kdialog
    };

    DesktopFileDialogs (const juce::File& folder, Tools tools) : place (folder), kdeSession (tools == Tools::bothInAKdeSession)
    {
        bin().createDirectory();
        if (tools != Tools::kdialogAlone)
            writeStandIn (bin().getChildFile ("zenity"));
        if (tools != Tools::zenityAlone)
            writeStandIn (bin().getChildFile ("kdialog"));
        const auto which = findInPath ("which");
        // A link in the stand-ins' folder to the system's `which` (made by hand: JUCE's createSymbolicLink is
        // called on the target, which an inverted call would replace).
        if (which != juce::File())
        {
            [[maybe_unused]] const int linked = ::symlink (which.getFullPathName().toRawUTF8(),
                                                          bin().getChildFile ("which").getFullPathName().toRawUTF8());
        }
        tool = tools == Tools::zenityAlone ? "zenity" : "kdialog";
    }

    ~DesktopFileDialogs() { release(); }

    // PATH for a process on this desktop.
    juce::String getPath() const { return bin().getFullPathName(); }
    // KDE_FULL_SESSION for a process on this desktop (none: unset).
    std::optional<std::string> getKdeSession() const { return kdeSession ? std::optional<std::string> ("true") : std::nullopt; }

    // The tool JUCE is expected to run.
    const char* expectedTool() const { return tool; }

    // The next dialog answers with this path (its bytes as they are).
    void answer (const std::string& path) const
    {
        const auto printed = path + "\n";
        answerFile().replaceWithData (printed.data(), printed.size());
    }

    // The next dialog is cancelled.
    void cancel() const { answerFile().deleteFile(); }

    // The next dialog stays up, as one the operator has not answered yet, until release().
    bool holdOpen() const { return ::mkfifo (holdFile().getFullPathName().toRawUTF8(), 0600) == 0; }

    // A dialog held open answers (or is cancelled) now; a later one does not wait.
    void release() const
    {
        const auto hold = holdFile().getFullPathName();
        const int fd = ::open (hold.toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ::unlink (hold.toRawUTF8());
        if (fd >= 0)
        {
            [[maybe_unused]] const auto written = ::write (fd, "\n", 1);
            ::close (fd);
        }
    }

    // The name of the tool of each run, one a line.
    juce::StringArray runs() const
    {
        juce::StringArray lines;
        lines.addLines (place.getChildFile ("runs").loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    // Forgets the runs so far.
    void forgetRuns() const
    {
        place.getChildFile ("runs").deleteFile();
        place.getChildFile ("arguments").deleteFile();
    }

    // The folder each run started in and its arguments (which may hold line breaks of a name).
    juce::String arguments() const { return place.getChildFile ("arguments").loadFileAsString(); }

    // This process on the desktop for the life of the object: JUCE's chooser here runs the stand-ins.
    class InThisProcess
    {
    public:
        explicit InThisProcess (const DesktopFileDialogs& desktop)
            : previousPath (variable ("PATH")), previousKdeSession (variable ("KDE_FULL_SESSION"))
        {
            ::setenv ("PATH", desktop.getPath().toRawUTF8(), 1);
            restore ("KDE_FULL_SESSION", desktop.getKdeSession());
        }

        ~InThisProcess()
        {
            restore ("PATH", previousPath);
            restore ("KDE_FULL_SESSION", previousKdeSession);
        }

    private:
        std::optional<std::string> previousPath, previousKdeSession;
        JUCE_DECLARE_NON_COPYABLE (InThisProcess)
    };

private:
    juce::File bin() const { return place.getChildFile ("bin"); }
    juce::File answerFile() const { return place.getChildFile ("answer"); }
    juce::File holdFile() const { return place.getChildFile ("hold"); }

    static void writeStandIn (const juce::File& file)
    {
        // $0 is the full path PATH led to: the answer and the records lie beside the folder of the stand-ins.
        file.replaceWithText ("#!/bin/sh\n"
                              "here=\"${0%/*}/..\"\n"
                              "printf '[%s] %s\\n' \"$PWD\" \"$*\" >> \"$here/arguments\"\n"
                              "printf '%s\\n' \"${0##*/}\" >> \"$here/runs\"\n"
                              "if [ -p \"$here/hold\" ]; then read line < \"$here/hold\"; fi\n"
                              "[ -f \"$here/answer\" ] || exit 1\n"
                              "exec /bin/cat \"$here/answer\"\n",
                              false, false, "\n");
        file.setExecutePermission (true);
    }

    static std::optional<std::string> variable (const char* name)
    {
        if (const char* value = std::getenv (name))
            return std::string (value);
        return std::nullopt;
    }

    static void restore (const char* name, const std::optional<std::string>& value)
    {
        if (value)
            ::setenv (name, value->c_str(), 1);
        else
            ::unsetenv (name);
    }

    static juce::File findInPath (const char* name)
    {
        const char* path = std::getenv ("PATH");
        for (const auto& folder : juce::StringArray::fromTokens (path != nullptr ? path : "/usr/bin:/bin", ":", {}))
        {
            if (! folder.startsWithChar ('/'))
                continue;
            const auto candidate = juce::File (folder).getChildFile (name);
            if (candidate.existsAsFile())
                return candidate;
        }
        return {};
    }

    juce::File place;
    bool kdeSession;
    const char* tool = "zenity";

    JUCE_DECLARE_NON_COPYABLE (DesktopFileDialogs)
};
