/*
 * Finds a process's top-level windows through their _NET_WM_PID property and map state, reads
 * their titles, geometry and pixels, and sends them the close request a window manager would. The
 * constructor opens the display from DISPLAY and interns the atoms that the property reads and the
 * close message use. The wait methods poll windowsOf every 20 ms until a deadline, so a window the
 * console replaces is found anew. Keys and mouse go through xdotool run by the shell: each input
 * first gives the window the focus unless it has it, and pressKeysHolding and dismiss press again
 * when the focus leaves before they are done.
 */
#include "XDisplayClient.h"

#include "TestDeadline.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

XDisplayClient::XDisplayClient() : display (XOpenDisplay (nullptr))
{
    // Without a display the atoms stay 0 and isOpen reports false; waitForWindow, windowsOf,
    // openFocusedWindow and closeWindow then return at once.
    if (display == nullptr)
        return;

    // Windows come and go while the console starts: asking about one that has just gone is no error
    // here (Xlib's own handler would end the test).
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    // Created here if nobody has yet: a bare X server has no window manager that would have made them,
    // and the console announces the close protocol only with atoms that exist.
    wmProtocols = XInternAtom (display, "WM_PROTOCOLS", False);
    wmDeleteWindow = XInternAtom (display, "WM_DELETE_WINDOW", False);
    netWmPid = XInternAtom (display, "_NET_WM_PID", False);
    netWmName = XInternAtom (display, "_NET_WM_NAME", False);
    // Waits until the server has handled every request so far, so the atoms exist before any
    // window is asked about.
    XSync (display, False);
}

XDisplayClient::~XDisplayClient()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

pid_t XDisplayClient::pidOf (WindowID window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    pid_t pid = -1;
    // One 32-bit CARDINAL item from offset 0; a window without the property, or with it in another
    // type, leaves count or format off and pid stays -1.
    if (XGetWindowProperty (display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining, &data) == Success
        && data != nullptr)
    {
        // Xlib hands format-32 data back as an array of long, hence the read through unsigned
        // long.
        if (format == 32 && count == 1)
            pid = (pid_t) *reinterpret_cast<unsigned long*> (data);
    }
    // Freed whether or not the format matched, since Xlib allocates it on any successful read.
    if (data != nullptr)
        XFree (data);
    return pid;
}

bool XDisplayClient::isMapped (WindowID window)
{
    XWindowAttributes attributes;
    // IsViewable needs the window and all its ancestors mapped; a window that has gone fails
    // XGetWindowAttributes, whose error the handler swallows, and so counts as unmapped.
    return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

bool XDisplayClient::waitUntilUnmapped (WindowID window, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (isMapped (window))
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep (20);
    }
    return true;
}

XDisplayClient::WindowID XDisplayClient::waitForWindowOf (pid_t pid, int timeoutMs, const juce::String& titlePart)
{
    return waitForWindow (pid, timeoutMs, [this, &titlePart] (WindowID w) { return getTitle (w).contains (titlePart); });
}

XDisplayClient::WindowID XDisplayClient::waitForWindowTitled (pid_t pid, const juce::String& title, int timeoutMs)
{
    return waitForWindow (pid, timeoutMs, [this, &title] (WindowID w) { return getTitle (w) == title; });
}

XDisplayClient::WindowID XDisplayClient::waitForWindow (pid_t pid, int timeoutMs,
                                                        const std::function<bool (WindowID)>& accept)
{
    if (display == nullptr)
        return 0;

    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    for (;;)
    {
        // XQueryTree lists children bottom-most first in stacking order, so front is the lowest
        // accepted window.
        const auto found = windowsOf (pid, accept);
        if (! found.empty())
            return found.front();
        if (juce::Time::getMillisecondCounter() > end)
            return 0;
        juce::Thread::sleep (20);
    }
}

std::vector<XDisplayClient::WindowID> XDisplayClient::windowsOf (pid_t pid, const std::function<bool (WindowID)>& accept)
{
    std::vector<WindowID> found;
    if (display == nullptr)
        return found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Only the root's direct children are looked at, which on a bare server are the programs' own
    // top-level windows.
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
    {
        // The filter is checked last, so `accept` sees only mapped windows of the process.
        for (unsigned int i = 0; i < count; ++i)
            if (pidOf (children[i]) == pid && isMapped (children[i]) && (accept == nullptr || accept (children[i])))
                found.push_back (children[i]);
        if (children != nullptr)
            XFree (children);
    }
    return found;
}

