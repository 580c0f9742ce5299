#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Offers a newer version: an OK/Cancel box titled "Update" with the service's message, shown without
// blocking; OK opens the service's address in the browser, but only an https address. Tests replace the
// box with a handler of their own.
class CUpdateOffer
{
public:
    using Handler = std::function<void (const juce::String& message, const juce::String& url)>;

    // Message thread.
    static void offer (const juce::String& message, const juce::String& url);

    // Whether the address may be opened: an https address with a host.
    static bool canOpen (const juce::String& url);

    // Replaces the box; an empty handler restores it.
    static void setHandler (Handler newHandler);

private:
    static Handler& handler();
};
