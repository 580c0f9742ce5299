/*
 * Shows and edits the fade times, the playback gain, the output device and the auto-save switch,
 * and runs "Panic!". The engine's programmer, the audio engine and the per-user settings hold
 * every value. refresh copies them into the controls when the page is built, each time it is shown
 * or hidden, and when a project is loaded. The slider and button listeners write edits straight
 * back. panic is static, so it can run without a page.
 */
#include "CGeneralSettings.h"

#include "CAudioEngine.h"
#include "CEngine.h"
#include "CSettings.h"

CGeneralSettings::CGeneralSettings()
{
    // The slider snaps to its step: the fades run from 0 to 10 in steps of 0.1, and the gain runs
    // from -30 to +6 dB in 1 dB steps, so a typed 2.4 becomes 2.
    setUpSlider (programmerFade, programmerFadeLabel, 0.0, 10.0, 0.1);
    setUpSlider (cueFade, cueFadeLabel, 0.0, 10.0, 0.1);
    setUpSlider (gain, gainLabel, -30.0, 6.0, 1.0);
    gain.setTextValueSuffix (" dB");

    autoSave.setTooltip ("this is a global settings");
    autoSave.addListener (this);
    addAndMakeVisible (autoSave);
    autoSaveLabel.attachToComponent (&autoSave, true);
    addAndMakeVisible (autoSaveLabel);

    panicButton.setTooltip ("Stop all cuelists/sequences and remove all changes from fixtures");
    panicButton.addListener (this);
    addAndMakeVisible (panicButton);

    // The arguments ask for no input channels, exactly two output channels, no MIDI options and
    // channels shown as stereo pairs. The selector works on the audio engine's own device manager,
    // so a choice here changes that engine's output.
    deviceSelector = std::make_unique<juce::AudioDeviceSelectorComponent> (
        CAudioEngine::getInstance()->getDeviceManager(), 0, 0, 2, 2, false, false, true, false);
    addAndMakeVisible (*deviceSelector);

    refresh();
    // The page subscribes only after the first refresh. The destructor removes it again so that
    // the engine never calls a destroyed page.
    CEngine::getInstance()->addListener (this);
}

CGeneralSettings::~CGeneralSettings()
{
    CEngine::getInstance()->removeListener (this);
    autoSave.removeListener (this);
    panicButton.removeListener (this);
}

void CGeneralSettings::setUpSlider (juce::Slider& slider, juce::Label& label, double minimum, double maximum, double step)
{
    slider.setSliderStyle (juce::Slider::LinearBar);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 80, 20);
    slider.setRange (minimum, maximum, step);
    slider.addListener (this);
    addAndMakeVisible (slider);
    label.attachToComponent (&slider, true);
    addAndMakeVisible (label);
}

void CGeneralSettings::resized()
{
    // Wide enough for its text on one line.
    autoSave.setBounds (150, 10, 450, 30);
    programmerFade.setBounds (150, 50, 200, 30);
    cueFade.setBounds (150, 90, 200, 30);
    panicButton.setBounds (150, 130, 200, 30);
    gain.setBounds (150, 180, 200, 30);
    deviceSelector->setBounds (10, 210, 400, 200);
}

void CGeneralSettings::visibilityChanged()
{
    refresh();
}

void CGeneralSettings::changeMessage (CChangeBroadcaster*, const juce::String message)
{
    if (message == "projectLoaded")
        refresh();
}

void CGeneralSettings::refresh()
{
    auto& programmer = CEngine::getInstance()->getProgrammer();
    // dontSendNotification keeps these writes from reaching sliderValueChanged and buttonClicked,
    // so showing the page never marks the project changed.
    programmerFade.setValue (programmer.programmerTime, juce::dontSendNotification);
    cueFade.setValue (programmer.cueTime, juce::dontSendNotification);
    autoSave.setToggleState (CSettings::getInstance()->getBoolValue ("autoSave", true), juce::dontSendNotification);
    gain.setValue (CAudioEngine::getInstance()->getGain(), juce::dontSendNotification);
}

void CGeneralSettings::sliderValueChanged (juce::Slider* slider)
{
    auto* engine = CEngine::getInstance();
    if (slider == &programmerFade)
        engine->getProgrammer().programmerTime = (float) programmerFade.getValue();
    else if (slider == &cueFade)
        engine->getProgrammer().cueTime = (float) cueFade.getValue();
    else if (slider == &gain)
        CAudioEngine::getInstance()->setGain ((float) gain.getValue());
    else
        return;

    // Only the three known sliders reach this line. Any other slider returns above without
    // touching the project's changed state.
    engine->setChanged (true);
}

void CGeneralSettings::buttonClicked (juce::Button* button)
{
    // The auto-save switch is a per-user setting, so unlike the sliders it does not mark the
    // project changed.
    if (button == &autoSave)
        CSettings::getInstance()->setValue ("autoSave", autoSave.getToggleState());
    else if (button == &panicButton)
        panic();
}

void CGeneralSettings::panic()
{
    auto* engine = CEngine::getInstance();

    // Sequences stop first, then the executers, then the fixtures' changes are cleared, then the
    // programmer. Null entries in each list are skipped.
    for (auto& sequence : engine->getSequences())
        if (auto* s = sequence.get())
            s->stop();

    // Pages and executer indices count from 1, and only executers that hold a cue list are
    // switched off.
    for (int page = 1; page <= numExecuterPages; ++page)
        for (int index = 1; index <= numExecutersPerPage; ++index)
            if (auto* executer = engine->getExecuter (page, index).get())
                if (executer->getCueList() != nullptr)
                    executer->pressButton (CExecuter::buttonOff, false);

    for (auto& fixture : engine->getFixtures())
        if (auto* f = fixture.get())
            for (auto& value : f->getParameterValues())
                if (auto* v = value.get())
                    v->clearChanges();

    engine->getProgrammer().clear();
    engine->markDirty();
}
