/*
 * Makes one tab per element of the project's "workspace" array, keeping the element in the tab's
 * content properties. saveWorkspaces writes those elements back in tab order, with the current
 * tab's index. A project without workspaces gets one placeholder tab holding an empty value.
 */
#include "CWorkspaceTabsStandIn.h"

#include "JSONNumbers.h"
#include "ThemeColours.h"

namespace
{
const juce::Identifier workspaceKey ("workspace");
} // namespace

CWorkspaceTabsStandIn::CWorkspaceTabsStandIn()
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop)
{
}

void CWorkspaceTabsStandIn::loadWorkspaces (const juce::var& project)
{
    // Each tab owns its content component, so clearing deletes the previous show's tabs.
    clearTabs();
    auto addWorkspace = [this] (const juce::var& element, const juce::String& name)
    {
        auto* content = new juce::Component (name);
        content->getProperties().set (workspaceKey, element);
        addTab (name, getBackgroundColour(), content, true);
    };
    const auto* workspaces = project["workspace"].getArray();
    if (workspaces != nullptr && ! workspaces->isEmpty())
    {
        for (const auto& element : *workspaces)
        {
            const auto name = element["name"].toString();
            addWorkspace (element, name.isNotEmpty() ? name : juce::String ("Workspace"));
        }
    }
    else
    {
        // The placeholder still carries the key, so getNumWorkspaces counts it and saving writes
        // it out.
        addWorkspace ({}, "Workspace Missing");
    }
    const int current = JSONNumbers::readInt (project["currentWorkspace"], 0);
    // An index outside the tabs falls back to the first: currentWorkspace 5 with three tabs
    // selects tab 0.
    setCurrentTabIndex (juce::isPositiveAndBelow (current, getNumTabs()) ? current : 0);
}

void CWorkspaceTabsStandIn::saveWorkspaces (juce::DynamicObject* project)
{
    juce::Array<juce::var> workspaces;
    for (int i = 0; i < getNumTabs(); ++i)
    {
        auto* content = getTabContentComponent (i);
        if (content == nullptr || ! content->getProperties().contains (workspaceKey))
            continue;
        const auto element = content->getProperties()[workspaceKey];
        if (element.isObject())
        {
            workspaces.add (element);
        }
        else
        {
            // A stored value that is not an object, such as the placeholder's, becomes a workspace
            // with the tab's name and no panels.
            auto* fresh = new juce::DynamicObject();
            fresh->setProperty ("name", getTabNames()[i]);
            fresh->setProperty ("panel", juce::Array<juce::var>());
            workspaces.add (juce::var (fresh));
        }
    }
    project->setProperty ("workspace", workspaces);
    project->setProperty ("currentWorkspace", getCurrentTabIndex());
}

int CWorkspaceTabsStandIn::getNumWorkspaces() const
{
    int count = 0;
    for (int i = 0; i < getNumTabs(); ++i)
        if (auto* content = getTabContentComponent (i))
            if (content->getProperties().contains (workspaceKey))
                ++count;
    return count;
}
