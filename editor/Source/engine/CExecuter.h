/*
 * Declares an executer whose id packs its page and index. It holds a bound cue-list id, a control
 * mode and a button-only flag. setCueList and setControlMode keep the two consistent: binding an
 * existing list selects mode 1, and mode 0 drops the list. Button and fader calls act on the list
 * found by that id at the moment of the call.
 */
#pragma once

#include "CIdentifiedObject.h"

class CCueList;

// One playback control: buttons and a fader bound to a cue list or to the speed master.
class CExecuter : public CIdentifiedObject
{
public:
    // Numbered from 0, in this order, so that buttonGo is 1 and buttonHalf is 8.
    enum ButtonMode { buttonNone = 0, buttonGo, buttonFlash, buttonToggle, buttonBack, buttonOff,
                      buttonTap, buttonDouble, buttonHalf };

    CExecuter (int page, int index);

    int getPage() const { return id >> 16; }
    int getIndex() const { return id & 0xffff; }

    void setCueList (int cueListID);
    int getCueListID() const { return cuelistID; }
    juce::WeakReference<CCueList> getCueList() const;

    void setControlMode (int mode);
    int getControlMode() const { return controlMode; }

    void setButtonOnly (bool shouldBeButtonOnly);
    bool isButtonOnly() const { return buttonOnly; }

    void pressButton (int buttonMode, bool fromSequence);
    void releaseButton (int buttonMode, bool fromSequence);
    void setFader (float value, int faderMode, bool softTakeover, bool fromSequence);

private:
    int cuelistID = 0;
    bool buttonOnly = false;
    // 0 for no binding; setCueList switches it to 1 when the bound list exists.
    int controlMode = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CExecuter)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CExecuter)
};
