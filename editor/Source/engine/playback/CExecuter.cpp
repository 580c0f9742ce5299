/*
 * Turns button presses and fader moves into operations on a bound cue list or on the engine's
 * speed master, and records each one into the engine's recording sequence unless it came from a
 * sequence. setCueList and setControlMode keep the bindings consistent: binding an existing list
 * subscribes to its change broadcasts and switches to cue-list mode, while speed mode drops the
 * list and subscribes to the engine's messages. The list is looked up by id on every use, so a
 * deleted list reads as null. Tap tempo and status notifications go through static hooks shared by
 * all executers, which tests or the script engine may replace.
 */
#include "CExecuter.h"

#include "CCueList.h"
#include "CEngine.h"
#include "JSONNumbers.h"

#include <cmath>

namespace
{
struct ButtonModeText
{
    const char* name;
    const char* caption;
};

// Indexed by ButtonMode value, so the entries must stay in the enum's order; name is for lists and
// files, caption for the button face.
const ButtonModeText buttonModeTexts[] = {
    { "None", "" }, { "Go", "Go" }, { "Flash", "Fl" }, { "Toggle", "Toggle" }, { "Back", "Back" },
    { "Off", "Off" }, { "Tap", "Tap" }, { "Double", "Double" }, { "Half", "Half" }
};

// Indexed by FaderMode value, in the enum's order.
const char* const faderModeNames[] = { "None", "Dimmer", "Fade", "Speed" };
} // namespace

// A function-local static, built on first use and shared by every executer; it starts empty, so
// now() falls back to the high-resolution counter until a test installs a clock.
CExecuter::Clock& CExecuter::clock()
{
    static Clock current;
    return current;
}

void CExecuter::setClock (Clock newClock)
{
    clock() = std::move (newClock);
}

double CExecuter::now()
{
    if (auto& custom = clock())
        return custom();
    return juce::Time::getMillisecondCounterHiRes();
}

CExecuter::StatusListener& CExecuter::statusListener()
{
    static StatusListener current;
    return current;
}

void CExecuter::setStatusListener (StatusListener listener)
{
    statusListener() = std::move (listener);
}

// Example: page 3, index 7 gives 3 << 16 | 7 = 196615; getIndex can only recover an index that
// fits in 16 bits.
CExecuter::CExecuter (int page, int index)
{
    id = (page << 16) | index;
}

CExecuter::~CExecuter()
{
    // Both subscriptions are dropped so neither the list nor the engine calls back into a
    // destroyed executer.
    stopListeningToList();
    listenToEngine (false);
}

juce::String CExecuter::getNumberString() const
{
    return juce::String (getPage()) + "." + juce::String (getIndex());
}

// ---------------------------------------------------------------------------------------------------------
// Binding and modes

juce::WeakReference<CCueList> CExecuter::getCueList() const
{
    // Ids of 0 or below never reach the engine.
    return cuelistID > 0 ? CEngine::getInstance()->getCueList (cuelistID) : nullptr;
}

void CExecuter::stopListeningToList()
{
    // listenedList is weak: if the list is already gone, get() is null and there is nothing to
    // remove.
    if (auto* list = listenedList.get())
        list->removeChangeListener (this);
    listenedList = nullptr;
}

void CExecuter::listenToEngine (bool shouldListen)
{
    // Any earlier subscription is dropped first, so calling this twice with true never registers
    // twice.
    if (speedSource != nullptr)
    {
        speedSource->removeListener (this);
        speedSource = nullptr;
    }

    if (shouldListen)
    {
        speedSource = CEngine::getInstance();
        speedSource->addListener (this);
    }
}

