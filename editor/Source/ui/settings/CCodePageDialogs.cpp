/*
 * Dialogs for the code pages, each with a replaceable handler kept in a function-local static. The
 * chooser and message functions call the handler when one is set and the native JUCE dialog
 * otherwise. RefusalNote swaps the shared note in on construction and puts back the one it
 * displaced on destruction, so nested notes unwind in order. writeAtomically writes through
 * CAtomicFileWriter and reports, through showMessage, what the replaced file could not keep.
 */
#include "CCodePageDialogs.h"

#include "CAtomicFileWriter.h"
#include "CDesktopDialogFocus.h"
#include "CDialogNameNotText.h"
#include "CQuestionScope.h"
#include "CReplacedFile.h"

CCodePageDialogs::SaveChooser& CCodePageDialogs::saveChooser()
{
    // Function-local, so the handler exists on first use whatever order other files' statics are
    // built in.
    static SaveChooser chooser;
    return chooser;
}

CCodePageDialogs::MessageHandler& CCodePageDialogs::messageHandler()
{
    static MessageHandler handler;
    return handler;
}

juce::String& CCodePageDialogs::refusalNote()
{
    static juce::String note;
    return note;
}

// The note in force is saved before it is replaced. With "A" in scope and an inner "B", messages
// end with "B" until the inner note ends, then with "A" again.
CCodePageDialogs::RefusalNote::RefusalNote (const juce::String& text) : previous (refusalNote())
{
    refusalNote() = text;
}

CCodePageDialogs::RefusalNote::~RefusalNote()
{
    refusalNote() = previous;
}

void CCodePageDialogs::setSaveChooser (SaveChooser chooser)
{
    saveChooser() = std::move (chooser);
}

void CCodePageDialogs::setMessageHandler (MessageHandler handler)
{
    messageHandler() = std::move (handler);
}

juce::File CCodePageDialogs::chooseFileToSave (const juce::String& title, const juce::File& folder,
                                              const juce::String& pattern)
{
    // A replacement chooser is asked directly, without the guards or the native dialog below.
    if (auto& chooser = saveChooser())
        return chooser (title, folder, pattern);

    // Both guards live until this function returns, so they cover the whole modal wait.
    const CQuestionScope questionUp;
    const CDesktopDialogFocus focusBack;
    juce::FileChooser chooser (title, folder, pattern, true, false, nullptr);
    // A refusal left from an earlier dialog is dropped first, so one taken below belongs to this
    // dialog.
    CDialogNameNotText::forget();
    // True asks the operator before overwriting an existing file.
    if (chooser.browseForFileToSave (true))
        return chooser.getResult();
    // Refused as on the command line: not taken for a cancel.
    if (const auto refusal = CDialogNameNotText::takeRefusal(); refusal.isNotEmpty())
        showMessage ("Export failed", refusal);
    return {};
}

juce::String CCodePageDialogs::withRefusalNote (const juce::String& message)
{
    const auto& note = refusalNote();
    // For example, "Bad character" with the note "The show was not saved." shows as those two
    // texts separated by a blank line.
    return note.isNotEmpty() ? message + "\n\n" + note : message;
}

void CCodePageDialogs::showMessage (const juce::String& title, const juce::String& reason)
{
    // The note is added before the handler is chosen, so a replacement handler gets the same text
    // the native box would show.
    const auto message = withRefusalNote (reason);
    if (auto& handler = messageHandler())
        handler (title, message);
    else
        juce::NativeMessageBox::showMessageBox (juce::MessageBoxIconType::NoIcon, title, message);
}

bool CCodePageDialogs::writeAtomically (const juce::File& file, const juce::String& text)
{
    // A default File or a folder is refused before anything is written.
    if (file == juce::File() || file.isDirectory())
        return false;

    // The same synced write-and-rename as a project save: the old file stays whole until the new one is,
    // and the operator hears what the new one could not keep of it (its owner or group).
    CReplacedFile replaced;
    if (CAtomicFileWriter::write (file, [&text] (juce::OutputStream& out) { out << text; }, &replaced).failed())
        return false;
    // Only reached after a successful write. What the new file could not keep is reported, not
    // treated as a failure.
    if (replaced.getNotKept().isNotEmpty())
        showMessage ("TavloDMX", replaced.getNotKept());
    return true;
}
