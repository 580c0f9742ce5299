/*
 * Shows and edits the playback options of one cue list through a weak reference, so every handler
 * first checks that the list still exists. The constructor registers this component as listener of
 * every button and the slider, then calls loadValues, which copies the list's settings into the
 * controls without notifications so nothing is written back. After that, each click or slider move
 * writes one setting straight into the list and flags the engine as changed. Once the list is
 * gone, loadValues and both handlers return without doing anything.
 */
#include "CCuelistOptionDialog.h"

#include "CEngine.h"

CCuelistOptionDialog::CCuelistOptionDialog (juce::WeakReference<CCueList> listToEdit)
    : list (listToEdit)
{
    // The two auto toggles share this component as their listener, and buttonClicked tells them
    // apart by address.
    for (auto* button : { &autoStart, &autoOff })
    {
        addAndMakeVisible (button);
        button->addListener (this);
    }

    offTime.setSliderStyle (juce::Slider::LinearBar);
    offTime.setTextBoxStyle (juce::Slider::TextBoxRight, false, 80, 20);
    // Off time runs from 0 to 30 seconds in 0.1 s steps.
    offTime.setRange (0.0, 30.0, 0.1);
    // A skew of 0.5 gives short times more of the bar's travel than long ones.
    offTime.setSkewFactor (0.5, false);
    offTime.setTextValueSuffix ("s");
    offTime.addListener (this);
    addAndMakeVisible (offTime);
    // Passing true places the label to the left of the slider, which is why resized starts the
    // slider at x = 70.
    offTimeLabel.attachToComponent (&offTime, true);

    htp.addListener (this);
    addAndMakeVisible (htp);

    for (auto& button : priorityButtons)
    {
        // Radio group 1 makes the four priority buttons exclusive, so turning one on turns the
        // other three off.
        button.setRadioGroupId (1);
        button.addListener (this);
        addAndMakeVisible (button);
    }
    // A single label sits to the left of the first button and serves the whole row.
    priorityLabel.attachToComponent (&priorityButtons[0], true);

    loop.addListener (this);
    addAndMakeVisible (loop);

    // The values are loaded before setSize, so the first layout already shows the list's state.
    loadValues();
    setSize (400, 300);
}

CCuelistOptionDialog::~CCuelistOptionDialog()
{
    // Both labels are detached from their components before the members are destroyed.
    offTimeLabel.attachToComponent (nullptr, false);
    priorityLabel.attachToComponent (nullptr, false);
}

void CCuelistOptionDialog::loadValues()
{
    auto* cueList = list.get();
    if (cueList == nullptr)
        return;

    // dontSendNotification keeps buttonClicked from firing, so loading never writes the same
    // values back into the list.
    autoStart.setToggleState (cueList->isAutoStart(), juce::dontSendNotification);
    autoOff.setToggleState (cueList->isAutoOff(), juce::dontSendNotification);
    htp.setToggleState (cueList->isHTP(), juce::dontSendNotification);
    loop.setToggleState (cueList->isLoop(), juce::dontSendNotification);
    offTime.setValue (cueList->getOffTime(), juce::dontSendNotification);
    const int priority = cueList->getPriority();
    // If the list's priority matches none of the four values, no priority button is left on.
    for (int i = 0; i < 4; ++i)
        priorityButtons[i].setToggleState (priority == priorities[i], juce::dontSendNotification);
}

void CCuelistOptionDialog::resized()
{
    autoStart.setBounds (10, 10, 350, 30);
    autoOff.setBounds (10, 50, 350, 30);
    offTime.setBounds (70, 130, 250, 30);
    // htp sits at y = 90, between autoOff and offTime, even though it is declared after the
    // slider.
    htp.setBounds (10, 90, 350, 30);
    for (int i = 0; i < 4; ++i)
        priorityButtons[i].setBounds (70 + 80 * i, 170, 80, 30);
    loop.setBounds (10, 210, 200, 30);
}

void CCuelistOptionDialog::buttonClicked (juce::Button* button)
{
    if (list == nullptr)
        return;

    const bool on = button->getToggleState();
    if (button == &autoStart)      list->setAutoStart (on);
    else if (button == &autoOff)   list->setAutoOff (on);
    else if (button == &htp)       list->setHTP (on);
    else if (button == &loop)      list->setLoop (on);
    else
    {
        // A button that is none of the four toggles is looked up in the priority row, and its
        // index selects the value from priorities.
        for (int i = 0; i < 4; ++i)
            if (button == &priorityButtons[i])
                list->setPriority (priorities[i]);
    }

    // Options are part of the show: an edit here must not be lost on quit unprompted.
    CEngine::getInstance()->setChanged (true);
    CEngine::getInstance()->markDirty();
}

void CCuelistOptionDialog::sliderValueChanged (juce::Slider* slider)
{
    if (list == nullptr || slider != &offTime)
        return;
    // The slider's double value is stored as float seconds.
    list->setOffTime ((float) offTime.getValue());
    CEngine::getInstance()->setChanged (true);
}
