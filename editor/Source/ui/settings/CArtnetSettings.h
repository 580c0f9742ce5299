#pragma once

#include "COutputSettingsPage.h"
#include "CTypedEntryPage.h"

// The "Artnet" page: enables the Art-Net output, binds it to a local adapter, and sets the destination,
// typed or found by "Discover". Discovery waits up to five seconds for a node, on the request pool: the
// page stays usable meanwhile and shows the node when the wait ends.
class CArtnetSettings : public COutputSettingsPage, public juce::TextEditor::Listener, public CTypedEntryPage
{
public:
    CArtnetSettings();
    ~CArtnetSettings() override;

    void refresh() override;
    void resized() override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;
    // The destination takes the typed address when the operator finishes it (Return, or leaving the field),
    // never a half-typed one; Escape puts back the destination in use.
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    void applyTypedEntries() override { applyTypedAddress(); }

    juce::TextEditor& getAddressEditor() { return address; }
    juce::TextButton& getDiscoverButton() { return discover; }
    bool isDiscovering() const { return discovering; }

protected:
    juce::Component& getSecondRowControl() override { return address; }
    CDMXInterface* getOutput() const override;

private:
    // Fills the field with an address the output uses.
    void showAddress (const juce::String& text);
    void applyTypedAddress();
    void startDiscovery();
    void discoveryEnded (const juce::String& node);

    juce::TextEditor address;
    // What the field was filled with: anything else in it was typed by the operator.
    juce::String shownAddress;
    juce::TextButton discover { "Discover" };
    bool discovering = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CArtnetSettings)
};
