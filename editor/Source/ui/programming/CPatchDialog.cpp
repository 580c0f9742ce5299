/*
 * Adds fixtures to the show from a form and imports profiles from files. The file chooser and the
 * error display each go through a process-wide std::function that falls back to the native dialog
 * or an alert box when empty. An import reads the file on a detached thread and adds the profile
 * back on the message thread. Profiles get an id only when the engine takes them. The profile box
 * lists only profiles with an id above 0, and each change of selection copies the profile's model
 * into the name field. patch() checks the fields and the address space before it creates any
 * fixture.
 */
#include "CPatchDialog.h"

#include <thread>

#include "CDesktopDialogFocus.h"
#include "CDialogNameNotText.h"
#include "CEngine.h"
#include "CFixture.h"
#include "CProfile.h"
#include "CQuestionScope.h"
#include "CSettings.h"
#include "TavloConstants.h"
#include "ThemeColours.h"

#include <memory>

namespace
{
// A function-local static, created on first use and shared by every dialog.
CPatchDialog::ProfileChooser& profileChooser()
{
    static CPatchDialog::ProfileChooser chooser;
    return chooser;
}

CPatchDialog::MessageHandler& messageHandler()
{
    static CPatchDialog::MessageHandler handler;
    return handler;
}

juce::File chooseProfileFile()
{
    // A chooser set for tests replaces the native dialog completely.
    if (profileChooser())
        return profileChooser()();

    // These scope objects live for as long as the native chooser is open.
    const CQuestionScope questionUp;
    const CDesktopDialogFocus focusBack;
    juce::FileChooser chooser ("Choose Profile...", CSettings::getInstance()->getProfileFolder(), "*.json", true);
    CDialogNameNotText::forget();
    return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
}
} // namespace

CPatchDialog::CPatchDialog() : engine (CEngine::getInstance())
{
    profileBox.setEditableText (false);
    profileBox.setJustificationType (juce::Justification::centredLeft);
    profileBox.setTextWhenNothingSelected ({});
    profileBox.setTextWhenNoChoicesAvailable ("(no choices)");
    profileBox.addListener (this);
    addAndMakeVisible (profileBox);

    browseButton.addListener (this);
    addAndMakeVisible (browseButton);

    struct Field
    {
        juce::TextEditor& editor;
        juce::String text;
        int maxLength;
        juce::String allowed;
        int focusOrder;
    };
    // Each row lists: editor, starting text, maximum length (0 for none), allowed characters
    // (empty for any) and focus order. The id starts at the engine's next free fixture id. The
    // universe takes one character from 1 to 8. The three-digit address can still hold up to 999,
    // which patch() refuses.
    for (const auto& field : { Field { idEditor, juce::String (engine->getNextFixtureID()), 6, "0123456789", 1 },
                               Field { nameEditor, {}, 0, {}, 1 },
                               Field { layerEditor, {}, 256, {}, 1 },
                               Field { quantityEditor, "1", 3, "0123456789", 2 },
                               Field { universeEditor, "1", 1, "12345678", 3 },
                               Field { addressEditor, "1", 3, "0123456789", 4 } })
    {
        auto& editor = field.editor;
        editor.setMultiLine (false);
        editor.setReturnKeyStartsNewLine (false);
        editor.setReadOnly (false);
        editor.setScrollbarsShown (true);
        editor.setCaretVisible (true);
        editor.setPopupMenuEnabled (true);
        editor.setInputRestrictions (field.maxLength, field.allowed);
        editor.setText (field.text, false);
        editor.setExplicitFocusOrder (field.focusOrder);
        // The focused editor takes the Return key, so it patches as the button's shortcut would.
        editor.onReturnKey = [this] { patch(); };
        addAndMakeVisible (editor);
    }

    // The y positions match the editor rows set in resized(), so each label sits to the left of
    // its field.
    const std::pair<juce::Label*, int> labels[] = { { &typeLabel, 20 }, { &idLabel, 60 }, { &nameLabel, 99 },
                                                     { &layerLabel, 136 }, { &quantityLabel, 171 },
                                                     { &universeLabel, 211 }, { &addressLabel, 251 } };
    for (const auto& [label, y] : labels)
    {
        label->setFont (juce::Font (15.0f, juce::Font::plain).withTypefaceStyle ("Regular"));
        label->setJustificationType (juce::Justification::centredLeft);
        label->setEditable (false, false, false);
        label->setBounds (20, y, 80, 25);
        addAndMakeVisible (label);
    }

    patchButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    patchButton.addListener (this);
    addAndMakeVisible (patchButton);

    updateProfiles();
    setSize (500, 400);
}

