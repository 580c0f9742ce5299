#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The console's text editor: the application font at a larger, readable size.
class CTextEditor : public juce::TextEditor
{
public:
    CTextEditor();
    ~CTextEditor() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CTextEditor)
};
