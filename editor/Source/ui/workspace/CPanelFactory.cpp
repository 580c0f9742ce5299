/*
 * Maps panel type words to content constructors, and filters the fixed "Add panel:" menu through
 * that map. createContent searches the static table for an exact match and calls that row's
 * lambda, handing the caller a new object. getMenuItems keeps only the menu rows whose type word
 * the table knows. createContentForMenuItem searches that filtered list, so an id the menu leaves
 * out cannot build a content either.
 */
#include "CPanelFactory.h"

#include "CChangeEditor.h"
#include "CExecutersView.h"
#include "CFixtureView.h"
#include "CLayoutView.h"
#include "CSequenceEditor.h"
#include "CPanelContentView.h"

#include <functional>

namespace
{
struct ContentEntry
{
    const char* type;
    std::function<CPanelContentView*()> create;
};

// Type words and the content classes built for them.
const std::vector<ContentEntry>& contents()
{
    // A function-local static, built on the first lookup and shared by every later one.
    static const std::vector<ContentEntry> table {
        { "fixture", [] { return new CFixtureView(); } },
        { "executers", [] { return new CExecutersView(); } },
        { "changeeditor", [] { return new CChangeEditor(); } },
        { "sequenceeditor", [] { return new CSequenceEditor(); } },
        { "layout", [] { return new CLayoutView(); } },
    };
    return table;
}

// The "Add panel:" menu: item id, text and the type word of the content it adds. Item 8 is not used: the
// change editor comes only from saved workspaces.
struct MenuEntry
{
    int id;
    const char* text;
    const char* type;
};

const MenuEntry menuEntries[] = {
    { 1, "Fixture List", "fixture" },
    { 2, "Groups", "group" },
    { 3, "Presets", "preset" },
    { 4, "Executers", "executers" },
    { 5, "Cue Lists", "cuelist" },
    { 6, "Cue List Content", "cuelistcontent" },
    { 7, "DMX Output", "dmx" },
    { 9, "Effects", "effect" },
    { 10, "Sequence", "sequence" },
    { 11, "Sequence Editor", "sequenceeditor" },
    { 12, "Layout", "layout" },
};

const ContentEntry* findContent (const juce::String& type)
{
    for (auto& entry : contents())
        if (type == entry.type)
            return &entry;
    return nullptr;
}
} // namespace

CPanelContentView* CPanelFactory::createContent (const juce::String& type)
{
    if (auto* entry = findContent (type))
        return entry->create();
    return nullptr;
}

std::vector<CPanelFactory::MenuItem> CPanelFactory::getMenuItems()
{
    std::vector<MenuItem> items;
    // Of the eleven menu rows only ids 1, 4, 11 and 12 have a content class, so only those four
    // appear.
    for (auto& entry : menuEntries)
        if (findContent (entry.type) != nullptr)
            items.push_back ({ entry.id, entry.text, entry.type });
    return items;
}

CPanelContentView* CPanelFactory::createContentForMenuItem (int itemID)
{
    for (auto& item : getMenuItems())
        if (item.id == itemID)
            return createContent (item.type);
    return nullptr;
}
