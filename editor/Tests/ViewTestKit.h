#pragma once

#include "TestHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Headless view testing: a component laid out at a size, painted into an image, its children found by
// name, and its handlers called with real JUCE mouse and key events. No window is needed for any of it.
namespace ViewTestKit
{
// Lays the component out at the size and paints it (children included) into an image of that size.
inline juce::Image paint (juce::Component& view, int width, int height)
{
    view.setBounds (0, 0, width, height);
    return view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
}

inline juce::Image paint (juce::Component& view)
{
    return view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
}

// The opaque RGB of one pixel (alpha dropped), for comparison with a theme colour.
inline juce::Colour pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).withAlpha ((juce::uint8) 255);
}

// How many pixels of the area are within `tolerance` of the colour on every channel.
inline int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 2)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (std::abs (p.getRed() - colour.getRed()) <= tolerance
                && std::abs (p.getGreen() - colour.getGreen()) <= tolerance
                && std::abs (p.getBlue() - colour.getBlue()) <= tolerance)
                ++count;
        }
    return count;
}

// The first descendant (depth first) whose component name is `name`, or null.
inline juce::Component* findChild (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getName() == name)
            return child;
        if (auto* found = findChild (*child, name))
            return found;
    }
    return nullptr;
}

// The first descendant of type T (depth first) that the predicate accepts, or null.
template <typename T>
T* findChildOfType (juce::Component& parent, std::function<bool (T&)> accept = {})
{
    for (auto* child : parent.getChildren())
    {
        if (auto* typed = dynamic_cast<T*> (child))
            if (! accept || accept (*typed))
                return typed;
        if (auto* found = findChildOfType<T> (*child, accept))
            return found;
    }
    return nullptr;
}

// The dialog window on the desktop with this name (its title), or null.
inline juce::DialogWindow* findDialogWindow (const juce::String& name)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i)))
            if (window->getName() == name)
                return window;
    return nullptr;
}

// A real JUCE mouse event at a point of the component, as the mouse source of the desktop would deliver it.
inline juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position,
                                    juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier,
                                    int clicks = 1, juce::Point<float> downPosition = { -1.0f, -1.0f },
                                    bool draggedSinceDown = false)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    if (downPosition.x < 0.0f)
        downPosition = position;
    return juce::MouseEvent (source, position, modifiers, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f,
                             0.0f, 0.0f, &target, &target, now, downPosition, now, clicks, draggedSinceDown);
}

// A click (down, then up) at a point, delivered to the component's handlers.
inline void click (juce::Component& target, juce::Point<float> position,
                   juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
{
    target.mouseDown (mouseEvent (target, position, modifiers, clicks));
    target.mouseUp (mouseEvent (target, position, modifiers.withoutMouseButtons(), clicks));
}

// A drag from one point to another in `steps` moves, then the release; the moves and the release say the
// mouse was dragged, as JUCE's own do.
inline void drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to, int steps = 4,
                  juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
{
    target.mouseDown (mouseEvent (target, from, modifiers, 1, from));
    for (int i = 1; i <= steps; ++i)
        target.mouseDrag (mouseEvent (target, from + (to - from) * ((float) i / (float) steps), modifiers, 1, from, true));
    target.mouseUp (mouseEvent (target, to, modifiers.withoutMouseButtons(), 1, from, true));
}

// A key press delivered to the component's keyPressed handler; true when it was used.
inline bool pressKey (juce::Component& target, int keyCode, juce::ModifierKeys modifiers = {},
                      juce::juce_wchar character = 0)
{
    return target.keyPressed (juce::KeyPress (keyCode, modifiers, character));
}
} // namespace ViewTestKit