CPatchDialog::~CPatchDialog()
{
    profileBox.removeListener (this);
    browseButton.removeListener (this);
    patchButton.removeListener (this);
}

void CPatchDialog::show (PatchedCallback onPatched)
{
    // The window owns the dialog once the pointer is handed to the launch options. launchAsync
    // returns at once, so onPatched is the only way back to the caller.
    auto dialog = std::make_unique<CPatchDialog>();
    dialog->onPatched = std::move (onPatched);

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Patch";
    options.dialogBackgroundColour = getBackgroundColour();
    options.content.setOwned (dialog.release());
    options.resizable = false;
    options.escapeKeyTriggersCloseButton = true;
    options.launchAsync();
}

void CPatchDialog::setProfileChooser (ProfileChooser chooser) { profileChooser() = std::move (chooser); }
void CPatchDialog::setMessageHandler (MessageHandler handler) { messageHandler() = std::move (handler); }

void CPatchDialog::report (const juce::String& message)
{
    if (messageHandler())
        messageHandler() (message);
    else
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Error", message, "OK");
}

void CPatchDialog::updateProfiles()
{
    // Both steps notify asynchronously, so comboBoxChanged runs later on the message loop and sees
    // the selection as it stands by then.
    profileBox.clear (juce::sendNotificationAsync);
    for (const auto& ref : engine->getProfiles())
        if (auto* profile = ref.get())
            if (profile->getID() > 0)
                profileBox.addItem (profile->getName(), profile->getID());
    profileBox.setSelectedItemIndex (0, juce::sendNotificationAsync);
}

int CPatchDialog::getQuantity() const { return quantityEditor.getText().getIntValue(); }

void CPatchDialog::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &profileBox)
        return;
    if (auto profile = engine->getProfile (profileBox.getSelectedId()))
        nameEditor.setText (profile->getModel(), true);
}

void CPatchDialog::buttonClicked (juce::Button* button)
{
    if (button == &browseButton)
    {
        const auto file = chooseProfileFile();
        // A default File means nothing was chosen. In that case a refusal waiting from the name
        // check is shown, if there is one.
        if (file != juce::File())
            importProfile (file);
        else if (const auto refusal = CDialogNameNotText::takeRefusal(); refusal.isNotEmpty())
            report (refusal);
    }
    else if (button == &patchButton)
        patch();
}

void CPatchDialog::importProfile (const juce::File& file)
{
    // A file is never read on the message thread: the profile is built on a thread of its own and handed
    // back. It reads the file through the guarded JSON reader, which refuses what would harm the parser.
    ++pendingImports;
    juce::WeakReference<CPatchDialog> safe (this);
    // A plain thread: JUCE 7.0.5's Thread::launch lets a quick job delete its thread while startThread
    // still holds that thread's lock.
    std::thread ([safe, file]
    {
        // callAsync takes a copyable function, and a unique_ptr cannot be copied, so the profile
        // travels inside a shared pointer and is moved out on the message thread.
        auto profile = std::make_shared<std::unique_ptr<CProfile>> (std::make_unique<CProfile> (file, 0));
        juce::MessageManager::callAsync ([safe, file, profile]
        {
            // The operator chose the file: a dialog closed meanwhile does not lose the profile.
            if (auto* dialog = safe.get())
            {
                // The counter drops only when the dialog still exists; a dialog that is gone has
                // no counter to keep.
                --dialog->pendingImports;
                dialog->addImportedProfile (std::move (*profile), file);
            }
            else
            {
                addProfileToShow (std::move (*profile), file);
            }
        });
    }).detach();
}

bool CPatchDialog::addImportedProfile (std::unique_ptr<CProfile> profile, const juce::File& file)
{
    const int id = addProfileToShow (std::move (profile), file);
    if (id == 0)
        return false;
    updateProfiles();
    // This comes after updateProfiles() selected the first entry, so the imported profile is the
    // selection that stays.
    profileBox.setSelectedId (id, juce::sendNotificationAsync);
    return true;
}

