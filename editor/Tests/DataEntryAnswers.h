#pragma once

#include "CDataEntryDialog.h"

#include <deque>

// Answers the console's data-entry prompts in a test: each prompt takes the next scripted answer (OK with a
// text, or Cancel) and is recorded. The real dialog is back when the object goes.
class DataEntryAnswers
{
public:
    struct Prompt
    {
        juce::String message, label, initialText;
    };

    DataEntryAnswers()
    {
        CDataEntryDialog::setHandler ([this] (const juce::String& message, const juce::String& label,
                                              const juce::String& initialText, CDataEntryDialog::OKCallback onOK,
                                              CDataEntryDialog::CancelCallback onCancel)
        {
            prompts.push_back ({ message, label, initialText });
            if (answers.empty())
            {
                ++unanswered;
                return;
            }
            const auto answer = answers.front();
            answers.pop_front();
            // As the dialog does: Cancel without a cancel function does nothing.
            if (answer.ok)
                onOK (answer.text);
            else if (onCancel)
                onCancel();
        });
    }

    ~DataEntryAnswers() { CDataEntryDialog::setHandler ({}); }

    void ok (const juce::String& text) { answers.push_back ({ true, text }); }
    void cancel() { answers.push_back ({ false, {} }); }

    std::vector<Prompt> prompts;
    // Prompts that found no answer left: they were never answered, as a dialog left open.
    int unanswered = 0;

private:
    struct Answer
    {
        bool ok;
        juce::String text;
    };
    std::deque<Answer> answers;
};
