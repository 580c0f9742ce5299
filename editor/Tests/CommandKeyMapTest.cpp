/*
 * Tests the key map and menus that CMainMenu builds from CCommandTable. The fixture rebuilds the
 * menu singleton each time and registers every command through WholeCommandList. The tests check
 * that no key press belongs to two commands, that every key has a readable name, the order of the
 * command list, the menus per category, and a table of keys against the commands they reach,
 * including keys as the X11 layer delivers them after CKeypadKeys::translate.
 */
#include "CCommandTable.h"
#include "CKeypadKeys.h"
#include "CMainMenu.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Describes every command the way the application object and the main component together do.
class WholeCommandList : public juce::ApplicationCommandTarget
{
public:
    // There is no next target, so command lookups end at this object.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& ids) override { CCommandTable::getApplicationCommands (ids, true); }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override { CCommandTable::describe (id, info); }
    // Performs nothing and reports success; these tests only look up commands.
    bool perform (const InvocationInfo&) override { return true; }
};

class CommandKeyMap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh instance makes the empty menu bar check below meaningful; a menu left from an
        // earlier test would already have names.
        CMainMenu::deleteInstance();
        menu = CMainMenu::getInstance();
        EXPECT_TRUE (menu->getMenuBarNames().isEmpty());
        // Registration fills the command manager and its default key mappings from this target's
        // command list.
        menu->registerAllCommandsForTarget (&target);
    }
    void TearDown() override { CMainMenu::deleteInstance(); }

    juce::StringArray namesInMenu (int index)
    {
        juce::StringArray names;
        // Walks only the top-level items of the popup menu built for that menu bar index.
        const auto popup = menu->getMenuForIndex (index, {});
        for (juce::PopupMenu::MenuItemIterator it (popup); it.next();)
            names.add (it.getItem().text);
        return names;
    }

    WholeCommandList target;
    CMainMenu* menu = nullptr;
};

TEST_F (CommandKeyMap, NoKeyPressIsHeldByTwoCommands)
{
    auto* manager = menu->getCommandManager();
    // Maps each key's text description to the first command holding it; a failed emplace names
    // both holders.
    std::map<juce::String, juce::String> holder;
    int keys = 0;
    for (int i = 0; i < manager->getNumCommands(); ++i)
    {
        const auto* command = manager->getCommandForIndex (i);
        for (const auto& key : manager->getKeyMappings()->getKeyPressesAssignedToCommand (command->commandID))
        {
            ++keys;
            const auto text = key.getTextDescription();
            const auto [it, inserted] = holder.emplace (text, command->shortName);
            EXPECT_TRUE (inserted) << text << " is held by " << it->second << " and " << command->shortName;
        }
    }
    // A floor on the number of keys, so an empty key map cannot pass without checking anything.
    EXPECT_GT (keys, 60);
}

TEST_F (CommandKeyMap, EveryKeyShownInTheMenusHasAReadableName)
{
    // The menus show each command's keys by their names; a key this keyboard cannot produce shows only as
    // a raw code ("#f739").
    auto* manager = menu->getCommandManager();
    for (int i = 0; i < manager->getNumCommands(); ++i)
    {
        const auto* command = manager->getCommandForIndex (i);
        for (const auto& key : manager->getKeyMappings()->getKeyPressesAssignedToCommand (command->commandID))
            EXPECT_FALSE (key.getTextDescriptionWithIcons().containsChar ('#'))
                << command->shortName << " shows the key " << key.getTextDescriptionWithIcons();
    }
}

TEST_F (CommandKeyMap, ListsCommandsInOrderWithoutRemoveCurrentCue)
{
    juce::Array<juce::CommandID> ids;
    target.getAllCommands (ids);
    // The list is ids 1 to 55 without 35, which gives 54 entries. Indexes 10 and 11 hold 12 and
    // 11, so those two are listed in reverse order.
    EXPECT_EQ (ids.size(), 54);
    EXPECT_EQ (ids.getFirst(), 1);
    EXPECT_EQ (ids[10], 12);
    EXPECT_EQ (ids[11], 11);
    EXPECT_EQ (ids[ids.size() - 2], 54);
    EXPECT_EQ (ids.getLast(), 55);
    EXPECT_FALSE (ids.contains (35));
    // Command 35 is neither listed nor registered.
    EXPECT_EQ (menu->getCommandManager()->getCommandForID (35), nullptr);
}

TEST_F (CommandKeyMap, MenuBarHasOneMenuPerCategoryInRegistrationOrder)
{
    // The menus in order are File 0, Edit 1, Programmer 2, Executer 3, Cue 4, View 5 and Help 6;
    // the calls below use these indexes.
    EXPECT_EQ (menu->getMenuBarNames(), juce::StringArray ({ "File", "Edit", "Programmer", "Executer", "Cue", "View", "Help" }));
    EXPECT_EQ (namesInMenu (4), juce::StringArray ({ "Insert new cue", "Update current cue" }));
    const auto programmer = namesInMenu (2);
    EXPECT_LT (programmer.indexOf ("Previous in selection"), programmer.indexOf ("Next in selection"));
    EXPECT_EQ (namesInMenu (6), juce::StringArray ({ "Website...", "About..." }));
    EXPECT_EQ (namesInMenu (5).size(), 17);
}

struct KeyCase
{
    int keyCode;
    int modifiers;
    int command;
};

class CommandKeys : public CommandKeyMap, public ::testing::WithParamInterface<KeyCase> {};

