#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class CPanelContentView;

// The one table from panel type words to content classes, in both directions a workspace needs: a saved
// panel's "type" to a new content, and an item of the "Add panel:" menu to a new content. A content class
// joins by one line in the table of CPanelFactory.cpp.
class CPanelFactory
{
public:
    // A new content for the type word (compared exactly, case included); null when no content class
    // answers to the word.
    static CPanelContentView* createContent (const juce::String& type);

    struct MenuItem
    {
        int id;
        juce::String text;
        juce::String type;
    };

    // The items of the "Add panel:" menu whose content can be built, in menu order.
    static std::vector<MenuItem> getMenuItems();
    // A new content for a menu item id; null for an id the menu does not offer.
    static CPanelContentView* createContentForMenuItem (int itemID);

private:
    CPanelFactory() = delete;
};
