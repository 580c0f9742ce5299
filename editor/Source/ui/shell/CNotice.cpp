#include "CNotice.h"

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
    juce::AlertWindow::showMessageBoxAsync (icon, title, message);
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
