/*
 * Keeps the console's one command manager and serves as the menu bar's model. Commands are
 * registered from a target one by one; each category the manager reports becomes a top-level menu,
 * and that menu lists the category's commands as command items. The model watches the manager, so
 * the menus follow its changes.
 */
#include "CMainMenu.h"

JUCE_IMPLEMENT_SINGLETON (CMainMenu)

CMainMenu::CMainMenu()
    : commandManager (std::make_unique<juce::ApplicationCommandManager>())
{
    setApplicationCommandManagerToWatch (commandManager.get());
}

CMainMenu::~CMainMenu()
{
    // Stop watching before the manager is destroyed on the next line, or the model would be left
    // listening to a freed manager.
    setApplicationCommandManagerToWatch (nullptr);
    commandManager = nullptr;
    clearSingletonInstance();
}

void CMainMenu::registerAllCommandsForTarget (juce::ApplicationCommandTarget* target)
{
    // registerAllCommandsForTarget of the manager would do the same; written out so the order is ours.
    if (target == nullptr)
        return;
    // Each command's info is filled by the target before it is registered, so the manager holds
    // the target's names, categories and default keys.
    juce::Array<juce::CommandID> ids;
    target->getAllCommands (ids);
    for (const auto id : ids)
    {
        juce::ApplicationCommandInfo info (id);
        target->getCommandInfo (id, info);
        commandManager->registerCommand (info);
    }
}

juce::StringArray CMainMenu::getMenuBarNames()
{
    return commandManager->getCommandCategories();
}

juce::PopupMenu CMainMenu::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;
    // An index past the last category gives an empty string, so the menu comes back empty.
    const auto category = commandManager->getCommandCategories()[topLevelMenuIndex];
    if (category.isEmpty())
        return menu;
    for (const auto id : commandManager->getCommandsInCategory (category))
        menu.addCommandItem (commandManager.get(), id);
    return menu;
}
