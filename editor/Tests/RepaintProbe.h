#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Records the areas a component asks to have repainted, its own and its children's (they reach it on their
// way to the window), in its own coordinates. The component owns the probe and paints as it would without
// one. A repaint is recorded only while the component is visible, as it would reach a window only then.
class RepaintProbe : public juce::CachedComponentImage
{
public:
    static RepaintProbe& attach (juce::Component& component)
    {
        auto* probe = new RepaintProbe (component);
        component.setVisible (true);
        component.setCachedComponentImage (probe);
        return *probe;
    }

    void paint (juce::Graphics& g) override { component.paintEntireComponent (g, false); }
    bool invalidateAll() override { return invalidate (component.getLocalBounds()); }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        ++count;
        return true;
    }
    void releaseResources() override {}

    void reset()
    {
        areas.clear();
        count = 0;
    }

    // Whether every recorded area lies inside the given one.
    bool onlyWithin (juce::Rectangle<int> allowed) const
    {
        for (auto& area : areas)
            if (! allowed.contains (area))
                return false;
        return true;
    }

    juce::RectangleList<int> areas;
    int count = 0;

private:
    explicit RepaintProbe (juce::Component& c) : component (c) {}

    juce::Component& component;
};
