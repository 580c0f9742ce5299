// Which keys a text or code field keeps while it has the keyboard focus, mapped to a command or not: the keys
// it types and edits with (by character or by word, selecting or not), and the keys that end the entry. Every
// other key belongs to the console. Asked of the listener directly; CommandKeysWindowTest checks where the
// keys of the key map go in a real window.
#include "CCommandKeys.h"
#include "CJSTokeniser.h"

#include <gtest/gtest.h>

namespace
{
using KP = juce::KeyPress;
constexpr int ctrl = juce::ModifierKeys::commandModifier, alt = juce::ModifierKeys::altModifier,
              shift = juce::ModifierKeys::shiftModifier;

struct FieldKeyCase
{
    const char* name;
    KP key;
    bool inSingleLine, inSeveralLines;
};

const FieldKeyCase fieldKeyCases[] = {
    // Typing.
    { "a", KP ('a', 0, 'a'), true, true },
    { "Shift+A", KP ('a', shift, 'A'), true, true },
    { "7", KP ('7', 0, '7'), true, true },
    { "=", KP ('=', 0, '='), true, true },
    { "keypad +", KP (KP::numberPadAdd, 0, '+'), true, true },
    { "Space", KP (KP::spaceKey, 0, ' '), true, true },
    { "Shift+Space", KP (KP::spaceKey, shift, ' '), true, true },
    { "e acute, a character with no key code of its own", KP (0, 0, 0xe9), true, true },
    // Deleting, by character or by word.
    { "Backspace", KP (KP::backspaceKey, 0, 8), true, true },
    { "Ctrl+Backspace", KP (KP::backspaceKey, ctrl, 8), true, true },
    { "Delete", KP (KP::deleteKey, 0, 0x7f), true, true },
    { "Shift+Delete (cut)", KP (KP::deleteKey, shift, 0), true, true },
    { "Ctrl+Delete", KP (KP::deleteKey, ctrl, 0), true, true },
    // The caret and the selection.
    { "Left", KP (KP::leftKey, 0, 0), true, true },
    { "Right", KP (KP::rightKey, 0, 0), true, true },
    { "Up", KP (KP::upKey, 0, 0), true, true },
    { "Down", KP (KP::downKey, 0, 0), true, true },
    { "Shift+Left", KP (KP::leftKey, shift, 0), true, true },
    { "Ctrl+Right", KP (KP::rightKey, ctrl, 0), true, true },
    { "Shift+Ctrl+Left", KP (KP::leftKey, shift | ctrl, 0), true, true },
    { "Home", KP (KP::homeKey, 0, 0), true, true },
    { "End", KP (KP::endKey, 0, 0), true, true },
    { "Shift+Home", KP (KP::homeKey, shift, 0), true, true },
    { "Shift+Ctrl+End", KP (KP::endKey, shift | ctrl, 0), true, true },
    { "Insert", KP (KP::insertKey, 0, 0), true, true },
    { "Shift+Insert (paste)", KP (KP::insertKey, shift, 0), true, true },
    // The clipboard and the undo.
    { "Ctrl+A", KP ('a', ctrl, 1), true, true },
    { "Ctrl+C", KP ('c', ctrl, 3), true, true },
    { "Ctrl+V", KP ('v', ctrl, 22), true, true },
    { "Ctrl+X", KP ('x', ctrl, 24), true, true },
    { "Ctrl+Z", KP ('z', ctrl, 26), true, true },
    { "Ctrl+Y", KP ('y', ctrl, 25), true, true },
    { "Ctrl+Shift+Z", KP ('Z', ctrl | shift, 26), true, true },
    // The end of the entry, a new line or a tab, the next field, and putting back.
    { "Return", KP (KP::returnKey, 0, '\r'), true, true },
    { "Tab", KP (KP::tabKey, 0, '\t'), true, true },
    { "Shift+Tab", KP (KP::tabKey, shift, '\t'), true, true },
    { "Escape", KP (KP::escapeKey, 0, 0x1b), true, true },
    // Paging moves the caret only through several lines.
    { "Page Up", KP (KP::pageUpKey, 0, 0), false, true },
    { "Shift+Page Down", KP (KP::pageDownKey, shift, 0), false, true },
    // The console's.
    { "Ctrl+B", KP ('b', ctrl, 2), false, false },
    { "Ctrl+K", KP ('k', ctrl, 11), false, false },
    { "Ctrl+S", KP ('s', ctrl, 19), false, false },
    { "Ctrl+Alt+S", KP ('s', ctrl | alt, 0), false, false },
    { "Ctrl+Alt+Z", KP ('z', ctrl | alt, 0), false, false },
    { "Ctrl+F", KP ('f', ctrl, 6), false, false },
    { "Ctrl+=", KP ('=', ctrl, '='), false, false },
    { "Alt+=", KP ('=', alt, '='), false, false },
    { "Alt+Space", KP (KP::spaceKey, alt, ' '), false, false },
    { "Alt+A", KP ('a', alt, 'a'), false, false },
    { "F1", KP (KP::F1Key, 0, 0), false, false },
    { "Alt+F4", KP (KP::F4Key, alt, 0), false, false },
    { "F12", KP (KP::F12Key, 0, 0), false, false },
};
} // namespace

TEST (FieldKeys, EachKeyIsTheFieldsOrTheConsoles)
{
    juce::TextEditor singleLine, severalLines;
    severalLines.setMultiLine (true);
    juce::CodeDocument document;
    CJSTokeniser tokeniser;
    juce::CodeEditorComponent code (document, &tokeniser);

    struct Field { const char* name; const juce::Component& field; bool FieldKeyCase::* expected; };
    for (const auto& field : { Field { "single-line field", singleLine, &FieldKeyCase::inSingleLine },
                               Field { "multi-line field", severalLines, &FieldKeyCase::inSeveralLines },
                               Field { "code editor", code, &FieldKeyCase::inSeveralLines } })
    {
        for (const auto& c : fieldKeyCases)
        {
            SCOPED_TRACE (juce::String (c.name) + " in the " + field.name);
            EXPECT_EQ (c.*field.expected, CCommandKeys::isFieldKey (c.key, field.field));
        }
    }
}
