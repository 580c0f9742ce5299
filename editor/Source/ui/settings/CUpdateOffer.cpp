/*
 * Shows an update offer through a replaceable handler when one is set; otherwise a non-blocking
 * OK/Cancel box opens the address only if canOpen accepts it.
 */
#include "CUpdateOffer.h"

CUpdateOffer::Handler& CUpdateOffer::handler()
{
    // A function-local static, so every call shares one handler, empty until setHandler fills it.
    static Handler current;
    return current;
}

void CUpdateOffer::setHandler (Handler newHandler)
{
    handler() = std::move (newHandler);
}

bool CUpdateOffer::canOpen (const juce::String& url)
{
    if (! url.startsWithIgnoreCase ("https://") || url.containsAnyOf (" \t\r\n\"'\\"))
        return false;
    return juce::URL (url).getDomain().isNotEmpty();
}

void CUpdateOffer::offer (const juce::String& message, const juce::String& url)
{
    if (handler())
    {
        handler() (message, url);
        return;
    }

    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::NoIcon, "Update", message, "OK", "Cancel", nullptr,
                                        juce::ModalCallbackFunction::create ([url] (int result)
                                        {
                                            // Result 1 is OK; the address is checked when the
                                            // operator accepts.
                                            if (result == 1 && canOpen (url))
                                                juce::URL (url).launchInDefaultBrowser();
                                        }));
}
