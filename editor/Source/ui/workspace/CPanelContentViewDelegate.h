#pragma once

#include <juce_core/juce_core.h>

// What a panel's content asks of the frame around it.
class CPanelContentViewDelegate
{
public:
    virtual ~CPanelContentViewDelegate() = default;

    // The content's option list has changed: the frame rebuilds its option box.
    virtual void optionsChanged() {}
    // Selects an option on the content's behalf.
    virtual void selectOption (int index) { juce::ignoreUnused (index); }
};
