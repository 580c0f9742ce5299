// GoogleTest comes before Xlib, whose macros (None, Bool) would rename its identifiers.
#include <gtest/gtest.h>

// Xlib's declarations, for sending the window a key and leaving it in Xlib's queue.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "CXEventQueueDrain.h"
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

// Sends the window a key press and makes Xlib read it off the connection into its own queue, as X calls on
// the message thread do (a round trip, or the search for a paint's completion event). JUCE watches only the
// connection, so the key would wait there for the next event from the server. Returns false if it is not
// left queued.
bool strandKeyInXlibQueue (juce::Component& window, KeySym symbol)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    XEvent event {};
    event.xkey.type = 2; // KeyPress, whose name JUCE takes for its own class
    event.xkey.display = display;
    event.xkey.window = (::Window) window.getPeer()->getNativeHandle();
    event.xkey.root = x->xDefaultRootWindow (display);
    event.xkey.same_screen = True;
    event.xkey.keycode = x->xKeysymToKeycode (display, symbol);
    x->xSendEvent (display, event.xkey.window, False, KeyPressMask, &event);
    // The round trip reads every event the server has sent so far into the queue.
    x->xSync (display, False);
    return x->xEventsQueued (display, QueuedAlready) > 0;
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
    }

    KeyCatcher catcher;
};

TEST_F (XEventQueueDrainWindowTest, AKeyLeftInXlibsQueueReachesTheFocusedWindow)
{
    ASSERT_TRUE (strandKeyInXlibQueue (catcher, XK_a));
    ASSERT_TRUE (CXEventQueueDrain::deliverQueuedEvents());
    ASSERT_EQ (1, catcher.received.size());
    EXPECT_EQ ('a', catcher.received[0].getTextCharacter());
}
} // namespace
