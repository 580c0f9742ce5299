/*
 * Routes every question through one handler that can be swapped, falling back to a modal box.
 */
#include "CConfirmation.h"

#include "CQuestionScope.h"

#include <juce_gui_basics/juce_gui_basics.h>

CConfirmation::Handler& CConfirmation::handler()
{
    static Handler current;
    return current;
}

bool CConfirmation::ask (const juce::String& title, const juce::String& message)
{
    // Held for the whole question, whether a custom handler answers or the box does.
    const CQuestionScope questionUp;
    // An empty function tests false, so setHandler with nothing falls through to the box.
    if (auto& custom = handler())
        return custom (title, message);

    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::NoIcon, title, message, "OK", "Cancel",
                                               nullptr, nullptr);
}

void CConfirmation::setHandler (Handler newHandler)
{
    handler() = std::move (newHandler);
}
