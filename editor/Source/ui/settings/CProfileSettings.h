#pragma once

#include "CCodeSettingsPage.h"

class CEngine;

// The "Profiles" settings page: the project's fixture profiles as JSON in a code editor. Save reads the
// text through the engine's guarded JSON reader and the profile's own checks; a refused text is reported
// with its reason and the profile keeps its last good content.
class CProfileSettings : public CCodeSettingsPage
{
public:
    CProfileSettings();
    ~CProfileSettings() override = default;

protected:
    void refreshList() override;
    bool getEntryText (int index, juce::String& text) override;
    bool applyText (int index, const juce::String& text) override;
    void addEntry() override;
    void removeEntry (int index) override;
    juce::String getExportTitle() const override { return juce::translate ("Export Profile"); }
    juce::String getExportPattern() const override { return "*.json"; }
    juce::String getEntryKind() const override { return "fixture profile"; }

private:
    CEngine* engine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CProfileSettings)
};
