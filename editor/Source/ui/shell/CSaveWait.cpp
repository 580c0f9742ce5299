/*
 * Waits until done holds, through the test handler or the saving box. It returns true only when
 * done holds and no stop message has been sent.
 */
#include "CSaveWait.h"

#include "CSavingBox.h"

bool CSaveWait::waitUntil (const juce::String& saving, const std::function<bool()>& done)
{
    // A save that has already ended shows no box.
    if (! done())
    {
        const bool ended = handler() ? handler() (saving, done) : CSavingBox::run (saving, done);
        if (! ended || ! done())
            return false;
    }
    return ! juce::MessageManager::getInstance()->hasStopMessageBeenSent();
}

void CSaveWait::setHandler (Handler newHandler)
{
    handler() = std::move (newHandler);
}

CSaveWait::Handler& CSaveWait::handler()
{
    static Handler h;
    return h;
}
