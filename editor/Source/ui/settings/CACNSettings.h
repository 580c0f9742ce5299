#pragma once

#include "COutputSettingsPage.h"

// The "sACN" page: enables the sACN output, binds it to a local adapter and sets its priority.
class CACNSettings : public COutputSettingsPage, public juce::Slider::Listener
{
public:
    CACNSettings();
    ~CACNSettings() override;

    void refresh() override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;

    juce::Slider& getPrioritySlider() { return priority; }

protected:
    juce::Component& getSecondRowControl() override { return priority; }
    CDMXInterface* getOutput() const override;
    // Bound to all addresses, the multicast leaves by the system's default route, which is seldom the
    // lighting network's: no adapter in the list is selected then.
    juce::String getRunningNote() const override;

private:
    juce::Slider priority;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CACNSettings)
};
