#include "CSavingBox.h"

namespace
{
// How often the box looks whether the save has ended, while it is shown.
constexpr int lookEveryMs = 20;
} // namespace

CSavingBox::CSavingBox (const juce::String& saving, std::function<bool()> doneCheck)
    : juce::AlertWindow (title, describe (saving), juce::MessageBoxIconType::NoIcon), done (std::move (doneCheck))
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
    CSavingBox box (saving, done);
    box.startTimer (lookEveryMs);
    // 1 when the save ended; 0 from the button, Escape, or a loop that the console's quit ended.
    const int result = box.runModalLoop();
    if (box.isCurrentlyModal (false))
        box.exitModalState (0);
    return result == 1 && done();
}

void CSavingBox::timerCallback()
{
    if (done())
    {
        stopTimer();
        exitModalState (1);
    }
}
