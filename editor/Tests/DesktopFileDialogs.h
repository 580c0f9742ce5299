#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <locale.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A desktop whose file dialog is zenity or kdialog: stand-ins for them in a folder of the test's own, which
// JUCE's chooser runs as it runs the real tools when that folder is PATH. Each answers as the real tool does:
// the chosen path and one line break, exit status 0; cancelled, nothing and exit status 1. The path is printed
// in the character set of the locale that the stand-in's environment selects, a "?" for each character that
// set cannot hold, a locale the system does not have counting as "C" (ASCII), as the real tools print it. The
// folder holds no other program but `which`, with which JUCE looks for the tools, so that a tool installed on
// the machine never answers in their place.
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
        place.getChildFile ("started").deleteFile();
    }

    // The folder each run started in and its arguments (which may hold line breaks of a name).
    juce::String arguments() const { return place.getChildFile ("arguments").loadFileAsString(); }

    // How each run was started: its process id, the character set of its locale and its LANGUAGE.
    struct Run
    {
        int pid = 0;
        juce::String characterSet;
        std::optional<juce::String> language;
    };

    std::vector<Run> startedRuns() const { return startedRunsIn (place); }

    // The same for a desktop laid out in the folder, once its object has gone.
    static std::vector<Run> startedRunsIn (const juce::File& folder)
    {
        std::vector<Run> all;
        juce::StringArray lines;
        lines.addLines (folder.getChildFile ("started").loadFileAsString());
        for (const auto& line : lines)
        {
            // "<pid> <character set> LANGUAGE=<value>" or "... LANGUAGE unset".
            const auto fields = juce::StringArray::fromTokens (line, " ", "");
            if (fields.size() < 3)
                continue;
            Run run { fields[0].getIntValue(), fields[1], std::nullopt };
            const auto language = line.fromFirstOccurrenceOf (" LANGUAGE", false, false);
            if (language.startsWithChar ('='))
                run.language = language.substring (1);
            all.push_back (run);
        }
        return all;
    }

    // The runs that are still running: a tool that outlives the console that started it. (A process ended and
    // not yet reaped by anybody has ended.)
    juce::StringArray runsStillRunning() const
    {
        juce::StringArray running;
        for (const auto& run : startedRuns())
        {
            const auto proc = "/proc/" + std::to_string (run.pid);
            const auto status = readWhole (proc + "/stat");
            const auto state = status.substr (std::min (status.size(), status.rfind (") ") + 2));
            // Its arguments are separated by 0 bytes; its pid taken by another process since: not a run of
            // this desktop's.
            if (! state.empty() && state[0] != 'Z'
                && readWhole (proc + "/cmdline").find (place.getFullPathName().toStdString()) != std::string::npos)
                running.add (juce::String (run.pid));
        }
        return running;
    }

    // Every run has ended and the program that started it has taken its end (waited for it): its process is
    // gone.
    bool runsTaken() const
    {
        for (const auto& run : startedRuns())
            if (::access (("/proc/" + std::to_string (run.pid)).c_str(), F_OK) == 0)
                return false;
        return true;
    }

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

    // A locale a console may run in, as its environment names it (unset: the variable is not there), and the
    // language its dialogs speak.
    struct Locale
    {
        const char* what;
        std::optional<std::string> lang, lcAll, language;
        // LANGUAGE in the dialog tool's environment: the language the console's locale names (none: unset).
        std::optional<std::string> toolLanguage;
    };

    // The locales that matter for the name a dialog prints: a UTF-8 one, C, none, a UTF-8 one the machine does
    // not have (a language the tool must keep), the same with LANGUAGE given, and C over a UTF-8 LANG.
    static std::vector<Locale> consoleLocales()
    {
        const auto missing = localeNotInstalled();
        return {
            { "a UTF-8 locale", "C.UTF-8", std::nullopt, std::nullopt, std::nullopt },
            { "C", "C", std::nullopt, std::nullopt, std::nullopt },
            { "none", std::nullopt, std::nullopt, std::nullopt, std::nullopt },
            { "a UTF-8 locale not installed", missing + ".UTF-8", std::nullopt, std::nullopt, missing },
            { "a UTF-8 locale not installed, LANGUAGE given", missing + ".UTF-8", std::nullopt, std::string ("fr:de"),
              std::string ("fr:de") },
            { "LC_ALL=C over a UTF-8 LANG", "C.UTF-8", std::string ("C"), std::nullopt, std::nullopt },
        };
    }

    // This process's locale variables as the locale names them, for the life of the object (JUCE's chooser runs
    // in the test's process and passes its environment on to the tool): they are put back after.
    class InLocale
    {
    public:
        explicit InLocale (const Locale& locale)
        {
            for (const auto* name : names)
                previous.push_back (variable (name));
            restore ("LANG", locale.lang);
            restore ("LC_ALL", locale.lcAll);
            restore ("LANGUAGE", locale.language);
            ::unsetenv ("LC_CTYPE");
            ::unsetenv ("LC_MESSAGES");
        }

        ~InLocale()
        {
            for (size_t i = 0; i < std::size (names); ++i)
                restore (names[i], previous[i]);
        }

        // The variables as they are now, "NAME=value" or "NAME unset", to compare before and after a dialog.
        static juce::String describe()
        {
            juce::StringArray parts;
            for (const auto* name : names)
            {
                const auto value = variable (name);
                parts.add (juce::String (name) + (value ? "=" + juce::String (*value) : juce::String (" unset")));
            }
            return parts.joinIntoString (", ");
        }

    private:
        static constexpr const char* names[] = { "LANG", "LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANGUAGE" };
        std::vector<std::optional<std::string>> previous;
        JUCE_DECLARE_NON_COPYABLE (InLocale)
    };

