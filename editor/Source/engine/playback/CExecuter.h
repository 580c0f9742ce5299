#pragma once

#include "CChangeListener.h"
#include "CIdentifiedObject.h"

#include <juce_events/juce_events.h>

#include <functional>

class CChangeBroadcaster;
class CCueList;

// One playback control: three buttons and a fader bound to a cue list or to the speed master. Its id
// packs page << 16 | index (the main executer is page 0, index 1). Presses and fader moves become cue-list
// operations or speed changes, and are recorded into the engine's recording sequence. Message thread.
class CExecuter : public CIdentifiedObject,
                  public juce::ChangeBroadcaster,
                  private juce::ChangeListener,
                  private CChangeListener
{
public:
    enum ButtonMode { buttonNone = 0, buttonGo, buttonFlash, buttonToggle, buttonBack, buttonOff,
                      buttonTap, buttonDouble, buttonHalf };
    enum FaderMode { faderNone = 0, faderDimmer, faderFade, faderSpeed };
    enum ControlMode { controlNone = 0, controlCueList, controlSpeed, controlToggleFlash };
    static constexpr int numButtons = 3;

    CExecuter (int page, int index);
    ~CExecuter() override;

    int getPage() const { return id >> 16; }
    int getIndex() const { return id & 0xffff; }
    // "3.7" for executer 7 of page 3.
    juce::String getNumberString() const;

    // Binding an existing list makes this a cue-list executer; an id without a list clears the buttons.
    void setCueList (int cueListID);
    int getCueListID() const { return cuelistID; }
    // Looked up in the engine on every call; null when there is none.
    juce::WeakReference<CCueList> getCueList() const;

    // Applies the mode's presets of buttons and fader (control mode 3 is reached only from a project).
    void setControlMode (int mode);
    int getControlMode() const { return controlMode; }
    void setButtonMode (int button, int mode);
    // 0 (None) for a button outside 0..2.
    int getButtonMode (int button) const;
    void setFaderMode (int mode);
    int getFaderMode() const { return faderMode; }
    void setButtonOnly (bool shouldBeButtonOnly);
    bool isButtonOnly() const { return buttonOnly; }

    static juce::String getButtonModeName (int mode);
    static juce::String getFaderModeName (int mode);
    // The short caption of the button's mode.
    juce::String getButtonLabel (int button) const;

    // Presses from views and scripts, button 0..2.
    void buttonDown (int button);
    void buttonUp (int button);
    // For callers that act by mode: commands, the engine's all-off, sequence events.
    void pressButton (int buttonMode, bool fromSequence);
    void releaseButton (int buttonMode, bool fromSequence);

    // Dimmer values are levels 0..1, speed values BPM.
    float getFaderValue() const;
    void setFaderValue (float value, bool softTakeover) { setFader (value, faderMode, softTakeover, false); }
    // With soft take-over, a move is ignored until it comes within 0.1 of the current value.
    void setFader (float value, int mode, bool softTakeover, bool fromSequence);

    // Sets the speed master to the mean tempo of the current run of taps (200 ms to 6 s apart).
    void tap();

    bool fromJSON (const juce::var json) override;
    juce::var toJSON() override;

    // The millisecond clock tap tempo reads; tests install their own, an empty one restores the
    // high-resolution counter.
    using Clock = std::function<double()>;
    static void setClock (Clock clock);
    // Told (page, index) on every change of an executer's cue list; the script engine installs it.
    using StatusListener = std::function<void (int page, int index)>;
    static void setStatusListener (StatusListener listener);

    static constexpr float softTakeoverRange = 0.1f;
    static constexpr double minTapIntervalMs = 200.0;
    static constexpr double maxTapIntervalMs = 6000.0;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void changeMessage (CChangeBroadcaster*, const juce::String message) override;

    void stopListeningToList();
    void listenToEngine (bool shouldListen);
    void setSpeed (float bpm);
    void recordButton (int buttonMode, int action, bool fromSequence);

    static double now();
    static Clock& clock();
    static StatusListener& statusListener();

    int cuelistID = 0;
    bool buttonOnly = false;
    int controlMode = controlNone;
    int faderMode = faderNone;
    int buttonModes[numButtons] {};
    bool faderCaught = false;
    double lastTapTime = 0.0;
    juce::Array<float> tapTempos;
    float savedSpeed = 0.0f;

    juce::WeakReference<CCueList> listenedList;
    CChangeBroadcaster* speedSource = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CExecuter)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CExecuter)
};
