// The console's key map hears only keys that no text field is typing: a Ctrl+A or Ctrl+F typed into a
// settings field must not switch fan mode or open the command line. Needs a real window for the focus.
#include "CCommandKeys.h"
#include "CCommandTable.h"
#include "CMainMenu.h"
#include "PerformedCommands.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

namespace
{
struct FocusTarget : public juce::Component
{
    FocusTarget() { setWantsKeyboardFocus (true); }
};

class CommandKeysWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CMainMenu::deleteInstance();
        menu = CMainMenu::getInstance();
        menu->registerAllCommandsForTarget (&target);
        menu->getCommandManager()->setFirstCommandTarget (&target);
        keys = std::make_unique<CCommandKeys> (*menu->getCommandManager()->getKeyMappings());

        readOnlyField.setReadOnly (true);
        for (auto* child : std::initializer_list<juce::Component*> { &field, &readOnlyField, &plain })
            content.addAndMakeVisible (child);
        field.setBounds (10, 10, 200, 24);
        readOnlyField.setBounds (10, 40, 200, 24);
        plain.setBounds (10, 70, 200, 24);
        content.setBounds (0, 0, 300, 120);
        content.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        content.setVisible (true);
    }

    void TearDown() override
    {
        content.removeFromDesktop();
        keys = nullptr;
        menu->getCommandManager()->setFirstCommandTarget (nullptr);
        CMainMenu::deleteInstance();
    }

    bool focus (juce::Component& component)
    {
        content.toFront (true);
        component.grabKeyboardFocus();
        return TestHelpers::pumpMessagesUntil ([&component] { return component.hasKeyboardFocus (false); });
    }

    PerformedCommands target;
    CMainMenu* menu = nullptr;
    std::unique_ptr<CCommandKeys> keys;
    juce::Component content;
    juce::TextEditor field, readOnlyField;
    FocusTarget plain;
};

TEST_F (CommandKeysWindow, KeysTypedIntoATextFieldNeverReachTheKeyMap)
{
    auto* mappings = menu->getCommandManager()->getKeyMappings();
    const auto fanKeys = mappings->getKeyPressesAssignedToCommand (CCommandTable::fanMode);
    const auto lineKeys = mappings->getKeyPressesAssignedToCommand (CCommandTable::selectFixtures);
    ASSERT_FALSE (fanKeys.isEmpty());
    ASSERT_FALSE (lineKeys.isEmpty());

    struct Case { juce::Component* focused; bool typing; };
    for (const auto& c : { Case { &field, true }, Case { &readOnlyField, false }, Case { &plain, false } })
    {
        SCOPED_TRACE (c.focused == &field ? "text field" : c.focused == &plain ? "plain component" : "read-only field");
        ASSERT_TRUE (focus (*c.focused));
        EXPECT_EQ (c.typing, CCommandKeys::isTypingIntoTextField());
        target.performed.clear();
        EXPECT_EQ (! c.typing, keys->keyPressed (fanKeys[0], c.focused));
        EXPECT_EQ (! c.typing, keys->keyPressed (lineKeys[0], c.focused));
        TestHelpers::deliverPendingMessages();
        const juce::Array<juce::CommandID> expected = c.typing ? juce::Array<juce::CommandID>()
                                                               : juce::Array<juce::CommandID> { CCommandTable::fanMode, CCommandTable::selectFixtures };
        EXPECT_EQ (expected, target.performed);
    }
}
} // namespace
