// Where a key goes while a text or code field has the keyboard focus: the keys the field types and edits
// with stay in the field, every other key reaches its command as it does anywhere else in the window. The
// keys are handed to the window as the X window system delivers them, through the framework's own dispatch
// from the focused component up. Needs a real window for the focus.
#include "CCommandKeys.h"
#include "CCommandTable.h"
#include "CJSTokeniser.h"
#include "CMainMenu.h"
#include "PerformedCommands.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct FocusTarget : public juce::Component
{
    FocusTarget() { setWantsKeyboardFocus (true); }
};

constexpr int ctrl = juce::ModifierKeys::commandModifier, alt = juce::ModifierKeys::altModifier,
              shift = juce::ModifierKeys::shiftModifier;

// A key as X delivers it: Ctrl with a letter carries the control character (Ctrl+B is 2).
juce::KeyPress delivered (int keyCode, int modifiers, juce::juce_wchar character)
{
    if ((modifiers & ctrl) != 0 && keyCode >= 'a' && keyCode <= 'z')
        character = (juce::juce_wchar) (keyCode - 'a' + 1);
    return { keyCode, juce::ModifierKeys (modifiers), character };
}

class CommandKeysWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CMainMenu::deleteInstance();
        menu = CMainMenu::getInstance();
        menu->registerAllCommandsForTarget (&target);
        menu->getCommandManager()->setFirstCommandTarget (&target);

        code = std::make_unique<juce::CodeEditorComponent> (document, &tokeniser);
        for (auto* child : std::initializer_list<juce::Component*> { &field, code.get(), &plain })
            content.addAndMakeVisible (child);
        field.setBounds (10, 10, 200, 24);
        code->setBounds (10, 40, 280, 100);
        plain.setBounds (10, 150, 200, 24);
        content.setBounds (0, 0, 300, 200);
        content.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        content.setVisible (true);
        keys = std::make_unique<CCommandKeys> (*menu->getCommandManager()->getKeyMappings(), &content);
    }

    void TearDown() override
    {
        keys = nullptr;
        content.removeFromDesktop();
        menu->getCommandManager()->setFirstCommandTarget (nullptr);
        CMainMenu::deleteInstance();
    }

    // The component gets the keyboard focus, and the framework's later word of it has been delivered.
    bool focus (juce::Component& component)
    {
        content.toFront (true);
        component.grabKeyboardFocus();
        return TestHelpers::pumpMessagesUntil ([&component] { return component.hasKeyboardFocus (false); })
               && TestHelpers::deliverPendingMessages();
    }

    // The commands the key performed, handed to the window as a key press of the focused component.
    std::vector<int> press (const juce::KeyPress& key)
    {
        target.performed.clear();
        content.getPeer()->handleKeyPress (key);
        TestHelpers::deliverPendingMessages();
        return { target.performed.begin(), target.performed.end() };
    }

    PerformedCommands target;
    CMainMenu* menu = nullptr;
    juce::Component content;
    juce::TextEditor field;
    juce::CodeDocument document;
    CJSTokeniser tokeniser;
    std::unique_ptr<juce::CodeEditorComponent> code;
    FocusTarget plain;
    std::unique_ptr<CCommandKeys> keys;
};

// What a key does with the focus in a single-line field, in a code editor, and on a component that takes
// no typing: the command it performs, or 0 where the field keeps it.
struct KeyCase
{
    const char* name;
    juce::KeyPress key;
    int inField, inCode, elsewhere;
};

