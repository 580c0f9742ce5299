// The name the system's file dialog prints, read by JUCE's Linux chooser (as patched) through a stand-in
// zenity that prints the input and the line break the real tool ends with. The chooser hands over the input
// byte for byte, blanks, quotes and line breaks in it included (checked for a plain full path: JUCE's File
// tidies "." and ".." steps and doubled or final slashes); an input that is not UTF-8 text is handed over as
// no file and its bytes are given to the console as they are; an empty one is a cancel. The process's
// working folder stays where it was.
#include "CDialogNameNotText.h"
#include "DesktopFileDialogs.h"
#include "FuzzSupport.h"

#include <string>
#include <sys/stat.h>

namespace
{
bool isPlainFullPath (const std::string& path)
{
    if (path.size() < 2 || path.front() != '/' || path.back() == '/' || path.find ("//") != std::string::npos)
        return false;
    for (size_t start = 1; start <= path.size();)
    {
        auto end = path.find ('/', start);
        if (end == std::string::npos)
            end = path.size();
        const auto step = path.substr (start, end - start);
        if (step == "." || step == "..")
            return false;
        start = end + 1;
    }
    return true;
}

struct stat workingFolder()
{
    struct stat status {};
    FuzzSupport::require (::stat (".", &status) == 0);
    return status;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzSupport::engine();
    static const juce::File home (juce::String (std::getenv ("HOME")));
    static const DesktopFileDialogs desktop (home.getChildFile ("desktop"), DesktopFileDialogs::Tools::zenityAlone);
    static const DesktopFileDialogs::InThisProcess onTheDesktop (desktop);
    FuzzSupport::require (juce::FileChooser::isPlatformDialogAvailable());

    // The tools print one path, which the system keeps under PATH_MAX bytes; an answer longer than the pipe
    // holds (64 KiB) is read all the same, as the chooser reads while the tool runs.
    if (size > 256 * 1024)
        return 0;
    const std::string name (reinterpret_cast<const char*> (data), size);
    desktop.answer (name);
    desktop.forgetRuns();
    const auto before = workingFolder();

    juce::FileChooser chooser ("Open Project...", home, "*.dmx");
    CDialogNameNotText::forget();
    const bool chosen = chooser.browseForFileToOpen();
    const auto notText = CDialogNameNotText::take();

    const auto after = workingFolder();
    FuzzSupport::require (before.st_dev == after.st_dev && before.st_ino == after.st_ino);
    FuzzSupport::require (desktop.runs().size() == 1);
    if (name.empty())
    {
        FuzzSupport::require (! chosen && ! notText);
    }
    else if (! CUTF8::isValid (name.data(), name.size()))
    {
        FuzzSupport::require (! chosen && notText && *notText == name);
    }
    else
    {
        FuzzSupport::require (chosen && ! notText);
        if (isPlainFullPath (name))
            FuzzSupport::require (chooser.getResult().getFullPathName().toStdString() == name);
    }
    return 0;
}