private:
    // A German locale name (language and country) that the machine has no locale of.
    static std::string localeNotInstalled()
    {
        for (const auto* name : { "de_LI", "de_LU", "de_IT", "de_BE", "de_AT", "de_CH", "de_DE" })
        {
            const auto locale = ::newlocale (LC_ALL_MASK, (std::string (name) + ".UTF-8").c_str(), (locale_t) nullptr);
            if (locale == (locale_t) nullptr)
                return name;
            ::freelocale (locale);
        }
        return "xx_XX";
    }

    juce::File bin() const { return place.getChildFile ("bin"); }
    juce::File answerFile() const { return place.getChildFile ("answer"); }
    juce::File holdFile() const { return place.getChildFile ("hold"); }

    static void writeStandIn (const juce::File& file)
    {
        // $0 is the full path PATH led to: the answer and the records lie beside the folder of the stand-ins.
        // The process id stays the stand-in's to the end (exec), and is recorded before the run is. The
        // locales a machine has are UTF-8 ones or C's ASCII: beyond UTF-8, each well-formed sequence of a
        // character beyond ASCII prints as one "?", as the real tools convert; bytes that are no such
        // sequence are printed as they are.
        file.replaceWithText ("#!/bin/sh\n"
                              "here=\"${0%/*}/..\"\n"
                              "set=$(/usr/bin/locale charmap 2>/dev/null)\n"
                              "language=' unset'; [ -n \"${LANGUAGE+set}\" ] && language=\"=$LANGUAGE\"\n"
                              "printf '%s %s LANGUAGE%s\\n' \"$$\" \"${set:-unknown}\" \"$language\" >> \"$here/started\"\n"
                              "printf '[%s] %s\\n' \"$PWD\" \"$*\" >> \"$here/arguments\"\n"
                              "printf '%s\\n' \"${0##*/}\" >> \"$here/runs\"\n"
                              "if [ -p \"$here/hold\" ]; then read line < \"$here/hold\"; fi\n"
                              "[ -f \"$here/answer\" ] || exit 1\n"
                              "[ \"$set\" = UTF-8 ] && exec /bin/cat \"$here/answer\"\n"
                              "exec /usr/bin/env LC_ALL=C /bin/sed -E 's/([\\xc2-\\xdf]|(\\xe0[\\xa0-\\xbf]|[\\xe1-\\xec\\xee\\xef][\\x80-\\xbf]"
                              "|\\xed[\\x80-\\x9f])|(\\xf0[\\x90-\\xbf]|[\\xf1-\\xf3][\\x80-\\xbf]|\\xf4[\\x80-\\x8f])[\\x80-\\xbf])[\\x80-\\xbf]/?/g'"
                              " \"$here/answer\"\n",
                              false, false, "\n");
        file.setExecutePermission (true);
    }

    // A file of the system's /proc, whose size reads as 0, whole.
    static std::string readWhole (const std::string& path)
    {
        std::string text;
        const int fd = ::open (path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return text;
        char buffer[4096];
        for (ssize_t got; (got = ::read (fd, buffer, sizeof (buffer))) > 0;)
            text.append (buffer, (size_t) got);
        ::close (fd);
        return text;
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
