#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A key event sent to a window of this process as the X server delivers one, and read off the display's
// connection into Xlib's queue, as X calls on the message thread do (a round trip): there it waits for the
// message loop to hand it to the window.
namespace QueuedXKeys
{
// X's symbols for a few keys; a letter's symbol is its own code ('b').
constexpr unsigned long controlKey = 0xffe3, escapeKey = 0xff1b;

// The key pressed (or released) with the modifiers held (juce::ModifierKeys flags). False when it was not
// left queued.
bool queue (juce::Component& window, unsigned long symbol, bool press = true, int modifiers = 0);
} // namespace QueuedXKeys
