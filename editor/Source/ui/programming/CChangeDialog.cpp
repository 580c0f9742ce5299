/*
 * Edits the target value and the four timings of one parameter type's changes for a list of
 * fixtures. parseValueField turns a field's text into one number per fixture, or into an empty
 * array that leaves that field untouched. loadValues fills the five editors from the first fixture
 * that is still alive. applyValues parses every field against the size of the fixture list and
 * writes the numbers in place. show opens the dialog modally without blocking, buttonClicked
 * applies the values only on Confirm and then closes with result 1 or 0, and the modal callback
 * turns that result into onOK or onCancel.
 */
#include "CChangeDialog.h"

#include "CEngine.h"
#include "NumberLists.h"
#include "ThemeColours.h"

juce::Array<float> parseValueField (const juce::String& text, int count)
{
    juce::Array<float> values;
    // Text that is empty or only whitespace gives an empty array.
    if (text.trim().isEmpty())
        return values;

    juce::StringArray tokens;
    // Tokens are split at "-" or "=". A single token means one number applies to every fixture.
    tokens.addTokens (text, "-=", "");
    if (tokens.size() < 2)
    {
        // For example, "50" with count 3 gives [50, 50, 50], and jmax keeps a negative count from
        // being passed on.
        values.insertMultiple (0, text.getFloatValue(), juce::jmax (0, count));
        return values;
    }

    juce::Array<float> list;
    for (const auto& token : tokens)
        list.add (token.getFloatValue());
    // Each fixture position from 0 to count - 1 takes its number from interpolateArray over the
    // listed points, so the result always has count entries.
    for (int i = 0; i < count; ++i)
        values.add (interpolateArray (list, i, count));
    return values;
}

CChangeDialog::CChangeDialog (CChangeData* data, const juce::String& type, const FixtureList& fixtures)
    : changeData (data), parameterType (type), fixtureList (fixtures)
{
    const char* const labels[numFields] = { "Target value:", "Fade in time:", "Fade out time:", "Delay in time:",
                                            "Delay out time:" };
    for (int i = 0; i < numFields; ++i)
    {
        auto* editor = new juce::TextEditor();
        editor->setSelectAllWhenFocused (true);
        // Return and Escape are not consumed by the editors, so they reach the Confirm and Cancel
        // shortcuts.
        editor->setEscapeAndReturnKeysConsumed (false);
        auto* label = new juce::Label ({}, labels[i]);
        // The label places itself left of the editor in the same parent, which is why the
        // destructor's deleteAllChildren reaches it.
        label->attachToComponent (editor, true);
        addAndMakeVisible (editor);
        editors[i] = editor;
    }

    // The caption read "Confrim" once; the operator reads "Confirm".
    confirmButton = new juce::TextButton ("Confirm");
    confirmButton->addListener (this);
    // Return triggers Confirm from any field.
    confirmButton->addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    addAndMakeVisible (confirmButton);
    cancelButton = new juce::TextButton ("Cancel");
    cancelButton->addListener (this);
    cancelButton->addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
    addAndMakeVisible (cancelButton);

    // setSize runs resized, which needs the editors and both buttons to exist already.
    setSize (350, 300);
    loadValues();
}

CChangeDialog::~CChangeDialog()
{
    // The attached labels joined the dialog beside their editors, so this deletes them too.
    deleteAllChildren();
}

void CChangeDialog::resized()
{
    const int w = getWidth(), h = getHeight();
    for (int i = 0; i < numFields; ++i)
        editors[i]->setBounds (120, 20 + 40 * i, w - 150, 25);
    confirmButton->setBounds (w - 150, h - 50, 60, 35);
    cancelButton->setBounds (w - 80, h - 50, 60, 35);
}

void CChangeDialog::loadValues()
{
    if (changeData == nullptr)
        return;
    for (auto& fixture : fixtureList)
    {
        if (fixture == nullptr)
            continue;
        // A fixture with no change of this type stops the loading and leaves every field empty.
        auto change = changeData->getChange (fixture->getID(), parameterType);
        if (change == nullptr)
            return;
        // -1 is the "no value" marker of a change that only times: it shows as an empty field.
        const float endValue = change->getEndValue();
        // The stored 0 to 1 value is shown as a percentage, so 0.75 reads "75.00".
        editors[targetField]->setText (endValue < 0.0f ? juce::String() : juce::String (endValue * 100.0f, 2), false);
        editors[fadeInField]->setText (juce::String (change->getFadeInTime(), 2), false);
        editors[fadeOutField]->setText (juce::String (change->getFadeOutTime(), 2), false);
        editors[delayInField]->setText (juce::String (change->getDelayInTime(), 2), false);
        editors[delayOutField]->setText (juce::String (change->getDelayOutTime(), 2), false);
        return;
    }
}

void CChangeDialog::applyValues()
{
    if (changeData == nullptr)
        return;
    const int n = fixtureList.size();
    // Each field gives either an empty array or exactly n numbers, so values[f][i] belongs to
    // fixture position i.
    juce::Array<float> values[numFields];
    for (int f = 0; f < numFields; ++f)
        values[f] = parseValueField (editors[f]->getText(), n);

    bool wrote = false;
    // i counts every entry of the list, dead ones included, so a fixture keeps the number for its
    // own position in a fan.
    for (int i = 0; i < n; ++i)
    {
        auto* fixture = fixtureList[i].get();
        if (fixture == nullptr)
            continue;
        auto change = changeData->getChange (fixture->getID(), parameterType);
        if (change == nullptr)
            continue;
        // An empty field holds no numbers and leaves that field of every change as it was.
        if (! values[targetField].isEmpty())
            change->setEndValue (values[targetField][i] / 100.0f);
        if (! values[fadeInField].isEmpty())
            change->setFadeInTime (values[fadeInField][i]);
        if (! values[fadeOutField].isEmpty())
            change->setFadeOutTime (values[fadeOutField][i]);
        if (! values[delayInField].isEmpty())
            change->setDelayInTime (values[delayInField][i]);
        if (! values[delayOutField].isEmpty())
            change->setDelayOutTime (values[delayOutField][i]);
        // wrote is set only when at least one change was found, so an edit that touched nothing
        // leaves the engine's flags alone.
        wrote = true;
    }

    if (wrote)
    {
        // The edited changes are read at the next render, which this asks for.
        auto* engine = CEngine::getInstance();
        engine->setChanged (true);
        engine->markDirty();
    }
}

void CChangeDialog::buttonClicked (juce::Button* button)
{
    // Any button other than Confirm, which here is only Cancel, closes the dialog with result 0
    // and writes nothing.
    const bool confirmed = button == confirmButton;
    if (confirmed)
        applyValues();
    // Without a DialogWindow parent, the dialog applies the values but does not close.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (confirmed ? 1 : 0);
}

void CChangeDialog::show (CChangeData* changeData, const juce::String& parameterType, const FixtureList& fixtureList,
                          std::function<void()> onOK, std::function<void()> onCancel)
{
    juce::DialogWindow::LaunchOptions options;
    // The window owns the dialog content and deletes it along with itself.
    options.content.setOwned (new CChangeDialog (changeData, parameterType, fixtureList));
    options.dialogTitle = "Change Editor";
    options.dialogBackgroundColour = getBackgroundColour();
    auto* window = options.create();
    // The final true deletes the window once it is dismissed. A non-zero result means Confirm,
    // whose values applyValues has already written.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([onOK, onCancel] (int result) {
        if (result != 0)
        {
            if (onOK)
                onOK();
        }
        else if (onCancel)
            onCancel();
    }), true);
}
