#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>
#include <sys/types.h>

// A connection of the test's own to the X server the console draws on: it finds the console's windows
// and looks at them and talks to them as a window manager would. The display is the one in DISPLAY.
class XDisplayClient
{
public:
    using WindowID = unsigned long;

    XDisplayClient();
    ~XDisplayClient();

    bool isOpen() const { return display != nullptr; }

    // The first mapped top-level window of the process whose title contains `titlePart`, polling until it
    // appears; 0 when none did in time. The console's main window carries its name in the title; other
    // windows of the process (tooltips, heads-up texts) may be mapped before it on a slow machine.
    WindowID waitForWindowOf (pid_t pid, int timeoutMs, const juce::String& titlePart = "TavloDMX");
    // The process's window titled exactly `title`, looked up again on every poll: the console may replace its
    // first window (a new native peer) while it opens its project. 0 when none came in time.
    WindowID waitForWindowTitled (pid_t pid, const juce::String& title, int timeoutMs);
    // The first mapped top-level window of the process that `accept` takes, polling until one appears; 0 when
    // none did in time.
    WindowID waitForWindow (pid_t pid, int timeoutMs, const std::function<bool (WindowID)>& accept);
    // The process's mapped top-level windows that `accept` takes (every one without it), as they are now.
    std::vector<WindowID> windowsOf (pid_t pid, const std::function<bool (WindowID)>& accept = {});
    bool isMapped (WindowID window);
    // Polls until the window is no longer mapped; false when it still was at the end.
    bool waitUntilUnmapped (WindowID window, int timeoutMs);

    struct Geometry
    {
        int x = 0, y = 0, width = 0, height = 0;
    };

    juce::String getTitle (WindowID window);
    Geometry getGeometry (WindowID window);

    // The close request a window manager sends when the operator closes the window (WM_DELETE_WINDOW).
    bool requestClose (WindowID window);

    // What the window shows on the screen; where another window covers it, that part is not its own (a bare
    // server keeps no hidden contents). Invalid when it cannot be read.
    juce::Image grab (WindowID window);

    // The operator's keys and mouse, through xdotool. Keys are xdotool's names ("ctrl+s", "space", "Escape"),
    // several separated by spaces; they go to the window given, which takes the focus first. Typed text holds
    // only digits, spaces, '-' and '+' (a command line's), else nothing is typed.
    static bool hasInputTool();
    bool pressKeys (WindowID window, const juce::String& keys);
    // Keys pressed while a modifier is held down, and released only once `until` holds (or a hang's time
    // passed): JUCE reads a modifier's state anew when it has been asked for it meanwhile, which under load
    // is after a quick press has let go of it. Pressed again whenever the focus was taken from the window
    // meanwhile. The result is `until`'s.
    bool pressKeysHolding (WindowID window, const juce::String& modifier, const juce::String& keys,
                           const std::function<bool()>& until);
    // Presses the key on a window (a question, a notice) until the window goes, within a hang's time: again
    // whenever the focus was taken from the window before it went, as a console that has just started takes
    // it a moment later, and the key may have gone elsewhere.
    bool dismiss (WindowID window, const juce::String& key);
    // The window that has the keyboard focus now.
    WindowID focusedWindow();
    // A window of the test's own over the others, given the keyboard focus as the operator gives it to another
    // program's dialog (the system's file dialog is another program); 0 when none could be made. Closed, it
    // hands the focus to `focusBackTo`, or with 0 to no window of anybody's, as zenity does on a bare display.
    WindowID openFocusedWindow (const juce::String& title);
    void closeWindow (WindowID window, WindowID focusBackTo);
    bool typeText (WindowID window, const juce::String& text);
    // The pointer moved to a point of the window, and a left click there.
    bool moveMouse (WindowID window, int x, int y);
    bool click (WindowID window, int x, int y);
    // A right click there, which opens a popup menu or an editor of a table cell.
    bool rightClick (WindowID window, int x, int y);

private:
    bool focus (WindowID window);
    pid_t pidOf (WindowID window);
    juce::String textProperty (WindowID window, unsigned long property);

    struct _XDisplay* display = nullptr;
    unsigned long wmProtocols = 0, wmDeleteWindow = 0, netWmPid = 0, netWmName = 0;

    JUCE_DECLARE_NON_COPYABLE (XDisplayClient)
};
