// The one-line data-entry prompt: answered through the test seam, and as a real dialog window driven by
// real key presses and clicks on the virtual display.
#include "CDataEntryDialog.h"
#include "DataEntryAnswers.h"
#include "TestHelpers.h"
#include "XdoTool.h"
#include "ViewTestKit.h"

#include <gtest/gtest.h>

#include <optional>

using juce::String;

namespace
{
// What a prompt's caller got back.
struct Outcome
{
    std::optional<String> okText;
    int cancels = 0;

    void ask (const String& initialText, bool withCancel = true)
    {
        CDataEntryDialog::show ("Name of the new cue list", "Name", initialText,
                                [this] (String text) { okText = text; },
                                withCancel ? CDataEntryDialog::CancelCallback ([this] { ++cancels; })
                                           : CDataEntryDialog::CancelCallback());
    }
};
} // namespace

TEST (DataEntryDialog, ThePromptIsAnsweredThroughTheSeam)
{
    DataEntryAnswers answers;
    answers.ok ("  Wash 2 ");
    answers.ok ("");
    answers.cancel();
    answers.cancel();

    Outcome typed, empty, cancelled, cancelledWithoutFunction, unanswered;
    typed.ask ("Main");
    empty.ask ("Main");
    cancelled.ask ("Main");
    cancelledWithoutFunction.ask ("Main", false);
    unanswered.ask ("Main");

    // OK hands over the text as typed, also an empty one; Cancel calls only the cancel function.
    EXPECT_EQ (String ("  Wash 2 "), typed.okText.value_or ("(none)"));
    EXPECT_EQ (String(), empty.okText.value_or ("(none)"));
    EXPECT_FALSE (cancelled.okText.has_value());
    EXPECT_EQ (1, cancelled.cancels);
    EXPECT_FALSE (cancelledWithoutFunction.okText.has_value());
    EXPECT_FALSE (unanswered.okText.has_value());
    EXPECT_EQ (0, unanswered.cancels);
    EXPECT_EQ (1, answers.unanswered);

    ASSERT_EQ (5u, answers.prompts.size());
    EXPECT_EQ (String ("Name of the new cue list"), answers.prompts[0].message);
    EXPECT_EQ (String ("Name"), answers.prompts[0].label);
    EXPECT_EQ (String ("Main"), answers.prompts[0].initialText);
}

// ---------------------------------------------------------------------------------------------------------
// The real dialog on the virtual display.

namespace
{
class DataEntryDialogWindow : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // A dialog a failed test left open goes with its modal state.
        if (dialog != nullptr)
            dialog->exitModalState (0);
        TestHelpers::pumpMessagesUntil ([this] { return dialog == nullptr; });
    }

    // Shows the real prompt and waits until its text field has the keyboard focus of a window the X server
    // has given the input focus to, so that key presses reach it.
    void showAndFocus (const String& initialText, bool withCancel = true)
    {
        outcome.ask (initialText, withCancel);
        dialog = dynamic_cast<CDataEntryDialog*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
        ASSERT_NE (nullptr, dialog.getComponent());
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([this]
        {
            if (dialog == nullptr || ! dialog->isShowing() || dialog->getPeer() == nullptr)
                return false;
            auto* editor = dialog->getTextEditor ("text");
            if (! dialog->getPeer()->isFocused() || ! editor->hasKeyboardFocus (false))
            {
                dialog->getPeer()->grabFocus();
                editor->grabKeyboardFocus();
                return false;
            }
            return true;
        }));
        EXPECT_EQ (initialText, dialog->getTextEditorContents ("text"));
        EXPECT_EQ (String ("Data Entry"), dialog->getName());
    }

    void typeIntoTheField (const String& text)
    {
        XdoTool::run ({ "key", "--clearmodifiers", "ctrl+a", "BackSpace" });
        if (text.isNotEmpty())
            XdoTool::run ({ "type", "--delay", "1", text });
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([this, text]
                                                     { return dialog != nullptr && dialog->getTextEditorContents ("text") == text; },
                                                     5000))
            << dialog->getTextEditorContents ("text");
    }

    void clickButton (const String& name)
    {
        auto* button = ViewTestKit::findChildOfType<juce::TextButton> (
            *dialog, [name] (juce::TextButton& b) { return b.getButtonText() == name; });
        ASSERT_NE (nullptr, button) << name;
        const auto centre = button->getScreenBounds().getCentre();
        XdoTool::run ({ "mousemove", "--sync", String (centre.x), String (centre.y), "click", "1" });
    }

    // The dialog has gone and its caller was answered (or not) by then.
    bool closed()
    {
        return TestHelpers::pumpMessagesUntil ([this] { return dialog == nullptr; });
    }

    Outcome outcome;
    juce::Component::SafePointer<CDataEntryDialog> dialog;
};
} // namespace

TEST_F (DataEntryDialogWindow, ReturnAnswersOKWithTheTextAsTyped)
{
    showAndFocus ("Main");
    typeIntoTheField (" Wash 2 ");
    XdoTool::run ({ "key", "Return" });
    ASSERT_TRUE (closed());
    EXPECT_EQ (String (" Wash 2 "), outcome.okText.value_or ("(none)"));
    EXPECT_EQ (0, outcome.cancels);
}

TEST_F (DataEntryDialogWindow, ReturnOnAnEmptyFieldAnswersOKWithNothing)
{
    showAndFocus ("Main");
    typeIntoTheField ("");
    XdoTool::run ({ "key", "Return" });
    ASSERT_TRUE (closed());
    EXPECT_EQ (String(), outcome.okText.value_or ("(none)"));
}

TEST_F (DataEntryDialogWindow, EscapeCancels)
{
    showAndFocus ("Main");
    typeIntoTheField ("Chase");
    XdoTool::run ({ "key", "Escape" });
    ASSERT_TRUE (closed());
    EXPECT_FALSE (outcome.okText.has_value());
    EXPECT_EQ (1, outcome.cancels);
}

TEST_F (DataEntryDialogWindow, EscapeWithoutACancelFunctionJustCloses)
{
    showAndFocus ("Main", false);
    XdoTool::run ({ "key", "Escape" });
    ASSERT_TRUE (closed());
    EXPECT_FALSE (outcome.okText.has_value());
    EXPECT_EQ (0, outcome.cancels);
}

TEST_F (DataEntryDialogWindow, ClickingOKAndCancelAnswerAsTheirKeys)
{
    showAndFocus ("Main");
    typeIntoTheField ("Spots");
    clickButton ("OK");
    ASSERT_TRUE (closed());
    EXPECT_EQ (String ("Spots"), outcome.okText.value_or ("(none)"));

    outcome = {};
    showAndFocus ("Main");
    clickButton ("Cancel");
    ASSERT_TRUE (closed());
    EXPECT_FALSE (outcome.okText.has_value());
    EXPECT_EQ (1, outcome.cancels);
}
