// Xlib's declarations are seen only here.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "QueuedXKeys.h"

bool QueuedXKeys::queue (juce::Component& window, unsigned long symbol, bool press, int modifiers)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* peer = window.getPeer();
    if (display == nullptr || peer == nullptr)
        return false;

    const juce::ModifierKeys held (modifiers);
    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    XEvent event {};
    // KeyPress and KeyRelease, whose names JUCE takes for its own class.
    event.xkey.type = press ? 2 : 3;
    event.xkey.display = display;
    event.xkey.window = (::Window) peer->getNativeHandle();
    event.xkey.root = x->xDefaultRootWindow (display);
    event.xkey.same_screen = True;
    event.xkey.state = (held.isShiftDown() ? ShiftMask : 0u) | (held.isCtrlDown() ? ControlMask : 0u)
                       | (held.isAltDown() ? Mod1Mask : 0u);
    event.xkey.keycode = x->xKeysymToKeycode (display, (KeySym) symbol);
    x->xSendEvent (display, event.xkey.window, False, press ? KeyPressMask : KeyReleaseMask, &event);
    // The round trip reads every event the server has sent so far into the queue.
    x->xSync (display, False);
    return x->xEventsQueued (display, QueuedAlready) > 0;
}
