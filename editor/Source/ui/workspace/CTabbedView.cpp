/*
 * Keeps the project's workspaces as the leading tabs of a tabbed component and edits them from a
 * tab's right-click menu. loadWorkspaces and saveWorkspaces turn the project's "workspace" array
 * into tabs and back; getWorkspace's cast tells workspace tabs apart from any tab added after
 * them. A right click builds the menu with makeTabMenu, shows it asynchronously and passes the
 * chosen id to handleTabMenuResult, which may open a further asynchronous name dialog. Each
 * deferred step holds safe pointers and looks up the tab's index again when it runs.
 */
#include "CTabbedView.h"

#include "CConfirmation.h"
#include "CDataEntryDialog.h"
#include "CEngine.h"
#include "CWorkSpaceView.h"
#include "JSONNumbers.h"
#include "ThemeColours.h"

CTabbedView::CTabbedView() : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop)
{
    setTabBarDepth (35);
    setOutline (0);
}

CTabbedView::~CTabbedView()
{
    // Tabs are added with their components owned by the tab bar, so clearing them deletes every
    // workspace.
    clearTabs();
}

void CTabbedView::loadWorkspaces (const juce::var& project)
{
    // The tab selected below is brought to the front with the keyboard focus, which would land on the first
    // control of its workspace (and take the window's focus from the system while a desktop dialog closes):
    // hidden meanwhile, the view takes none, and a focus inside the workspaces that go passes to the parent.
    const bool wasVisible = isVisible();
    setVisible (false);
    clearTabs();
    // getArray gives null when "workspace" is missing or is not an array, and that case takes the
    // else branch just as an empty array does.
    const auto* workspaces = project["workspace"].getArray();
    if (workspaces != nullptr && ! workspaces->isEmpty())
    {
        for (auto& element : *workspaces)
        {
            auto* workspace = new CWorkSpaceView (element);
            const auto name = element["name"].toString();
            // Index -1 appends, which keeps the file's order; a nameless element gets the tab
            // title "Workspace", while the workspace's own name stays empty.
            insertWorkspace (workspace, name.isNotEmpty() ? name : juce::String ("Workspace"), -1);
        }
    }
    else
    {
        // A missing, empty or broken list still leaves the operator a surface to work on.
        insertWorkspace (new CWorkSpaceView (juce::var()), "Workspace Missing", -1);
    }

    const int current = JSONNumbers::readInt (project["currentWorkspace"], 0);
    // Only workspace tabs exist at this point: with 3 workspaces, a saved 3 or -1 selects tab 0.
    setCurrentTabIndex (juce::isPositiveAndBelow (current, getNumTabs()) ? current : 0);
    setVisible (wasVisible);
}

void CTabbedView::saveWorkspaces (juce::DynamicObject* project)
{
    juce::Array<juce::var> workspaces;
    // Tabs that are not workspaces give null here and are left out of the saved array.
    for (int i = 0; i < getNumTabs(); ++i)
        if (auto* workspace = getWorkspace (i))
            workspaces.add (juce::var (workspace->toJSON()));
    project->setProperty ("workspace", workspaces);
    // This is the raw tab index; if it points past the workspaces, the next load resets it to 0.
    project->setProperty ("currentWorkspace", getCurrentTabIndex());
}

int CTabbedView::getNumWorkspaces() const
{
    int count = 0;
    for (int i = 0; i < getNumTabs(); ++i)
        if (getWorkspace (i) != nullptr)
            ++count;
    return count;
}

CWorkSpaceView* CTabbedView::getWorkspace (int tabIndex) const
{
    // Null for an index out of range, or for a tab whose component is not a workspace.
    return dynamic_cast<CWorkSpaceView*> (getTabContentComponent (tabIndex));
}

int CTabbedView::indexOfWorkspace (const CWorkSpaceView* workspace) const
{
    for (int i = 0; i < getNumTabs(); ++i)
        if (workspace != nullptr && getWorkspace (i) == workspace)
            return i;
    return -1;
}

juce::String CTabbedView::validWorkspaceName (juce::String text)
{
    if (text.isEmpty())
        return "workspace";
    // A 40-character name keeps its first 30 characters.
    return text.substring (0, maxNameLength);
}

void CTabbedView::insertWorkspace (CWorkSpaceView* workspace, const juce::String& tabName, int index)
{
    addTab (tabName, getBackgroundColour(), workspace, true, index);
}

