#pragma once

#include "CChangeListener.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The "General" page: the programmer's and new cues' fade times, the sound-track gain and output device,
// the per-user auto-save switch and "Panic!". It keeps nothing itself: the programmer, the audio engine
// and the per-user settings hold every value, and refresh reads them again.
class CGeneralSettings : public juce::Component,
                         public juce::Button::Listener,
                         public juce::Slider::Listener,
                         public CChangeListener
{
public:
    CGeneralSettings();
    ~CGeneralSettings() override;

    void resized() override;
    void visibilityChanged() override;
    void changeMessage (CChangeBroadcaster* source, const juce::String message) override;
    void refresh();

    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    // Stops every sequence, turns off the cue lists of the executer pages, removes every change from the
    // fixtures and clears the programmer once.
    static void panic();

    juce::Slider& getProgrammerFadeSlider() { return programmerFade; }
    juce::Slider& getCueFadeSlider() { return cueFade; }
    juce::Slider& getGainSlider() { return gain; }
    juce::ToggleButton& getAutoSaveToggle() { return autoSave; }
    juce::TextButton& getPanicButton() { return panicButton; }

private:
    void setUpSlider (juce::Slider& slider, juce::Label& label, double minimum, double maximum, double step);

    juce::Slider programmerFade, cueFade, gain;
    juce::ToggleButton autoSave { "Back up project to a system folder every 10 minutes" };
    juce::TextButton panicButton { "Panic!" };
    std::unique_ptr<juce::AudioDeviceSelectorComponent> deviceSelector;

    juce::Label programmerFadeLabel { {}, "Programmer fade time:" };
    juce::Label cueFadeLabel { {}, "Default cue fade time:" };
    juce::Label gainLabel { {}, "Audio playback gain:" };
    juce::Label autoSaveLabel { {}, "Auto save:" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CGeneralSettings)
};
