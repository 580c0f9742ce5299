#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The "Saving ..." box shown while the console waits for a save that takes long: it names the file, closes
// itself the moment the save has ended, and its one button lets the operator stop waiting (whatever waited
// then does not go on; the save does, and says how it ended). There is only ever one: a wait that begins
// while the box is up (a stop request during the wait of Exit) says what it waits for in the same box and
// runs until its own save has ended, and Stop Waiting then answers both.
class CSavingBox : public juce::AlertWindow, private juce::Timer
{
public:
    static constexpr const char* title = "Saving ...";
    static constexpr const char* stopButton = "Stop Waiting";

    CSavingBox (const juce::String& saving, std::function<bool()> done);
    ~CSavingBox() override;

    // Shows the box modally and runs the message loop until done() holds (true) or the operator stops
    // waiting, or the console quits (false).
    static bool run (const juce::String& saving, std::function<bool()> done);
    static juce::String describe (const juce::String& saving);

private:
    // A wait that began while this box is up: described here until done() holds (true), the operator stops
    // waiting or the console quits (false); then the box says again what it waited for before.
    bool waitWithin (const juce::String& saving, const std::function<bool()>& done);
    void timerCallback() override;

    std::function<bool()> done;
    juce::String message;
    int waitsWithin = 0;
    static CSavingBox* shown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSavingBox)
};
