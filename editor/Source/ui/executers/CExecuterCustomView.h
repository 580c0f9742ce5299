#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CExecuterView;

// The executer strip of the main window: the ten executers of the current page in a horizontally
// scrolling area, "^" and "v" to page up and down, and the page number. Page changes reach the
// controller scripts.
class CExecuterCustomView : public juce::Component,
                            public juce::Button::Listener
{
public:
    CExecuterCustomView();
    ~CExecuterCustomView() override;

    void pageUp();
    void pageDown();
    // Pages outside 1..20, or the page shown, are ignored.
    void setPage (int page);
    int getCurrentPage() const { return page; }
    // Updates every executer view from its executer, for example after a project was loaded.
    void update();

    const juce::OwnedArray<CExecuterView>& getExecuterViews() const { return views; }
    juce::Label& getPageLabel() { return pageLabel; }

    void paint (juce::Graphics&) override {}
    void resized() override;
    void buttonClicked (juce::Button*) override;

private:
    int page = 1;
    juce::Viewport viewport;
    juce::Component* content = nullptr;
    juce::OwnedArray<CExecuterView> views;
    juce::Grid grid;
    int contentWidth = 0;
    juce::TextButton upButton { "^" };
    juce::TextButton downButton { "v" };
    juce::Label pageLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CExecuterCustomView)
};
