#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

class CMainComponent;

// The script object "ui": selects workspace and control tabs and groups, sets, nudges and releases the
// parameters of the control page being shown, pages the executer strip and reads the clock and the page.
//
// Scripts call it on a thread of their own. What touches components is posted to the message thread in
// call order and looks its view up again there, so a view rebuilt meanwhile is never used; the immediate
// results come from counts the main component keeps up to date on the message thread.
class CScriptUIObject : public juce::DynamicObject
{
public:
    explicit CScriptUIObject (CMainComponent& owner);

    // Message thread: the main component refreshes the counts after tab changes and rebuilt pages.
    void updateCounts (int currentPage, int numParameterViewsShown);
    // The posted work does nothing once the main component is gone.
    void detach();

private:
    using Args = const juce::var::NativeFunctionArgs&;

    // Posts the work for the main component, if it still exists when the work runs.
    void post (std::function<void (CMainComponent&)> work);
    bool hasParameterView (int oneBasedIndex) const;
    juce::var nudge (Args args, bool up);

    juce::WeakReference<CMainComponent> mainComponent;
    std::atomic<bool> attached { true };
    std::atomic<int> page { 1 };
    std::atomic<int> parameterViewsShown { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CScriptUIObject)
};
