// GoogleTest comes before Xlib, whose macros (None, Bool) would rename its identifiers.
#include <gtest/gtest.h>

// Xlib's declarations, for sending the window a key and looking into Xlib's queue.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "TestHelpers.h"

namespace
{
class KeyCatcher : public juce::Component
{
public:
    KeyCatcher()
    {
        setWantsKeyboardFocus (true);
        setBounds (40, 40, 200, 100);
        addToDesktop (0);
        setVisible (true);
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        received.add (key);
        return true;
    }

    juce::Array<juce::KeyPress> received;
};

// Has the server send the window a key press, and only flushes the request: nothing reads the connection.
void sendKeyTo (juce::Component& window, KeySym symbol)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    x->xLockDisplay (display);
    XEvent event {};
    event.xkey.type = 2; // KeyPress, whose name JUCE takes for its own class
    event.xkey.display = display;
    event.xkey.window = (::Window) window.getPeer()->getNativeHandle();
    event.xkey.root = x->xDefaultRootWindow (display);
    event.xkey.same_screen = True;
    event.xkey.keycode = x->xKeysymToKeycode (display, symbol);
    x->xSendEvent (display, event.xkey.window, False, KeyPressMask, &event);
    x->xFlush (display);
    x->xUnlockDisplay (display);
}

int eventsInXlibsQueue()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    return juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready);
}

class XEventQueueDrainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([this]
        {
            catcher.grabKeyboardFocus();
            return catcher.getPeer() != nullptr && catcher.getPeer()->isFocused() && catcher.hasKeyboardFocus (false);
        })) << "the window never got the keyboard focus";
        // Whatever the focus dance left behind is handled first.
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([] { return eventsInXlibsQueue() == 0; }))
            << "events stay in Xlib's queue";
    }

    KeyCatcher catcher;
};

// A key that an X call of the message thread reads off the connection waits in Xlib's queue, where the
// event loop, which watches the connection, does not see it. It must reach the window without any further
// event from the server.
TEST_F (XEventQueueDrainWindowTest, AKeyReadIntoXlibsQueueByARoundTripReachesTheFocusedWindow)
{
    sendKeyTo (catcher, XK_a);
    // A question to the server on the message thread, as focus checks ask all the time: its reply comes
    // after the key, which Xlib reads into its queue on the way.
    ASSERT_TRUE (catcher.getPeer()->isFocused());
    ASSERT_GT (eventsInXlibsQueue(), 0) << "the key was not left in Xlib's queue";

    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([this] { return ! catcher.received.isEmpty(); }))
        << "the key stayed in Xlib's queue";
    ASSERT_EQ (1, catcher.received.size());
    EXPECT_EQ ('a', catcher.received[0].getTextCharacter());
}
} // namespace
