#pragma once

#include "COutputSettingsPage.h"

// The "Serial" page: enables the serial DMX output, opens a serial port and sets the universe it sends.
class CSerialSettings : public COutputSettingsPage, public juce::Slider::Listener
{
public:
    CSerialSettings();
    ~CSerialSettings() override;

    void refresh() override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;

    juce::Slider& getUniverseSlider() { return universe; }

protected:
    int getChoiceWidth() const override { return 300; }
    juce::Component& getSecondRowControl() override { return universe; }
    CDMXInterface* getOutput() const override;

private:
    juce::Slider universe;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSerialSettings)
};