const KeyCase keyCases[] = {
    // Typing: a character mapped to a command still types.
    { "=", delivered ('=', 0, '='), 0, 0, CCommandTable::dimmerFull },
    { "-", delivered ('-', 0, '-'), 0, 0, CCommandTable::dimmerZero },
    { "keypad +", delivered ('+', 0, '+'), 0, 0, CCommandTable::dimmerFull },
    { "Shift+=", delivered ('+', shift, '+'), 0, 0, CCommandTable::tiltUp },
    { "Space", delivered (' ', 0, ' '), 0, 0, CCommandTable::go },
    { "Shift+Space", delivered (' ', shift, ' '), 0, 0, CCommandTable::back },
    // Editing, also where the field has no use for the key at that moment.
    { "Left", delivered (juce::KeyPress::leftKey, 0, 0), 0, 0, CCommandTable::previousInSelection },
    { "Right", delivered (juce::KeyPress::rightKey, 0, 0), 0, 0, CCommandTable::nextInSelection },
    { "Shift+Ctrl+Left", delivered (juce::KeyPress::leftKey, shift | ctrl, 0), 0, 0, 0 },
    { "Ctrl+A", delivered ('a', ctrl, 0), 0, 0, CCommandTable::fanMode },
    { "Ctrl+C", delivered ('c', ctrl, 0), 0, 0, CCommandTable::copy },
    { "Ctrl+V", delivered ('v', ctrl, 0), 0, 0, CCommandTable::paste },
    { "Ctrl+Z", delivered ('z', ctrl, 0), 0, 0, 0 },
    { "Ctrl+Delete", delivered (juce::KeyPress::deleteKey, ctrl, 0), 0, 0, 0 },
    { "Escape", delivered (juce::KeyPress::escapeKey, 0, 0x1b), 0, 0, CCommandTable::clearProgrammer },
    { "Return", delivered (juce::KeyPress::returnKey, 0, '\r'), 0, 0, 0 },
    // Paging moves the caret only through several lines.
    { "Page Up", delivered (juce::KeyPress::pageUpKey, 0, 0), CCommandTable::pageUp, 0, CCommandTable::pageUp },
    { "Page Down", delivered (juce::KeyPress::pageDownKey, 0, 0), CCommandTable::pageDown, 0, CCommandTable::pageDown },
    // Keys no field types with.
    { "Ctrl+B", delivered ('b', ctrl, 0), CCommandTable::blackOut, CCommandTable::blackOut, CCommandTable::blackOut },
    { "Ctrl+K", delivered ('k', ctrl, 0), CCommandTable::allOff, CCommandTable::allOff, CCommandTable::allOff },
    { "Ctrl+S", delivered ('s', ctrl, 0), CCommandTable::saveProject, CCommandTable::saveProject, CCommandTable::saveProject },
    { "Ctrl+Shift+S", delivered ('S', ctrl | shift, 19), CCommandTable::exportFixtures, CCommandTable::exportFixtures,
      CCommandTable::exportFixtures },
    { "F12", delivered (juce::KeyPress::F12Key, 0, 0), CCommandTable::settings, CCommandTable::settings, CCommandTable::settings },
    { "F1", delivered (juce::KeyPress::F1Key, 0, 0), CCommandTable::firstWorkspace, CCommandTable::firstWorkspace,
      CCommandTable::firstWorkspace },
    { "Alt+F1", delivered (juce::KeyPress::F1Key, alt, 0), CCommandTable::firstControlView, CCommandTable::firstControlView,
      CCommandTable::firstControlView },
    { "Alt+F4", delivered (juce::KeyPress::F4Key, alt, 0), CCommandTable::exitApp, CCommandTable::exitApp, CCommandTable::exitApp },
    { "Ctrl+F", delivered ('f', ctrl, 0), CCommandTable::selectFixtures, CCommandTable::selectFixtures, CCommandTable::selectFixtures },
    { "Ctrl+L", delivered ('l', ctrl, 0), CCommandTable::highlight, CCommandTable::highlight, CCommandTable::highlight },
    // A character with Ctrl or Alt is no typing.
    { "Ctrl+=", delivered ('=', ctrl, '='), CCommandTable::dimmerUp, CCommandTable::dimmerUp, CCommandTable::dimmerUp },
    { "Alt+=", delivered ('=', alt, '='), CCommandTable::zoomUp, CCommandTable::zoomUp, CCommandTable::zoomUp },
    { "Ctrl+keypad +", delivered ('+', ctrl, '+'), CCommandTable::dimmerUp, CCommandTable::dimmerUp, CCommandTable::dimmerUp },
    { "Alt+Space", delivered (' ', alt, ' '), CCommandTable::off, CCommandTable::off, CCommandTable::off },
};
} // namespace