juce::String XDisplayClient::textProperty (WindowID window, unsigned long property)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    juce::String text;
    // Up to 1024 32-bit units, so 4096 bytes; any type is taken but only 8-bit data is read as
    // UTF-8, and a longer title is cut there.
    if (XGetWindowProperty (display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                            &remaining, &data) == Success
        && data != nullptr && format == 8 && count > 0)
        text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) count);
    if (data != nullptr)
        XFree (data);
    return text;
}

juce::String XDisplayClient::getTitle (WindowID window)
{
    // The newer name first; JUCE writes the classic WM_NAME, in UTF-8.
    const auto title = textProperty (window, netWmName);
    // WM_NAME is read only when _NET_WM_NAME is missing or empty.
    return title.isNotEmpty() ? title : textProperty (window, XA_WM_NAME);
}

XDisplayClient::Geometry XDisplayClient::getGeometry (WindowID window)
{
    XWindowAttributes attributes;
    // A window that has gone gives an all-zero Geometry; x and y are relative to the parent.
    if (XGetWindowAttributes (display, window, &attributes) == 0)
        return {};
    return { attributes.x, attributes.y, attributes.width, attributes.height };
}

bool XDisplayClient::requestClose (WindowID window)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = wmProtocols;
    event.xclient.format = 32;
    // WM_PROTOCOLS messages carry the protocol atom in the first slot and a timestamp in the
    // second.
    event.xclient.data.l[0] = (long) wmDeleteWindow;
    event.xclient.data.l[1] = CurrentTime;
    // Sent to the window itself with no event mask, so it reaches the client that made the window.
    const bool sent = XSendEvent (display, window, False, NoEventMask, &event) != 0;
    // Flushed so the request leaves now instead of waiting for the next round trip.
    XFlush (display);
    return sent;
}

juce::Image XDisplayClient::grab (WindowID window)
{
    const auto geometry = getGeometry (window);
    // Also covers a window that has gone, whose geometry is all zero.
    if (geometry.width <= 0 || geometry.height <= 0)
        return {};
    auto* image = XGetImage (display, window, 0, 0, (unsigned int) geometry.width, (unsigned int) geometry.height,
                             AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};

    // A TrueColor visual (Xvfb's 24-bit screen): each pixel carries its channels under the image's masks.
    const auto channel = [] (unsigned long pixel, unsigned long mask)
    {
        if (mask == 0)
            return (juce::uint8) 0;
        int shift = 0;
        // The mask's lowest set bit gives the shift.
        while (((mask >> shift) & 1) == 0)
            ++shift;
        const auto top = mask >> shift;
        // Scales the field to 0..255: a mask 0x1f has top 31, so a field of 31 gives 255 and 16
        // gives 131.
        return (juce::uint8) (((pixel & mask) >> shift) * 255 / top);
    };
    juce::Image result (juce::Image::RGB, geometry.width, geometry.height, false);
    for (int y = 0; y < geometry.height; ++y)
        for (int x = 0; x < geometry.width; ++x)
        {
            const auto pixel = XGetPixel (image, x, y);
            result.setPixelAt (x, y, juce::Colour (channel (pixel, image->red_mask), channel (pixel, image->green_mask),
                                                   channel (pixel, image->blue_mask)));
        }
    // The XImage is freed before returning; the copy in `result` is separate from it.
    XDestroyImage (image);
    return result;
}

bool XDisplayClient::hasInputTool()
{
    // `command -v` exits 0 only when xdotool is found on PATH.
    return std::system ("command -v xdotool >/dev/null 2>&1") == 0;
}

namespace
{
bool runInputTool (const juce::String& arguments)
{
    // Output is discarded; success is xdotool's exit status 0, and the arguments pass through the
    // shell as given.
    const auto command = "xdotool " + arguments + " >/dev/null 2>&1";
    return std::system (command.toRawUTF8()) == 0;
}

} // namespace

bool XDisplayClient::focus (WindowID window)
{
    // Focused again only when it has not the focus: a needless focus change reaches the console as a focus
    // loss, which closes an open command line.
    Window focused = 0;
    int revertTo = 0;
    XGetInputFocus (display, &focused, &revertTo);
    // `--sync` makes xdotool wait until the focus has really moved.
    return focused == window || runInputTool ("windowfocus --sync " + juce::String ((juce::int64) window));
}

