#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The executer strip until its views are built in: it keeps the executer page (1 to 20) and shows its
// number, with the paging calls the main component and the "ui" script object make.
class CExecuterStripStandIn : public juce::Component
{
public:
    CExecuterStripStandIn();

    void pageUp() { setPage (page + 1); }
    void pageDown() { setPage (page - 1); }
    void setPage (int newPage);
    int getCurrentPage() const { return page; }
    void update() {}

    void resized() override;

private:
    int page = 1;
    juce::Label pageLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CExecuterStripStandIn)
};
