#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class CChangeListener;

// Subscribes a view to the engine's "dmxOutput" while the operator can see it: in a window, while it and
// every parent are visible, the window minimised or not; in no window (painted off screen), while it and its
// parents below the top level are visible. A hidden view, such as a control page whose tab is not chosen,
// gets no output messages; back in sight it is told at once, since it missed the output meanwhile.
class COutputFollower : private juce::ComponentMovementWatcher
{
public:
    COutputFollower (juce::Component& viewToWatch, CChangeListener& listenerToSubscribe, std::function<void()> onBackInSight);
    ~COutputFollower() override;

    bool isFollowing() const { return following; }

private:
    // The watcher reports only changes of isShowing, which a view in no window never has, and which a
    // minimised window gives without any visibility change: every visibility change of the view or a
    // parent is looked at here.
    void componentVisibilityChanged (juce::Component& changed) override;
    void componentVisibilityChanged() override {}
    void componentPeerChanged() override { update (true); }
    void componentMovedOrResized (bool, bool) override {}
    void update (bool tellView);
    bool isInSight() const;

    juce::Component& view;
    CChangeListener& listener;
    std::function<void()> backInSight;
    bool following = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (COutputFollower)
};