TEST_F (CommandKeysWindow, EachKeyGoesToTheFieldOrToItsCommand)
{
    struct Place { const char* name; juce::Component* component; int KeyCase::* expected; };
    for (const auto& place : { Place { "single-line field", &field, &KeyCase::inField },
                               Place { "code editor", code.get(), &KeyCase::inCode },
                               Place { "no field", &plain, &KeyCase::elsewhere } })
    {
        for (const auto& c : keyCases)
        {
            SCOPED_TRACE (juce::String (c.name) + " in the " + place.name);
            ASSERT_TRUE (focus (*place.component));
            const int command = c.*place.expected;
            EXPECT_EQ (command != 0 ? std::vector<int> { command } : std::vector<int>(), press (c.key));
        }
    }
}

TEST_F (CommandKeysWindow, CharactersMappedToCommandsTypeIntoTheField)
{
    const juce::KeyPress typed[] = { delivered ('=', 0, '='), delivered (' ', 0, ' '), delivered ('+', 0, '+'),
                                     delivered ('-', 0, '-'), delivered ('+', shift, '+') };
    ASSERT_TRUE (focus (field));
    for (const auto& key : typed)
        EXPECT_TRUE (press (key).empty()) << key.getTextDescription();
    EXPECT_EQ (juce::String ("= +-+"), field.getText());

    ASSERT_TRUE (focus (*code));
    for (const auto& key : typed)
        EXPECT_TRUE (press (key).empty()) << key.getTextDescription();
    EXPECT_EQ (juce::String ("= +-+"), document.getAllContent());
}

TEST_F (CommandKeysWindow, KeysATextFieldDoesNotUseReachTheirCommandsFromTheWindowsListener)
{
    // The keys the window hears after the field passed them on: the emergency keys, Save and Settings.
    ASSERT_TRUE (focus (field));
    auto* mappings = menu->getCommandManager()->getKeyMappings();
    for (const auto command : { CCommandTable::blackOut, CCommandTable::allOff, CCommandTable::saveProject, CCommandTable::settings })
    {
        const auto assigned = mappings->getKeyPressesAssignedToCommand (command);
        ASSERT_FALSE (assigned.isEmpty());
        const auto key = delivered (assigned[0].getKeyCode(), assigned[0].getModifiers().getRawFlags(), 0);
        SCOPED_TRACE (key.getTextDescription());
        EXPECT_FALSE (field.keyPressed (key)) << "the field uses this key itself";
        target.performed.clear();
        EXPECT_TRUE (keys->keyPressed (key, &field));
        TestHelpers::deliverPendingMessages();
        EXPECT_EQ (std::vector<int> { command }, std::vector<int> (target.performed.begin(), target.performed.end()))
            << "dropped while the field has the focus";
    }
}

TEST_F (CommandKeysWindow, AReadOnlyFieldTakesNoTyping)
{
    juce::TextEditor readOnly;
    readOnly.setReadOnly (true);
    content.addAndMakeVisible (readOnly);
    readOnly.setBounds (10, 180, 200, 18);
    ASSERT_TRUE (focus (readOnly));
    EXPECT_EQ (nullptr, CCommandKeys::getFocusedField());
    EXPECT_EQ (std::vector<int> { CCommandTable::go }, press (delivered (' ', 0, ' ')));
    ASSERT_TRUE (focus (field));
    EXPECT_EQ (&field, CCommandKeys::getFocusedField());
}
