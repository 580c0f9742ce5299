#include "CSavingBox.h"

namespace
{
// How often the box looks whether the save has ended, while it is shown.
constexpr int lookEveryMs = 20;
} // namespace

CSavingBox* CSavingBox::shown = nullptr;

CSavingBox::CSavingBox (const juce::String& saving, std::function<bool()> doneCheck)
    : juce::AlertWindow (title, describe (saving), juce::MessageBoxIconType::NoIcon),
      done (std::move (doneCheck)),
      message (describe (saving))
{
    addButton (stopButton, 0, juce::KeyPress (juce::KeyPress::escapeKey));
}

CSavingBox::~CSavingBox()
{
    stopTimer();
}

juce::String CSavingBox::describe (const juce::String& saving)
{
    return saving + "\n\nThe disk has not finished the save yet. You may stop waiting: the show stays open with "
                    "its changes, and the save goes on and says how it ended.";
}

bool CSavingBox::run (const juce::String& saving, std::function<bool()> done)
{
    // A box whose own wait has just ended is on its way out: the new wait gets a box of its own.
    if (shown != nullptr && shown->isCurrentlyModal (false))
        return shown->waitWithin (saving, done);

    CSavingBox box (saving, done);
    const juce::ScopedValueSetter<CSavingBox*> up (shown, &box);
    box.startTimer (lookEveryMs);
    // 1 when the save ended; 0 from the button, Escape, or a loop that the console's quit ended.
    const int result = box.runModalLoop();
    if (box.isCurrentlyModal (false))
        box.exitModalState (0);
    return result == 1 && done();
}

bool CSavingBox::waitWithin (const juce::String& saving, const std::function<bool()>& doneWithin)
{
    const auto before = message;
    message = describe (saving);
    setMessage (message);
    ++waitsWithin;
    bool ended = false;
    auto* messages = juce::MessageManager::getInstance();
    // Stop Waiting (or Escape) ends the box's modal state: this wait and the one the box was opened for.
    while (isCurrentlyModal (false))
    {
        if (doneWithin())
        {
            ended = true;
            break;
        }
        if (! messages->runDispatchLoopUntil (lookEveryMs))
            break;
    }
    --waitsWithin;
    if (isCurrentlyModal (false))
    {
        message = before;
        setMessage (message);
    }
    return ended;
}

void CSavingBox::timerCallback()
{
    // While another wait is described, its own loop looks: ended here, the box would end that wait too.
    if (waitsWithin == 0 && done())
    {
        stopTimer();
        exitModalState (1);
    }
}
