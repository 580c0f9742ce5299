/*
 * Binds an executer to a cue list by id, looking the list up in the engine on every call, and
 * passes button presses and the level fader on to that list.
 */
#include "CExecuter.h"

#include "CCueList.h"
#include "CEngine.h"

CExecuter::CExecuter (int page, int index)
{
    // Page in the high 16 bits, index in the low: page 2, index 5 gives 131077.
    id = (page << 16) | index;
}

void CExecuter::setCueList (int cueListID)
{
    if (cueListID == cuelistID)
        return;

    cuelistID = cueListID;

    // Binding an existing list makes this a cue-list executer.
    if (getCueList() != nullptr)
        setControlMode (1);
}

juce::WeakReference<CCueList> CExecuter::getCueList() const
{
    return CEngine::getInstance()->getCueList (cuelistID);
}

void CExecuter::setControlMode (int mode)
{
    if (mode == controlMode)
        return;

    controlMode = mode;
    // Mode 0 unbinds the list; the early returns in both methods stop the two calls from cycling.
    if (mode == 0)
        setCueList (0);
}

void CExecuter::setButtonOnly (bool shouldBeButtonOnly)
{
    buttonOnly = shouldBeButtonOnly;
}

void CExecuter::pressButton (int buttonMode, bool)
{
    auto list = getCueList();
    if (list == nullptr)
        return;

    // Only go and off act; every other button mode does nothing.
    if (buttonMode == buttonGo)
        list->go();
    else if (buttonMode == buttonOff)
        list->off (false, true);
}

void CExecuter::releaseButton (int, bool) {}

// Only what sequences need until the full fader arrives: the bound list's level.
void CExecuter::setFader (float value, int faderMode, bool, bool)
{
    auto list = getCueList();
    // The level reaches the list only in cue-list mode with fader mode 1, clamped to 0..1.
    if (controlMode == 1 && faderMode == 1 && list != nullptr)
        list->setDimmer (juce::jlimit (0.0f, 1.0f, value));
}
