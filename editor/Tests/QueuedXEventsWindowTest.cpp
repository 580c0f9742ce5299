// GoogleTest comes before Xlib, whose macros (None, Bool) would rename its identifiers.
#include <gtest/gtest.h>

// Xlib's declarations: the keys' symbols, and a look at the connection.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "QueuedXKeys.h"
#include "TestHelpers.h"

#include <poll.h>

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
        if (endModalLoopOnKey && isCurrentlyModal())
            exitModalState (received.size());
        return true;
    }

    juce::Array<juce::KeyPress> received;
    bool endModalLoopOnKey = false;
};

// Whether the display's connection has anything to read: the message loop sleeps on it.
bool connectionIsReadable()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    pollfd watched { juce::X11Symbols::getInstance()->xConnectionNumber (display), POLLIN, 0 };
    return ::poll (&watched, 1, 0) > 0;
}

class QueuedXEventsWindow : public ::testing::Test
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

// The connection is quiet and the key waits in Xlib's queue: the message loop's next pass hands it to the
// window instead of sleeping until the server sends something else.
TEST_F (QueuedXEventsWindow, AKeyLeftInXlibsQueueReachesTheFocusedWindowAtTheLoopsNextPass)
{
    ASSERT_TRUE (QueuedXKeys::queue (catcher, XK_a));
    ASSERT_FALSE (connectionIsReadable());

    // One pass of the loop: a zero time runs its body once.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (0);

    ASSERT_EQ (1, catcher.received.size());
    EXPECT_EQ ('a', catcher.received[0].getTextCharacter());
}

// A modal loop (a question on screen) passes through the same loop: a key left queued while it runs reaches
// the window on top at once too.
TEST_F (QueuedXEventsWindow, AKeyLeftInXlibsQueueDuringAModalLoopReachesItsWindow)
{
    bool stranded = false;
    catcher.endModalLoopOnKey = true;
    catcher.enterModalState (true);
    juce::MessageManager::callAsync ([&] { stranded = QueuedXKeys::queue (catcher, XK_b) && ! connectionIsReadable(); });
    // Ends a loop the key never reached, so that the failure shows instead of a hang.
    struct Deadline : juce::Timer
    {
        explicit Deadline (juce::Component& loopOwner) : owner (loopOwner) { startTimer (TestDeadline::hangMs); }
        void timerCallback() override { owner.exitModalState (-1); }
        juce::Component& owner;
    } deadline (catcher);

    ASSERT_EQ (1, catcher.runModalLoop());
    EXPECT_TRUE (stranded);
    EXPECT_EQ ('b', catcher.received[0].getTextCharacter());
}
} // namespace
