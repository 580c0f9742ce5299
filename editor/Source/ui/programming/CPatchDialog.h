#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class CEngine;
class CProfile;

// Adds fixtures to the show: a profile (chosen, or imported from a profile file), the first fixture id, a
// name, a layer, a quantity, a universe and a start address. "Patch" creates the fixtures at consecutive
// addresses and ids and ends the window's modal state with the first id.
class CPatchDialog : public juce::Component,
                     private juce::ComboBox::Listener,
                     private juce::Button::Listener
{
public:
    // Called once fixtures were patched, with the first id and the quantity asked for.
    using PatchedCallback = std::function<void (int firstID, int quantity)>;
    // Picks the profile file to import; a default File means the operator cancelled.
    using ProfileChooser = std::function<juce::File()>;
    // Shows an error to the operator.
    using MessageHandler = std::function<void (const juce::String& message)>;

    CPatchDialog();
    ~CPatchDialog() override;

    // The way in for every caller: opens the dialog in a modal, non-blocking window titled "Patch" that is
    // deleted when dismissed. onPatched may be empty.
    static void show (PatchedCallback onPatched);

    // Seams for tests; an empty function restores the native file dialog or the alert box.
    static void setProfileChooser (ProfileChooser chooser);
    static void setMessageHandler (MessageHandler handler);

    void updateProfiles();
    int getQuantity() const;

    // Reads a profile file on a thread of its own and then, back on the message thread, adds it to the
    // show and selects it; a file that fails is reported with its reason. A dialog closed meanwhile
    // still adds the profile to the show.
    void importProfile (const juce::File& file);
    // The second half of an import: adds a profile read from the file, or reports why it failed. True when
    // the profile was added.
    bool addImportedProfile (std::unique_ptr<CProfile> profile, const juce::File& file);
    // Imports started and not yet finished.
    int getPendingImports() const { return pendingImports; }
    // Patches from the fields; the first id, or 0 when nothing was patched (the reason is reported).
    int patch();

    PatchedCallback onPatched;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::ComboBox profileBox;
    juce::TextButton browseButton { "Browse" };
    juce::TextEditor idEditor { "id" }, nameEditor { "name" }, layerEditor { "layer" }, quantityEditor { "quantity" },
                     universeEditor { "universe" }, addressEditor { "address" };
    juce::TextButton patchButton { "Patch" };

private:
    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;
    static void report (const juce::String& message);
    // Adds a profile read from the file to the show, or reports why it failed; its id, or 0.
    static int addProfileToShow (std::unique_ptr<CProfile> profile, const juce::File& file);

    CEngine* engine;
    int pendingImports = 0;
    juce::Label typeLabel { {}, "Type:" }, idLabel { {}, "ID:\n" }, nameLabel { {}, "Name:" }, layerLabel { {}, "Layer:" },
                quantityLabel { {}, "Quantity:" }, universeLabel { {}, "Universe:" }, addressLabel { {}, "Address:" };

    JUCE_DECLARE_WEAK_REFERENCEABLE (CPatchDialog)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CPatchDialog)
};
