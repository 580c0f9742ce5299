#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CWorkSpaceView;

// The workspace tabs of the main window. Workspace tabs come first; other tabs (the settings view) follow
// them and have no tab menu. A right click on a workspace's tab adds, deletes, renames and moves
// workspaces. It also reads and writes the project's workspace part.
class CTabbedView : public juce::TabbedComponent
{
public:
    CTabbedView();
    ~CTabbedView() override;

    static constexpr int maxWorkspacesFromMenu = 11;
    static constexpr int maxNameLength = 30;

    // Removes every tab, then adds one tab per element of project["workspace"] ("Workspace Missing" when
    // there is none) and shows the tab at project["currentWorkspace"]. Tabs that follow the workspaces
    // (the settings view) are the caller's to add afterwards.
    void loadWorkspaces (const juce::var& project);
    // Writes "workspace" (every workspace tab, in tab order) and "currentWorkspace" into the project.
    void saveWorkspaces (juce::DynamicObject* project);

    int getNumWorkspaces() const;
    CWorkSpaceView* getWorkspace (int tabIndex) const;

    // An empty name gives "workspace"; a longer one than 30 characters is cut.
    static juce::String validWorkspaceName (juce::String text);

    void popupMenuClickOnTab (int tabIndex, const juce::String& tabName) override;

    enum MenuItem { addWorkspace = 21, deleteWorkspace = 22, renameWorkspace = 23 };
    // The tab menu as the operator sees it for that tab; empty for a tab that is no workspace.
    juce::PopupMenu makeTabMenu (int tabIndex) const;
    // Acts on a choice of the tab menu of that tab.
    void handleTabMenuResult (int tabIndex, int result);

private:
    void insertWorkspace (CWorkSpaceView* workspace, const juce::String& tabName, int index);
    int indexOfWorkspace (const CWorkSpaceView* workspace) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CTabbedView)
};
