// GoogleTest comes before Xlib, whose macros (None, Bool) would rename its identifiers.
#include <gtest/gtest.h>

// Xlib's declarations, for sending the window the events the server sends when it gets the focus back.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "TestHelpers.h"

namespace
{
// A window that takes the keys, with a button whose shortcut is F14, as the Sequence Editor's Play button:
// a key most keyboards lack, so that it has no key code on the display.
class ShortcutWindow : public juce::Component
{
public:
    ShortcutWindow()
    {
        setWantsKeyboardFocus (true);
        button.addShortcut (juce::KeyPress (juce::KeyPress::F14Key));
        button.onClick = [this] { ++clicks; };
        button.setBounds (10, 10, 80, 30);
        addAndMakeVisible (button);
        setBounds (40, 40, 200, 100);
        addToDesktop (0);
        setVisible (true);
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        received.add (key);
        return true;
    }

    juce::TextButton button { "Play" };
    juce::Array<juce::KeyPress> received;
    int clicks = 0;
};

::Display* display() { return juce::XWindowSystem::getInstance()->getDisplay(); }

::Window windowOf (juce::Component& component) { return (::Window) component.getPeer()->getNativeHandle(); }

// Sent by the display's own connection to its own window, read back into Xlib's queue.
void sendToSelf (XEvent& event, ::Window window)
{
    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    event.xany.display = display();
    x->xSendEvent (display(), window, False, NoEventMask, &event);
    x->xSync (display(), False);
}

bool nothingQueued()
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::X11Symbols::getInstance()->xEventsQueued (display(), QueuedAfterReading) == 0;
}

KeyCode keyCodeOf (KeySym symbol)
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::X11Symbols::getInstance()->xKeysymToKeycode (display(), symbol);
}

// What the server sends as the window gets the focus back: the keys held, here only `held`.
void sendKeysHeld (::Window window, KeyCode held)
{
    XEvent event {};
    event.xkeymap.type = KeymapNotify;
    if (held != 0)
        event.xkeymap.key_vector[held >> 3] = (char) (1 << (held & 7));
    sendToSelf (event, window);
}

// An event Xlib hands over and then keeps the memory of for the next one it reads: a property's change
// leaves the atom where a key map's first byte goes, here XA_PRIMARY, whose number is 1.
void sendPropertyChange (::Window window)
{
    XEvent event {};
    event.xproperty.type = PropertyNotify;
    event.xproperty.window = window;
    event.xproperty.atom = XA_PRIMARY;
    event.xproperty.state = PropertyNewValue;
    sendToSelf (event, window);
}

class KeyStatesWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (keyCodeOf (XK_F14) != 0)
            GTEST_SKIP() << "this display's keyboard has an F14 key";
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([this]
        {
            window.grabKeyboardFocus();
            return window.getPeer() != nullptr && window.getPeer()->isFocused() && window.hasKeyboardFocus (false);
        })) << "the window never got the keyboard focus";
    }

    void TearDown() override
    {
        // Nothing held for the tests after.
        if (window.getPeer() != nullptr)
        {
            sendKeysHeld (windowOf (window), 0);
            TestHelpers::pumpMessagesUntil ([] { return ! juce::KeyPress::isKeyCurrentlyDown ('a'); });
        }
    }

    ShortcutWindow window;
};
} // namespace

// The window gets the focus back (the desktop's file dialog has closed) and the server tells which keys are
// held, A among them: a key the keyboard has no key for is not held, whatever Xlib's memory held before, and
// the button whose shortcut it is takes no other key. Space reaches the window.
TEST_F (KeyStatesWindow, AKeyTheKeyboardLacksIsNeverHeldAndItsButtonTakesNoOtherKey)
{
    const auto w = windowOf (window);
    sendPropertyChange (w);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil (nothingQueued));
    sendKeysHeld (w, keyCodeOf (XK_a));
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([] { return juce::KeyPress::isKeyCurrentlyDown ('a'); }))
        << "the keys held never reached the window";

    EXPECT_FALSE (juce::KeyPress (juce::KeyPress::F14Key).isCurrentlyDown());

    XEvent space {};
    space.xkey.type = 2; // KeyPress, whose name JUCE takes for its own class
    space.xkey.window = w;
    space.xkey.root = juce::X11Symbols::getInstance()->xDefaultRootWindow (display());
    space.xkey.same_screen = True;
    space.xkey.keycode = keyCodeOf (XK_space);
    sendToSelf (space, w);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil (nothingQueued));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
    ASSERT_EQ (1, window.received.size()) << "Space did not reach the window";
    EXPECT_EQ (juce::KeyPress::spaceKey, window.received[0].getKeyCode());
    EXPECT_EQ (0, window.clicks);
}