void CExecuter::setCueList (int cueListID)
{
    // Rebinding the same id changes nothing and sends no message.
    if (cueListID == cuelistID)
        return;

    stopListeningToList();
    cuelistID = cueListID;

    // Only an id the engine knows binds. Because setControlMode returns early when the mode is
    // unchanged, rebinding while already in cue-list mode keeps the current button modes instead
    // of the presets.
    if (auto* list = getCueList().get())
    {
        listenedList = list;
        list->addChangeListener (this);
        setControlMode (controlCueList);
    }
    else
    {
        for (auto& mode : buttonModes)
            mode = buttonNone;
    }

    sendChangeMessage();
}

void CExecuter::setControlMode (int mode)
{
    if (mode == controlMode)
        return;

    // Read before the speed branch's setCueList (0) zeroes cuelistID.
    const bool listWasBound = cuelistID > 0;
    controlMode = mode;
    // Every mode change leaves the engine's speed messages; only the speed branch subscribes
    // again.
    listenToEngine (false);

    switch (mode)
    {
        case controlNone:
            for (auto& b : buttonModes)
                b = buttonNone;
            faderMode = faderNone;
            setCueList (0);
            break;

        case controlCueList:
        case controlToggleFlash:
        {
            const bool toggleFlash = mode == controlToggleFlash;
            // A button-only executer gets a preset for button 0 only; buttons 1 and 2 keep their
            // modes.
            if (buttonOnly)
            {
                buttonModes[0] = buttonToggle;
            }
            else
            {
                buttonModes[0] = toggleFlash ? buttonToggle : buttonGo;
                buttonModes[1] = toggleFlash ? buttonFlash : buttonBack;
                buttonModes[2] = toggleFlash ? buttonFlash : buttonOff;
            }
            faderMode = faderDimmer;
            break;
        }

        case controlSpeed:
            // When no list id was bound, setCueList (0) returns at once and leaves all three
            // button modes as they were, so only the presets below change them.
            setCueList (0);
            if (buttonOnly)
            {
                buttonModes[0] = buttonTap;
                if (listWasBound)
                    buttonModes[1] = buttonModes[2] = buttonNone;
            }
            else
            {
                buttonModes[0] = buttonTap;
                buttonModes[1] = buttonDouble;
                buttonModes[2] = buttonHalf;
            }
            listenToEngine (true);
            faderMode = faderSpeed;
            break;

        // An unknown mode is stored but applies no presets.
        default:
            break;
    }

    sendChangeMessage();
}

void CExecuter::setButtonMode (int button, int mode)
{
    // A button outside 0..2 is ignored and sends no message; the mode value itself is not checked.
    if (! juce::isPositiveAndBelow (button, numButtons))
        return;
    buttonModes[button] = mode;
    sendChangeMessage();
}

int CExecuter::getButtonMode (int button) const
{
    return juce::isPositiveAndBelow (button, numButtons) ? buttonModes[button] : buttonNone;
}

void CExecuter::setFaderMode (int mode)
{
    if (mode == faderMode)
        return;
    faderMode = mode;
    sendChangeMessage();
}

void CExecuter::setButtonOnly (bool shouldBeButtonOnly)
{
    if (shouldBeButtonOnly == buttonOnly)
        return;

    buttonOnly = shouldBeButtonOnly;
    // Without a fader nothing could raise the list's dimmer, so it goes to full.
    if (buttonOnly)
        if (auto* list = getCueList().get())
            list->setDimmer (1.0f);
    sendChangeMessage();
}

juce::String CExecuter::getButtonModeName (int mode)
{
    return juce::isPositiveAndBelow (mode, (int) std::size (buttonModeTexts)) ? buttonModeTexts[mode].name : "";
}

juce::String CExecuter::getFaderModeName (int mode)
{
    return juce::isPositiveAndBelow (mode, (int) std::size (faderModeNames)) ? faderModeNames[mode] : "";
}

juce::String CExecuter::getButtonLabel (int button) const
{
    const int mode = getButtonMode (button);
    return juce::isPositiveAndBelow (mode, (int) std::size (buttonModeTexts)) ? buttonModeTexts[mode].caption : "";
}

// ---------------------------------------------------------------------------------------------------------
// Buttons

