#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace juce
{
class Component;
}

// Whether one of the console's questions or waits is up, and work that waits until it has closed. A question
// (a confirmation, the save question, a file dialog, the wait for a save) runs the message loop until it is
// answered: timers, a show handed over by a second start and the keys all run inside it, and none of them may
// change which show, which file or which copy the question is about. Message thread only.
class CQuestionScope
{
public:
    // A question or wait is up while this lives: one at the entry of each.
    CQuestionScope();
    ~CQuestionScope();

    // One of the console's questions or waits is up.
    static bool isQuestionUp();
    // A question or wait, or any modal component of the framework (a message box, a dialog, a menu) but a
    // notice.
    static bool isModalUp();
    // Marks a modal box that asks nothing (a notice with OK only): nothing waits for it to close.
    static void asksNothing (juce::Component& box);

    // Runs the work on the message thread once no question or wait is up, never inside this call or inside the
    // question that closes: posted, in the order asked.
    static void afterQuestions (std::function<void()> work);
    // The same once no modal component is up either.
    static void afterModals (std::function<void()> work);

private:
    JUCE_DECLARE_NON_COPYABLE (CQuestionScope)
};