juce::PopupMenu CTabbedView::makeTabMenu (int tabIndex) const
{
    juce::PopupMenu menu;
    if (getWorkspace (tabIndex) == nullptr)
        return menu;

    const int workspaces = getNumWorkspaces();
    juce::PopupMenu reposition;
    // Item i moves the tab to index i - 1; the tab's own position is ticked and disabled, so for
    // tab index 2, item 3 is greyed out.
    for (int i = 1; i <= workspaces; ++i)
        reposition.addItem (i, "Position " + juce::String (i), i != tabIndex + 1, i == tabIndex + 1);

    // Adding is offered only while there are fewer than 11 workspaces; both labels lead to the
    // same name dialog.
    if (workspaces == 1)
        menu.addItem (addWorkspace, "Add workspace");
    else if (workspaces < maxWorkspacesFromMenu)
        menu.addItem (addWorkspace, "Add workspace...");
    // Deleting is withheld from the only workspace, so at least one always remains.
    if (workspaces > 1)
        menu.addItem (deleteWorkspace, "Delete workspace");
    menu.addItem (renameWorkspace, "Rename...");
    menu.addSubMenu ("Reposition", reposition);
    return menu;
}

void CTabbedView::popupMenuClickOnTab (int tabIndex, const juce::String&)
{
    auto menu = makeTabMenu (tabIndex);
    // An empty menu means the tab is not a workspace, so nothing is shown.
    if (menu.getNumItems() == 0)
        return;

    // The answer names the workspace, not the index: tabs may have moved or gone by then.
    juce::Component::SafePointer<CTabbedView> self (this);
    juce::Component::SafePointer<CWorkSpaceView> workspace (getWorkspace (tabIndex));
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (
                            getTabbedButtonBar().getTabButton (tabIndex)),
                        [self, workspace] (int result)
                        {
                            if (self == nullptr || workspace == nullptr || result == 0)
                                return;
                            self->handleTabMenuResult (self->indexOfWorkspace (workspace), result);
                        });
}

void CTabbedView::handleTabMenuResult (int tabIndex, int result)
{
    juce::Component::SafePointer<CWorkSpaceView> workspace (getWorkspace (tabIndex));
    if (workspace == nullptr || result == 0)
        return;
    juce::Component::SafePointer<CTabbedView> self (this);

    if (result == addWorkspace)
    {
        CDataEntryDialog::show ("Enter workspace name below:", {}, "workspace",
                                [self, workspace] (juce::String text)
                                {
                                    if (self == nullptr || workspace == nullptr)
                                        return;
                                    // The new workspace goes right after the clicked one, which is
                                    // found again here because the dialog answers later: after
                                    // index 1 it lands at 2 and is selected.
                                    const int at = self->indexOfWorkspace (workspace) + 1;
                                    const auto name = validWorkspaceName (text);
                                    auto* added = new CWorkSpaceView (juce::var());
                                    added->setName (name);
                                    self->insertWorkspace (added, name, at);
                                    self->setCurrentTabIndex (at);
                                    CEngine::getInstance()->setChanged (true);
                                },
                                {});
    }
    else if (result == deleteWorkspace)
    {
        // The one-workspace guard is repeated because this method is public, and the operator must
        // confirm before anything is removed.
        if (getNumWorkspaces() <= 1 || ! CConfirmation::ask ("Confirm", "Are you sure to close this workspace?"))
            return;
        const int index = indexOfWorkspace (workspace);
        if (index < 0)
            return;
        // Removing the last workspace selects the one before it; otherwise the same index now
        // shows the next one. With 3 workspaces, deleting index 2 selects 1, and deleting index 0
        // selects the former index 1, which is now at 0.
        const bool wasLast = index == getNumWorkspaces() - 1;
        removeTab (index);
        setCurrentTabIndex (wasLast ? index - 1 : index);
        CEngine::getInstance()->setChanged (true);
    }
    else if (result == renameWorkspace)
    {
        // The dialog opens with the tab's current title as its text.
        CDataEntryDialog::show ("Enter new workspace name below:", {}, getTabNames()[tabIndex],
                                [self, workspace] (juce::String text)
                                {
                                    if (self == nullptr || workspace == nullptr)
                                        return;
                                    const int index = self->indexOfWorkspace (workspace);
                                    const auto name = validWorkspaceName (text);
                                    self->setTabName (index, name);
                                    workspace->setName (name);
                                    CEngine::getInstance()->setChanged (true);
                                },
                                {});
    }
    else if (result >= 1 && result <= getNumWorkspaces())
    {
        if (result - 1 == tabIndex)
            return;
        // The tab moves with animation and stays selected at its new position.
        moveTab (tabIndex, result - 1, true);
        setCurrentTabIndex (result - 1);
        CEngine::getInstance()->setChanged (true);
    }
}