bool XDisplayClient::pressKeysHolding (WindowID window, const juce::String& modifier, const juce::String& keys,
                                       const std::function<bool()>& until)
{
    // Pressed again when the focus was taken from the window before `until` held: the keys may have gone
    // elsewhere.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
    while (juce::Time::getMillisecondCounter() <= end)
    {
        // The modifier goes down before the keys, so JUCE sees it held while they arrive.
        if (! focus (window) || ! runInputTool ("keydown " + modifier))
            return false;
        const bool pressed = runInputTool ("key " + keys);
        // Held while `until` is false and the window keeps the focus; a focus loss ends the wait
        // and the outer loop presses again.
        while (pressed && ! until() && focusedWindow() == window && juce::Time::getMillisecondCounter() <= end)
            juce::Thread::sleep (10);
        // Released even when the key press failed, so no modifier stays down for later input.
        runInputTool ("keyup " + modifier);
        // `until` is asked again after the release, so a condition that came meanwhile still
        // counts.
        if (! pressed || until())
            return pressed;
    }
    return false;
}

bool XDisplayClient::dismiss (WindowID window, const juce::String& key)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
    while (isMapped (window))
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        // A failed press only re-checks the deadline and tries again.
        if (! pressKeys (window, key))
            continue;
        // Waits for the window to go; if the focus leaves first, the key is pressed again.
        while (isMapped (window) && focusedWindow() == window && juce::Time::getMillisecondCounter() <= end)
            juce::Thread::sleep (20);
    }
    return true;
}

XDisplayClient::WindowID XDisplayClient::focusedWindow()
{
    Window focused = 0;
    int revertTo = 0;
    XGetInputFocus (display, &focused, &revertTo);
    return focused;
}

XDisplayClient::WindowID XDisplayClient::openFocusedWindow (const juce::String& title)
{
    if (display == nullptr)
        return 0;
    const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 200, 150, 640, 420, 0, 0, 0xffffff);
    XStoreName (display, window, title.toRawUTF8());
    XMapRaised (display, window);
    XSync (display, False);
    // A bare server maps it at once; a window manager may take a moment.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
    while (! isMapped (window) && juce::Time::getMillisecondCounter() <= end)
        juce::Thread::sleep (10);
    // Focus is set here because a bare server has no window manager that would give it.
    XSetInputFocus (display, window, RevertToParent, CurrentTime);
    XSync (display, False);
    // 0 when the focus did not land on the new window, so a caller never works with a window that
    // lacks it.
    return focusedWindow() == window ? window : 0;
}

void XDisplayClient::closeWindow (WindowID window, WindowID focusBackTo)
{
    if (display == nullptr || window == 0)
        return;
    // The focus is moved before destroying, so it goes to `focusBackTo` and not to where the
    // window's revert setting would send it.
    if (focusBackTo != 0)
        XSetInputFocus (display, focusBackTo, RevertToParent, CurrentTime);
    XDestroyWindow (display, window);
    XSync (display, False);
}

bool XDisplayClient::pressKeys (WindowID window, const juce::String& keys)
{
    // Keys pass to the shell unquoted, so they must be plain xdotool key names.
    return focus (window) && runInputTool ("key " + keys);
}

bool XDisplayClient::typeText (WindowID window, const juce::String& text)
{
    // Only the digits and signs of a command line: nothing the shell would read.
    if (! text.containsOnly ("0123456789 -+"))
        return false;
    // The allowed characters hold no quote, so the single quotes keep the text one argument.
    return focus (window) && runInputTool ("type '" + text + "'");
}

bool XDisplayClient::moveMouse (WindowID window, int x, int y)
{
    // The coordinates are relative to the window's own origin.
    return runInputTool ("mousemove --window " + juce::String ((juce::int64) window) + " " + juce::String (x) + " "
                         + juce::String (y));
}

bool XDisplayClient::click (WindowID window, int x, int y)
{
    // Button 1 is the left button; rightClick uses button 3.
    return moveMouse (window, x, y) && runInputTool ("click 1");
}

bool XDisplayClient::rightClick (WindowID window, int x, int y)
{
    return moveMouse (window, x, y) && runInputTool ("click 3");
}
