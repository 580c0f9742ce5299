/*
 * Asks whether to save the project, through the test handler when one is set, else through a modal
 * Yes/No/Cancel box. Any other result from the box counts as Cancel.
 */
#include "CSaveQuestion.h"

#include "CQuestionScope.h"

#include <juce_gui_basics/juce_gui_basics.h>

CSaveQuestion::Answer CSaveQuestion::ask()
{
    // Held while either the handler or the box asks.
    const CQuestionScope questionUp;
    if (auto& h = handler())
        return h();
    // 1 = Yes, 2 = No, 0 = Cancel or the box closed.
    const int choice = juce::AlertWindow::showYesNoCancelBox (juce::MessageBoxIconType::InfoIcon, "Tavlo DMX",
                                                              "Do you want to save the project?", "Yes", "No",
                                                              "Cancel", nullptr, nullptr);
    return choice == 1 ? yes : (choice == 2 ? no : cancel);
}

void CSaveQuestion::setHandler (Handler newHandler)
{
    handler() = std::move (newHandler);
}

CSaveQuestion::Handler& CSaveQuestion::handler()
{
    // Empty until setHandler sets one.
    static Handler h;
    return h;
}
