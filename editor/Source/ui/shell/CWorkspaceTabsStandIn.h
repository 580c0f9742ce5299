#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The workspace tabs until the workspace views are built in: each tab keeps its workspace's JSON as it
// was loaded and writes it back unchanged, so that opening and saving a show never loses its workspaces.
// It offers the calls the main component makes of the real tabs.
class CWorkspaceTabsStandIn : public juce::TabbedComponent
{
public:
    CWorkspaceTabsStandIn();

    void loadWorkspaces (const juce::var& project);
    void saveWorkspaces (juce::DynamicObject* project);
    int getNumWorkspaces() const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CWorkspaceTabsStandIn)
};
