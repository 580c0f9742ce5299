// The locale variables of the console's environment, which JUCE's Linux chooser (as patched) reads to give the
// system's file dialog a UTF-8 character set: the input holds LANG, LC_ALL, LC_MESSAGES and LANGUAGE, one a
// line (a missing line: the variable unset; a 0 byte ends a value, as the environment holds it). Whatever they
// say, a stand-in zenity that prints the name as the real tool does (in its locale's character set, "?" for
// what that cannot hold) hands over the name chosen, letters beyond ASCII and all; it ran with a UTF-8
// character set; and the process's own environment is as it was.
#include "DesktopFileDialogs.h"
#include "FuzzSupport.h"

#include <array>
#include <string>

namespace
{
const std::array<const char*, 4> variables { "LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE" };
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzSupport::engine();
    static const juce::File home (juce::String (std::getenv ("HOME")));
    static const DesktopFileDialogs desktop (home.getChildFile ("desktop"), DesktopFileDialogs::Tools::zenityAlone);
    static const DesktopFileDialogs::InThisProcess onTheDesktop (desktop);
    FuzzSupport::require (juce::FileChooser::isPlatformDialogAvailable());
    static const auto chosen = home.getChildFile (juce::String::fromUTF8 ("B\xc3\xbchne \xd0\xa1\xd1\x86\xd0\xb5\xd0\xbd\xd0\xb0.dmx"));

    const std::string input (reinterpret_cast<const char*> (data), size);
    DesktopFileDialogs::Locale locale { "fuzzed", std::nullopt, std::nullopt, std::nullopt, std::nullopt };
    std::optional<std::string> messages;
    size_t start = 0;
    for (size_t i = 0; i < variables.size() && start <= input.size(); ++i)
    {
        const auto end = std::min (input.find ('\n', start), input.size());
        const auto line = input.substr (start, end - start);
        const auto value = line.substr (0, line.find ('\0'));
        switch (i)
        {
            case 0: locale.lang = value; break;
            case 1: locale.lcAll = value; break;
            case 2: messages = value; break;
            default: locale.language = value; break;
        }
        start = end + 1;
    }

    const DesktopFileDialogs::InLocale inLocale (locale);
    if (messages)
        ::setenv ("LC_MESSAGES", messages->c_str(), 1);
    const auto environment = DesktopFileDialogs::InLocale::describe();
    desktop.answer (chosen.getFullPathName().toStdString());
    desktop.forgetRuns();

    juce::FileChooser chooser ("Open Project...", home, "*.dmx");
    FuzzSupport::require (chooser.browseForFileToOpen());
    FuzzSupport::require (chooser.getResult() == chosen);
    FuzzSupport::require (environment == DesktopFileDialogs::InLocale::describe());
    const auto runs = desktop.startedRuns();
    FuzzSupport::require (runs.size() == 1 && runs[0].characterSet == "UTF-8");
    return 0;
}
