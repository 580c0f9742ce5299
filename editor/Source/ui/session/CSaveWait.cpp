#include "CSaveWait.h"

#include "CQuestionScope.h"
#include "CSessionShell.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Without a screen (a program that opened no display) there is nowhere to show the box: the message loop
// runs until the save ends or the program quits.
bool runLoopUntil (const std::function<bool()>& done)
{
    while (! done())
        if (! juce::MessageManager::getInstance()->runDispatchLoopUntil (20))
            return false;
    return true;
}
} // namespace

bool CSaveWait::waitUntil (const juce::String& saving, const std::function<bool()>& done)
{
    const CQuestionScope waitUp;
    auto* messages = juce::MessageManager::getInstance();
    if (! done())
    {
        // A console that is quitting shows nothing more: its loop would end the box at once.
        if (messages->hasStopMessageBeenSent())
            return false;
        bool ended = false;
        if (handler())
            ended = handler() (saving, done);
        else if (auto* shell = CSessionShell::get();
                 shell != nullptr && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
            ended = shell->runSavingBox (saving, done);
        else
            ended = runLoopUntil (done);
        if (! ended || ! done())
            return false;
    }
    return ! messages->hasStopMessageBeenSent();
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
