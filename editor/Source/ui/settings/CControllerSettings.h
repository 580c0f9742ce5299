#pragma once

#include "CCodeSettingsPage.h"

class CScriptEngine;

// The "Controllers" settings page: the project's MIDI controller scripts in a code editor. Save runs the
// edited script in the controller's engine (which refuses code that is too long or nests too deep); a
// script that fails is reported with its reason and the controller keeps its last good code.
class CControllerSettings : public CCodeSettingsPage
{
public:
    CControllerSettings();
    ~CControllerSettings() override = default;

    void buttonClicked (juce::Button* button) override;

    // The box's text when a try of the code ran out of time; JUCE's error names the place first.
    static juce::String describeTimeOut (const juce::String& error);

protected:
    void refreshList() override;
    bool getEntryText (int index, juce::String& text) override;
    bool applyText (int index, const juce::String& text) override;
    void addEntry() override;
    void removeEntry (int index) override;
    juce::String getExportTitle() const override { return juce::translate ("Export Javascript"); }
    juce::String getExportPattern() const override { return "*.js"; }
    juce::String getEntryKind() const override { return "controller"; }
    void layoutExtraButtons (int y) override;

private:
    CScriptEngine* scriptEngine;
    juce::TextButton refreshMidiButton { "Refresh MIDI" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CControllerSettings)
};
