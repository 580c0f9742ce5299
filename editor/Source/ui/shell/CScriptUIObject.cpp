/*
 * Methods a script calls. Each checks its arguments, and the counts that updateCounts keeps, on
 * the calling thread. Most then post their work to the message thread, where it runs against the
 * main component only while this object is attached and the component still exists. group runs
 * through CScriptThread::callOnCaller instead. The result tells whether the work was queued, not
 * whether it took effect.
 */
#include "CScriptUIObject.h"

#include "CEngine.h"
#include "CMainComponent.h"
#include "CScriptThread.h"
#include "JSONNumbers.h"

namespace
{
std::optional<int> intArgument (const juce::var::NativeFunctionArgs& args, int index)
{
    // Gives nullopt for an index past the arguments given; otherwise it gives whatever JSONNumbers
    // reads from the value.
    if (index >= args.numArguments)
        return std::nullopt;
    return JSONNumbers::readIntInRange (args.arguments[index]);
}

std::optional<double> numberArgument (const juce::var::NativeFunctionArgs& args, int index)
{
    if (index >= args.numArguments)
        return std::nullopt;
    return JSONNumbers::readDouble (args.arguments[index]);
}
} // namespace

CScriptUIObject::CScriptUIObject (CMainComponent& owner)
    : mainComponent (&owner)
{
    setMethod ("workspace", [this] (Args args) -> juce::var
    {
        if (args.numArguments < 1)
            return 0;
        // Tab numbers start at 1 and are checked against the tab count only when the work runs.
        // workspace(2) selects the tab at index 1; workspace(0) changes nothing but still returns
        // true.
        if (const auto n = intArgument (args, 0))
            post ([n = *n] (CMainComponent& main)
            {
                auto& tabs = main.getWorkspaceTabs();
                if (n >= 1 && n <= tabs.getNumTabs())
                    tabs.setCurrentTabIndex (n - 1, true);
            });
        return true;
    });

    setMethod ("control", [this] (Args args) -> juce::var
    {
        if (args.numArguments < 1)
            return false;
        if (const auto n = intArgument (args, 0))
            post ([n = *n] (CMainComponent& main)
            {
                auto& tabs = main.getControlTabs();
                if (n >= 1 && n <= tabs.getNumTabs())
                    tabs.setCurrentTabIndex (n - 1, true);
            });
        return true;
    });

    setMethod ("group", [] (Args args) -> juce::var
    {
        if (args.numArguments < 1)
            return false;
        // The selection is the show's, which belongs to the message thread: the activation runs there while
        // the script waits, as "dmx" functions do, so it keeps its place among them.
        if (const auto id = intArgument (args, 0))
            CScriptThread::callOnCaller ([id = *id]
            {
                if (auto group = CEngine::getInstance()->getGroup (id))
                    group->activate();
            });
        return true;
    });

    setMethod ("setParameterValue", [this] (Args args) -> juce::var
    {
        const auto index = intArgument (args, 0);
        const auto value = numberArgument (args, 1);
        // The index is checked at once against the views last counted, and the view is looked up
        // again when the work runs.
        if (args.numArguments < 2 || ! index || ! value || ! hasParameterView (*index))
            return false;
        post ([index = *index, value = (float) *value] (CMainComponent& main)
        {
            if (auto* view = main.getParameterView (index - 1))
                view->setValue (value);
        });
        return true;
    });

    setMethod ("increaseParameterValue", [this] (Args args) { return nudge (args, true); });
    setMethod ("decreaseParameterValue", [this] (Args args) { return nudge (args, false); });

    setMethod ("releaseParameter", [this] (Args args) -> juce::var
    {
        const auto index = intArgument (args, 0);
        if (! index || ! hasParameterView (*index))
            return false;
        post ([index = *index] (CMainComponent& main)
        {
            // Acts as a double click on the view's knob does.
            if (auto* view = main.getParameterView (index - 1))
                view->knobDoubleClicked (view->getKnob());
        });
        return true;
    });

    setMethod ("getCurrentTime", [] (Args) -> juce::var
    {
        // Milliseconds from JUCE's counter, as an int; only the difference between two calls has
        // meaning.
        return (int) juce::Time::getMillisecondCounter();
    });

    setMethod ("pageUp", [this] (Args) -> juce::var
    {
        post ([] (CMainComponent& main) { main.getExecuterStrip().pageUp(); main.updateScriptUI(); });
        return true;
    });

    setMethod ("pageDown", [this] (Args) -> juce::var
    {
        post ([] (CMainComponent& main) { main.getExecuterStrip().pageDown(); main.updateScriptUI(); });
        return true;
    });

    // The page last stored by updateCounts, not the one a pageUp still waiting in the queue may
    // set.
    setMethod ("getCurrentPage", [this] (Args) -> juce::var { return page.load(); });
}

void CScriptUIObject::updateCounts (int currentPage, int numParameterViewsShown)
{
    // Atomic, so the script's methods read these without a lock.
    page.store (currentPage);
    parameterViewsShown.store (numParameterViewsShown);
}

void CScriptUIObject::detach()
{
    // From now on post drops new work, and work already posted is skipped when it runs.
    attached.store (false);
}

void CScriptUIObject::post (std::function<void (CMainComponent&)> work)
{
    if (! attached.load())
        return;
    // The weak reference is read only here on the message thread, inside the posted call.
    juce::DynamicObject::Ptr keepAlive (this);
    juce::MessageManager::callAsync ([keepAlive, this, work = std::move (work)]
    {
        if (! attached.load())
            return;
        // The weak reference is empty once the main component has gone.
        if (auto* main = mainComponent.get())
            work (*main);
    });
}

bool CScriptUIObject::hasParameterView (int oneBasedIndex) const
{
    // With 8 views shown, indexes 1 to 8 pass; 0 and 9 fail.
    return oneBasedIndex >= 1 && oneBasedIndex <= parameterViewsShown.load();
}

juce::var CScriptUIObject::nudge (Args args, bool up)
{
    const auto index = intArgument (args, 0);
    if (! index || ! hasParameterView (*index))
        return false;
    // The step is 0.3 when the second argument is missing or unreadable.
    const double step = numberArgument (args, 1).value_or (0.3);
    post ([index = *index, step, up] (CMainComponent& main)
    {
        if (auto* view = main.getParameterView (index - 1))
        {
            const double knob = view->getKnob()->getValue();
            // The step is added to the knob's value, and the sum is divided by 100 for the view.
            // Knob 50, up by 0.3: setValue(0.503).
            view->setValue ((float) ((up ? knob + step : knob - step) / 100.0));
        }
    });
    return true;
}
