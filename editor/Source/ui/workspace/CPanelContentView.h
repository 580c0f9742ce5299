#pragma once

#include "CChangeListener.h"
#include "CPanelContentViewDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Base of everything shown inside a panel: a type word that the saved workspace rebuilds it from, an option
// list for the frame's combo box, content state saved inside the panel object, and a refresh. Every content
// listens to the engine's messages from construction on and ignores the words that do not concern it.
// The component name is the content's title, drawn by the frame.
class CPanelContentView : public juce::Component,
                          public CChangeListener
{
public:
    CPanelContentView();
    ~CPanelContentView() override;

    virtual void saveState (juce::DynamicObject* panel);
    virtual bool loadState (juce::var panel);
    virtual juce::StringArray getOptions();
    virtual int getOption();
    virtual void setOption (int index);
    virtual juce::String getType();
    virtual void refresh();

    void paint (juce::Graphics&) override {}
    void resized() override {}
    void changeMessage (CChangeBroadcaster* source, const juce::String message) override;

    CPanelContentViewDelegate* delegate = nullptr;
    int option = -1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CPanelContentView)
};