void CExecuter::buttonDown (int button)
{
    // Cue-list and speed executers act by the pressed button's mode.
    if (controlMode == controlCueList || controlMode == controlSpeed)
    {
        pressButton (getButtonMode (button), false);
        return;
    }

    auto* engine = CEngine::getInstance();
    // A free executer only acts when the programmer has changes to record.
    if (controlMode == controlNone && engine->getProgrammer().hasModifiedFixtures())
    {
        // The first press on a free executer records the programmer into a new list of its own.
        const int newID = engine->getNextCueListID();
        auto* list = new CCueList (newID);
        engine->addCueList (list);
        // If the engine did not take the new list, the executer stays free.
        if (engine->getCueList (newID) == nullptr)
            return;
        list->addNewCue();
        // Binding the new list also switches this executer to cue-list mode with its presets.
        setCueList (newID);
    }
}

void CExecuter::buttonUp (int button)
{
    // Every release is forwarded, but releaseButton acts only for Flash.
    releaseButton (getButtonMode (button), false);
}

void CExecuter::setSpeed (float bpm)
{
    CEngine::getInstance()->setSpeed (bpm, true, nullptr);
}

void CExecuter::pressButton (int buttonMode, bool fromSequence)
{
    auto* engine = CEngine::getInstance();

    // List operations run whenever a list is bound, whatever the control mode; speed operations
    // below need speed mode.
    if (auto* list = getCueList().get())
    {
        switch (buttonMode)
        {
            case buttonGo:     list->go(); break;
            case buttonFlash:  list->flash (true); break;
            case buttonToggle: list->toggle(); break;
            case buttonBack:   list->back(); break;
            case buttonOff:    list->off (false, true); break;
            default:           break;
        }
    }

    if (controlMode == controlSpeed)
    {
        switch (buttonMode)
        {
            case buttonTap:    tap(); break;
            case buttonDouble: setSpeed (engine->getSpeed() * 2.0f); break;
            case buttonHalf:   setSpeed (engine->getSpeed() / 2.0f); break;
            // Toggle pauses and resumes the speed master: at 120 BPM the first press saves 120 and
            // sets 0, the next restores 120 and clears the saved value.
            case buttonToggle:
                if (savedSpeed > 0.0f)
                {
                    setSpeed (savedSpeed);
                    savedSpeed = 0.0f;
                }
                else
                {
                    savedSpeed = engine->getSpeed();
                    setSpeed (0.0f);
                }
                break;
            default:
                break;
        }
    }

    // Recorded as action 0 for every press, whether or not any branch above acted.
    recordButton (buttonMode, 0, fromSequence);
}

void CExecuter::releaseButton (int buttonMode, bool fromSequence)
{
    auto* list = getCueList().get();
    // Only Flash has a release action, so no other release is recorded.
    if (list == nullptr || buttonMode != buttonFlash)
        return;

    list->flash (false);
    recordButton (buttonMode, 1, fromSequence);
}

void CExecuter::recordButton (int buttonMode, int action, bool fromSequence)
{
    // Events replayed from a sequence are not recorded into it again.
    if (fromSequence)
        return;
    if (auto* sequence = CEngine::getInstance()->getRecordingSequence().get())
        sequence->recordButtonEvent (buttonMode, id, action);
}

// ---------------------------------------------------------------------------------------------------------
// Fader

float CExecuter::getFaderValue() const
{
    // Any other combination reads 0, which soft take-over then compares against.
    if (controlMode == controlCueList && faderMode == faderDimmer)
        if (auto* list = getCueList().get())
            return list->getDimmer();

    if (controlMode == controlSpeed && faderMode == faderSpeed)
        return CEngine::getInstance()->getSpeed();

    return 0.0f;
}

