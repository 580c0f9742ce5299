#include "CNotice.h"

#include "CQuestionScope.h"

#include <juce_gui_basics/juce_gui_basics.h>

void CNotice::show (Kind kind, const juce::String& title, const juce::String& message)
{
    if (auto& h = handler())
    {
        h (kind, title, message);
        return;
    }
    const auto icon = kind == information ? juce::MessageBoxIconType::InfoIcon
                                          : (kind == warning ? juce::MessageBoxIconType::WarningIcon
                                                             : juce::MessageBoxIconType::NoIcon);
    // The box the framework's asynchronous message box shows, marked as asking nothing: a show handed over
    // while it is up is opened at once.
    auto* box = juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (title, message, "OK", {}, {}, icon, 1, nullptr);
    CQuestionScope::asksNothing (*box);
    box->enterModalState (true, nullptr, true);
}

void CNotice::setHandler (Handler newHandler)
{
    handler() = std::move (newHandler);
}

CNotice::Handler& CNotice::handler()
{
    static Handler h;
    return h;
}