TEST_P (CommandKeys, KeyReachesItsCommand)
{
    // The text character is 0, so lookup goes by key code and modifiers alone.
    const juce::KeyPress key (GetParam().keyCode, juce::ModifierKeys (GetParam().modifiers), 0);
    // A key mapped to nothing gives 0, which is what the Ctrl+Delete row expects.
    EXPECT_EQ (menu->getCommandManager()->getKeyMappings()->findCommandForKeyPress (key), GetParam().command)
        << key.getTextDescription();
}

constexpr int ctrl = juce::ModifierKeys::commandModifier, alt = juce::ModifierKeys::altModifier,
              shift = juce::ModifierKeys::shiftModifier;

INSTANTIATE_TEST_SUITE_P (Table, CommandKeys, ::testing::Values (
    KeyCase { 's', ctrl, CCommandTable::saveProject },
    KeyCase { 's', ctrl | alt, CCommandTable::exportProject },
    KeyCase { 's', ctrl | shift, CCommandTable::exportFixtures },
    KeyCase { juce::KeyPress::F4Key, alt, CCommandTable::exitApp },
    KeyCase { juce::KeyPress::escapeKey, 0, CCommandTable::clearProgrammer },
    KeyCase { juce::KeyPress::numberPadAdd, 0, CCommandTable::dimmerFull },
    KeyCase { '=', ctrl, CCommandTable::dimmerUp },
    KeyCase { '=', alt, CCommandTable::zoomUp },
    KeyCase { '=', shift, CCommandTable::tiltUp },
    KeyCase { '=', alt | shift, CCommandTable::panUp },
    KeyCase { juce::KeyPress::numberPadSubtract, alt | shift, CCommandTable::panDown },
    KeyCase { juce::KeyPress::spaceKey, 0, CCommandTable::go },
    KeyCase { juce::KeyPress::spaceKey, shift, CCommandTable::back },
    KeyCase { juce::KeyPress::spaceKey, alt, CCommandTable::off },
    KeyCase { juce::KeyPress::F3Key, 0, CCommandTable::firstWorkspace + 2 },
    KeyCase { juce::KeyPress::F12Key, 0, CCommandTable::settings },
    KeyCase { juce::KeyPress::F1Key, alt, CCommandTable::firstControlView },
    KeyCase { juce::KeyPress::F8Key, alt, CCommandTable::lastControlView },
    KeyCase { juce::KeyPress::deleteKey, ctrl, 0 }));

// Keys as the framework's X11 layer delivers them: the keypad's + and - as '+' and U+00AD, a shifted "=" as
// '+' and a shifted "-" as '_'. Each still reaches the command the table gives its key.
struct DeliveredKeyCase
{
    int keyCode;
    int modifiers;
    juce::juce_wchar character;
    int command;
};

class DeliveredKeys : public CommandKeyMap, public ::testing::WithParamInterface<DeliveredKeyCase> {};

TEST_P (DeliveredKeys, ReachTheirCommandThroughTheKeypadTranslation)
{
    const auto& c = GetParam();
    // The key press carries the character as delivered, together with the key code the layer
    // reported.
    const juce::KeyPress delivered (c.keyCode, juce::ModifierKeys (c.modifiers), c.character);
    auto* mappings = menu->getCommandManager()->getKeyMappings();
    // Lookup goes through the translation; the raw key press is not looked up.
    EXPECT_EQ (mappings->findCommandForKeyPress (CKeypadKeys::translate (delivered)), c.command)
        << delivered.getTextDescription();
    // The listener fires only presses it translated: the mappings take the others themselves.
    menu->getCommandManager()->setFirstCommandTarget (&target);
    CKeypadKeys keypadKeys (*mappings);
    // A press counts as translated when translate changed its key code.
    const bool translated = CKeypadKeys::translate (delivered).getKeyCode() != c.keyCode;
    // The listener handles a press only when it was translated and reaches a command; otherwise it
    // returns false and leaves the press to the mappings.
    EXPECT_EQ (keypadKeys.keyPressed (delivered, nullptr), translated && c.command != 0);
    menu->getCommandManager()->setFirstCommandTarget (nullptr);
}

INSTANTIATE_TEST_SUITE_P (Table, DeliveredKeys, ::testing::Values (
    DeliveredKeyCase { '+', 0, '+', CCommandTable::dimmerFull },
    DeliveredKeyCase { 0xad, 0, '-', CCommandTable::dimmerZero },
    DeliveredKeyCase { '+', ctrl, '+', CCommandTable::dimmerUp },
    DeliveredKeyCase { 0xad, ctrl, '-', CCommandTable::dimmerDown },
    DeliveredKeyCase { '+', alt, '+', CCommandTable::zoomUp },
    DeliveredKeyCase { 0xad, alt, '-', CCommandTable::zoomDown },
    DeliveredKeyCase { '+', shift, '+', CCommandTable::tiltUp },
    DeliveredKeyCase { '_', shift, '_', CCommandTable::tiltDown },
    DeliveredKeyCase { 0xad, shift, '-', CCommandTable::tiltDown },
    DeliveredKeyCase { '+', alt | shift, '+', CCommandTable::panUp },
    DeliveredKeyCase { '_', alt | shift, '_', CCommandTable::panDown },
    DeliveredKeyCase { '=', 0, '=', CCommandTable::dimmerFull },
    DeliveredKeyCase { 's', ctrl, 0, CCommandTable::saveProject },
    DeliveredKeyCase { '_', 0, '_', 0 }));
} // namespace