void CExecuter::setFader (float value, int mode, bool softTakeover, bool fromSequence)
{
    // A non-finite value is dropped before any state or recording changes.
    if (! std::isfinite (value))
        return;

    if (softTakeover)
    {
        // Once caught, the fader stays caught until a move without soft take-over clears it.
        // Example: dimmer at 0.5, a move to 0.8 is ignored, 0.55 is within 0.1 and catches, after
        // which 0.8 applies.
        if (std::abs (value - getFaderValue()) <= softTakeoverRange)
            faderCaught = true;
        if (! faderCaught)
            return;
    }
    else
    {
        faderCaught = false;
    }

    auto* engine = CEngine::getInstance();
    auto* list = getCueList().get();

    if (controlMode == controlCueList && list != nullptr && mode == faderDimmer)
    {
        // Dimmer values are clamped; speed values are passed on unclamped.
        value = juce::jlimit (0.0f, 1.0f, value);
        list->setDimmer (value);
    }
    else if (controlMode == controlSpeed && mode == faderSpeed)
    {
        setSpeed (value);
    }

    // The recorded value is the clamped one, and it is recorded even when neither branch above
    // applied it.
    if (! fromSequence)
        if (auto* sequence = engine->getRecordingSequence().get())
            sequence->recordFaderEvent (mode, id, value);
}

// ---------------------------------------------------------------------------------------------------------
// Tap tempo

void CExecuter::tap()
{
    const double time = now();
    // lastTapTime is updated before the range check, so an out-of-range tap becomes the start of
    // the next run.
    const double interval = time - lastTapTime;
    lastTapTime = time;

    if (interval < minTapIntervalMs || interval > maxTapIntervalMs)
    {
        // Too quick or too slow for a beat: this tap starts a new run.
        tapTempos.clearQuick();
        return;
    }

    // Each tap adds its own tempo and the speed becomes the run's mean: taps 500 ms then 600 ms
    // apart give 120 and 100 BPM, so 110 BPM.
    tapTempos.add ((float) (60000.0 / interval));
    float sum = 0.0f;
    for (auto tempo : tapTempos)
        sum += tempo;
    setSpeed (sum / (float) tapTempos.size());
}

// ---------------------------------------------------------------------------------------------------------
// Notifications

void CExecuter::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Only the bound list's broadcasts arrive here; they are passed to this executer's own
    // listeners and to the static status hook.
    sendChangeMessage();
    if (auto& listener = statusListener())
        listener (getPage(), getIndex());
}

void CExecuter::changeMessage (CChangeBroadcaster*, const juce::String message)
{
    // The engine sends several messages; only a speed change alters what this executer shows.
    if (message == "speed")
        sendChangeMessage();
}

// ---------------------------------------------------------------------------------------------------------
// JSON

juce::var CExecuter::toJSON()
{
    // The fader mode is not stored; it comes back from the control mode's presets on load.
    auto* object = new juce::DynamicObject();
    object->setProperty ("cuelistID", cuelistID);
    object->setProperty ("buttonOnly", buttonOnly);
    object->setProperty ("controlMode", controlMode);
    object->setProperty ("buttonMode1", buttonModes[0]);
    object->setProperty ("buttonMode2", buttonModes[1]);
    object->setProperty ("buttonMode3", buttonModes[2]);
    return juce::var (object);
}

bool CExecuter::fromJSON (const juce::var json)
{
    // Order matters: binding first may apply cue-list presets, then the stored control mode runs,
    // and a stored mode of 0 unbinds the list just bound.
    setCueList (JSONNumbers::readInt (json["cuelistID"], 0));
    setButtonOnly ((bool) json["buttonOnly"]);
    setControlMode (JSONNumbers::readInt (json["controlMode"], 0));
    // The stored button modes are written last so they override any presets, directly and without
    // range checks or a change message of their own; absent keys give None.
    buttonModes[0] = JSONNumbers::readInt (json["buttonMode1"], buttonNone);
    buttonModes[1] = JSONNumbers::readInt (json["buttonMode2"], buttonNone);
    buttonModes[2] = JSONNumbers::readInt (json["buttonMode3"], buttonNone);
    return true;
}
