#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The menu bar's model and the owner of the console's one command manager: each menu is one command
// category, listing its commands in the order they were registered. The same manager's key mappings drive
// every shortcut of the main window.
class CMainMenu : public juce::MenuBarModel,
                  public juce::DeletedAtShutdown
{
public:
    ~CMainMenu() override;

    void registerAllCommandsForTarget (juce::ApplicationCommandTarget* target);
    juce::ApplicationCommandManager* getCommandManager() { return commandManager.get(); }

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int, int) override {}

    JUCE_DECLARE_SINGLETON (CMainMenu, false)

private:
    CMainMenu();

    std::unique_ptr<juce::ApplicationCommandManager> commandManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMainMenu)
};
