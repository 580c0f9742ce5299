#include "CProjectFileChooser.h"

#include "CDesktopDialogFocus.h"
#include "CDialogNameNotText.h"
#include "CNotice.h"
#include "CProjectFile.h"
#include "CQuestionScope.h"

#include <juce_gui_basics/juce_gui_basics.h>

juce::File CProjectFileChooser::choose (bool forSaving, const juce::File& preferredFolder, const juce::String& fileName)
{
    const CQuestionScope questionUp;
    const CDesktopDialogFocus focusBack;
    const auto start = getStartLocation (forSaving, preferredFolder, fileName);
    if (auto& h = handler())
        return h (forSaving, start);
    juce::FileChooser chooser (forSaving ? "Save Project..." : "Open Project...", start, "*.dmx");
    CDialogNameNotText::forget();
    if (forSaving ? chooser.browseForFileToSave (true) : chooser.browseForFileToOpen())
        return chooser.getResult();
    // A name that is not text is refused as on the command line, not taken for a cancel.
    if (const auto refusal = CDialogNameNotText::takeRefusal(); refusal.isNotEmpty())
    {
        const auto reason = juce::Result::fail (refusal);
        if (forSaving)
            CNotice::show (CNotice::warning, "TavloDMX", CProjectFile::describeSaveFailure (reason));
        else
            CNotice::show (CNotice::information, "TavloDMX", CProjectFile::describeLoadFailure (reason));
    }
    return {};
}

juce::File CProjectFileChooser::getStartLocation (bool forSaving, const juce::File& preferredFolder, const juce::String& fileName)
{
    // A start location that does not exist is taken for a file name in its parent: a missing ~/Documents
    // would offer to save "~/Documents.dmx".
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // A home whose name cannot be named is none: the dialog then starts at the top.
    if (folder == juce::File())
        folder = juce::File ("/");
    for (const auto& candidate : { preferredFolder, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory) })
    {
        if (candidate != juce::File() && candidate.isDirectory())
        {
            folder = candidate;
            break;
        }
    }
    if (! forSaving)
        return folder;
    // The name as it is: getChildFile takes one that starts with "~" for a path in a home folder.
    return juce::File (juce::File::addTrailingSeparator (folder.getFullPathName())
                       + (fileName.isNotEmpty() ? fileName : juce::String (newShowFileName)));
}

void CProjectFileChooser::setHandler (Handler newHandler)
{
    handler() = std::move (newHandler);
}

CProjectFileChooser::Handler& CProjectFileChooser::handler()
{
    static Handler h;
    return h;
}