int CPatchDialog::addProfileToShow (std::unique_ptr<CProfile> profile, const juce::File& file)
{
    // A footprint of 0 or less counts as a failed read, even when the object was built.
    if (profile == nullptr || profile->getFootprint() <= 0)
    {
        juce::String message ("Unable to load this profile.");
        if (profile != nullptr && profile->getReadError().isNotEmpty())
            message << "\n" << profile->getReadError();
        report (message);
        return 0;
    }

    auto* engine = CEngine::getInstance();
    const int id = engine->getNextProfileID();
    profile->setID (id);
    // The engine takes ownership here. Only a profile that loaded moves the remembered profile
    // folder.
    engine->addProfile (profile.release());
    CSettings::getInstance()->setValue ("profileFolder", file.getParentDirectory().getFullPathName());
    return id;
}

int CPatchDialog::patch()
{
    auto profile = engine->getProfile (profileBox.getSelectedId());
    if (profile == nullptr || profile->getFootprint() <= 0)
    {
        report ("Invalid profile.");
        return 0;
    }

    const int address = addressEditor.getText().getIntValue();
    const int universe = universeEditor.getText().getIntValue();
    const int quantity = quantityEditor.getText().getIntValue();
    const int firstID = idEditor.getText().getIntValue();
    const int footprint = profile->getFootprint();

    // A fixture needs universe 1..8 and address 1..512: 0 is refused like any other number out of range.
    if (address < 1 || address > numChannelsPerUniverse || universe < 1 || universe > numUniverses
        || quantity <= 0 || firstID <= 0)
    {
        report ("Invalid information.");
        return 0;
    }

    // Example with 512 channels per universe: 32 fixtures of footprint 16 at address 1 give 513,
    // which is not above 513, so the last one ends exactly on channel 512. At address 2 they give
    // 514 and are refused.
    if ((juce::int64) quantity * footprint + address > numChannelsPerUniverse + 1)
    {
        report ("Not enough address space.");
        return 0;
    }

    const auto name = nameEditor.getText();
    const auto layer = layerEditor.getText();
    int patched = 0;
    for (int i = 0; i < quantity; ++i)
    {
        const int id = firstID + i;
        // A taken id is skipped, but its address slot stays reserved, because addresses follow i.
        // Example: first id 10, quantity 3, id 11 taken: fixtures 10 and 12 are created at address
        // a and a + 2 × footprint, named "Par 1" and "Par 3".
        if (engine->getFixture (id) != nullptr)
            continue;

        auto* fixture = new CFixture (id, profile->getID(), universe, address + i * footprint);
        fixture->setName (quantity == 1 ? name : name + " " + juce::String (i + 1));
        fixture->setLayer (layer);
        engine->addFixture (fixture);
        ++patched;
    }

    if (patched == 0)
    {
        report ("All these fixture IDs are taken.");
        return 0;
    }

    engine->setChanged (true);
    // Gets the quantity asked for, not the number created, and runs only when at least one fixture
    // was added.
    if (onPatched)
        onPatched (firstID, quantity);
    // Ends the dialog only when it sits in a dialog window; otherwise the form stays open.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (firstID);
    return firstID;
}

void CPatchDialog::paint (juce::Graphics& g) { g.fillAll (getBackgroundColour()); }

void CPatchDialog::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // The editors take half of what is left beside the 100-pixel label column and the right
    // margin. At the 500-pixel width set in the constructor they are 140 wide.
    const int e = juce::roundToInt ((w - 220) / 2.0);
    profileBox.setBounds (100, 20, w - 220, 25);
    browseButton.setBounds (w - 105, 20, 79, 25);
    idEditor.setBounds (100, 60, e, 28);
    nameEditor.setBounds (100, 99, e, 25);
    layerEditor.setBounds (100, 135, e, 25);
    quantityEditor.setBounds (100, 171, e, 25);
    universeEditor.setBounds (100, 211, e, 25);
    addressEditor.setBounds (100, 251, e, 25);
    patchButton.setBounds (w - 170, h - 45, 150, 25);
}
