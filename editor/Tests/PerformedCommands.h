#pragma once

#include "CCommandTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// Takes every command of the console in place of the console and writes down which ones were performed.
class PerformedCommands : public juce::ApplicationCommandTarget
{
public:
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& ids) override { CCommandTable::getApplicationCommands (ids, true); }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override { CCommandTable::describe (id, info); }
    bool perform (const InvocationInfo& info) override
    {
        performed.add (info.commandID);
        ++count;
        return true;
    }

    juce::Array<juce::CommandID> performed;
    // How many were performed, for another thread to look at while the message thread is busy.
    std::atomic<int> count { 0 };
};
