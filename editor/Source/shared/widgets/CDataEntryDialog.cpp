/*
 * Builds the Data Entry alert with one field named "text" and two buttons: OK (result 1, Return)
 * and Cancel (result 0, Escape). show hands the prompt to the test handler when one is set.
 * Otherwise it creates the dialog and enters its modal state without blocking, and a callback
 * turns the result into onOK with the field's text or into onCancel.
 */
#include "CDataEntryDialog.h"

CDataEntryDialog::CDataEntryDialog (const juce::String& message, const juce::String& label,
                                    const juce::String& initialText)
    : juce::AlertWindow ("Data Entry", message, juce::MessageBoxIconType::NoIcon)
{
    addTextEditor ("text", initialText, label, false);
    addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
}

CDataEntryDialog::Handler& CDataEntryDialog::handler()
{
    // A function-local static, so the handler exists from first use and every call reaches the
    // same one.
    static Handler current;
    return current;
}

void CDataEntryDialog::setHandler (Handler newHandler)
{
    handler() = std::move (newHandler);
}

void CDataEntryDialog::show (const juce::String& message, const juce::String& label, const juce::String& initialText,
                             OKCallback onOK, CancelCallback onCancel)
{
    if (handler())
    {
        handler() (message, label, initialText, std::move (onOK), std::move (onCancel));
        return;
    }

    auto* dialog = new CDataEntryDialog (message, label, initialText);
    // The callback runs after show has returned, so the text is read only if the dialog still
    // exists.
    juce::Component::SafePointer<CDataEntryDialog> safeDialog (dialog);
    dialog->enterModalState (true,
                             juce::ModalCallbackFunction::create ([safeDialog, onOK, onCancel] (int result)
                             {
                                 // Any result other than 1 goes to onCancel, including a dismissal
                                 // that pressed no button.
                                 if (result == 1)
                                 {
                                     if (onOK && safeDialog != nullptr)
                                         onOK (safeDialog->getTextEditorContents ("text"));
                                 }
                                 else if (onCancel)
                                 {
                                     onCancel();
                                 }
                             }),
                             true);

    // Focus moves to the field once the dialog is modal, so typing goes there at once.
    if (auto* editor = dialog->getTextEditor ("text"))
        editor->grabKeyboardFocus();
}
