/*
 * Builds the effect editor in one of two modes. Given an effect, it shows a list of the effect's
 * units beside the settings controls. Otherwise it edits a single unit, made anew for the given
 * parameter type when none is passed. updateControls copies the selected unit's settings into the
 * controls without notifications, and each control change goes back through edit, which rewrites
 * the unit's settings and marks the engine changed and dirty. getCurvePoints and getCurveRatios
 * give the curve editor the selected unit's curve, and curveChanged stores its edits. show wraps
 * the editor in a modal dialog that owns it, and calls onOK with the selected unit or onCancel
 * when it closes.
 */
#include "CEffectEditor.h"

#include "CEngine.h"
#include "CNumberListRule.h"
#include "CParameter.h"
#include "NumberLists.h"
#include "ThemeColours.h"

namespace
{
// Phases are parts of a cycle: 0.5 is half a cycle later, 1 a whole one. Degrees such as 0-360, spread
// over the fixtures, would scramble their order, so they are refused with the reason.
const CNumberListRule phaseRule { "Phase", "numbers from 0 to 1 (cycles), e.g. 0-0.5", "- ", 0.0, 1.0 };

// Clamps to 0..1: "1.7" gives 1, and text without a number gives 0.
float unitRangeValue (const juce::String& text) { return juce::jlimit (0.0f, 1.0f, text.getFloatValue()); }

// Splits on commas and spaces and drops every piece that reads as 0, so "1, 2,x, 5" gives 1, 2, 5.
juce::Array<int> parseFixtureIDs (const juce::String& text)
{
    juce::StringArray pieces;
    pieces.addTokens (text, ", ", "");
    juce::Array<int> ids;
    for (const auto& piece : pieces)
        if (const int id = piece.getIntValue(); id != 0)
            ids.add (id);
    return ids;
}

void setUpBar (juce::Slider& slider, double low, double high, double interval)
{
    // A bar slider with an editable 80 by 20 value box on its right.
    slider.setSliderStyle (juce::Slider::LinearBar);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 80, 20);
    slider.setRange (low, high, interval);
}
} // namespace

CEffectEditor::CEffectEditor (juce::WeakReference<CEffect> effectToEdit, UnitPtr unitToEdit, const juce::String& parameterType)
    : effect (effectToEdit), unit (unitToEdit), effectMode (effectToEdit != nullptr)
{
    if (effectMode)
        unit = nullptr;
    else if (unit == nullptr)
    {
        // A fresh unit is aimed at the given parameter type.
        unit = new CEffectUnit();
        unit->editSettings ([&parameterType] (CEffectUnit::Settings& s) { s.targetType = parameterType; });
    }

    if (effectMode)
    {
        unitList.setName ("Units");
        unitList.setModel (this);
        unitList.setRowHeight (24);
        unitList.setColour (juce::ListBox::backgroundColourId, getPanelColour());
        addAndMakeVisible (unitList);
        addButton.setTooltip ("Add effect line");
        removeButton.setTooltip ("Remove selected effect line");
        for (auto* b : { &addButton, &removeButton })
        {
            b->addListener (this);
            addAndMakeVisible (b);
        }
    }

    groupBox.setColour (juce::GroupComponent::outlineColourId, getSelectedRowColour());
    addChildComponent (groupBox);

    fixturesField.setName ("Fixtures");
    phaseField.setName ("Phase");
    highField.setName ("High");
    lowField.setName ("Low");
    for (auto* field : { &fixturesField, &phaseField, &highField, &lowField })
    {
        field->setMultiLine (false);
        field->addListener (this);
        groupBox.addAndMakeVisible (field);
    }
    // Up to eight characters, made of digits and the point only.
    highField.setInputRestrictions (8, "0.123456789");
    lowField.setInputRestrictions (8, "0.123456789");
    attachLabel (fixturesField, "Fixtures:");
    attachLabel (phaseField, "Phase:");
    reasonLabel.setName ("Reason");
    reasonLabel.setColour (juce::Label::textColourId, getAlertColour());
    reasonLabel.setFont (juce::Font (13.0f));
    reasonLabel.setMinimumHorizontalScale (0.7f);
    groupBox.addAndMakeVisible (reasonLabel);

    takeSelectionButton.setName ("Take Selection");
    shuffleButton.setName ("Shuffle");
    targetButton.setName ("Target");
    for (auto* b : { &takeSelectionButton, &shuffleButton, &targetButton })
    {
        b->addListener (this);
        groupBox.addAndMakeVisible (b);
    }
    attachLabel (targetButton, "Target:");

    sourceBox.setName ("Source");
    const char* const sources[] = { "Customized", "Ramp up", "Ramp down", "Pulse open", "Pulse close", "Sine wave",
                                    "Cosine wave", "Square wave", "Saw wave", "Ramp up and down" };
    // Item ids start at 1: id 1 is "Customized", and ids 2 to 10 are the presets that
    // getSourcePreset knows.
    for (int i = 0; i < 10; ++i)
        sourceBox.addItem (sources[i], i + 1);
    directionBox.setName ("Direction");
    directionBox.addItem ("Forward", 1);
    directionBox.addItem ("Backward", 2);
    for (auto* box : { &sourceBox, &directionBox })
    {
        box->addListener (this);
        groupBox.addAndMakeVisible (box);
    }
    attachLabel (sourceBox, "Source:");
    attachLabel (directionBox, "Direction:");

    curveEditor = std::make_unique<VCurveEditorView> (this, 300, 100, 2, 10, false, true, true, false, false);
    curveEditor->setName ("Curve");
    groupBox.addAndMakeVisible (*curveEditor);

    speedSlider.setName ("Speed");
    rateSlider.setName ("Rate");
    blockSlider.setName ("Block");
    groupSlider.setName ("Group");
    setUpBar (speedSlider, 0.0, 300.0, 0.1);
    setUpBar (rateSlider, 0.1, 10.0, 0.001);
    setUpBar (blockSlider, 0.0, 99.0, 1.0);
    setUpBar (groupSlider, 0.0, 99.0, 1.0);
    for (auto* s : { &speedSlider, &rateSlider, &blockSlider, &groupSlider })
    {
        s->addListener (this);
        groupBox.addAndMakeVisible (s);
    }
    attachLabel (speedSlider, "Speed:");
    attachLabel (rateSlider, "Rate:");
    attachLabel (blockSlider, "Block:");
    attachLabel (groupSlider, "Group:");

    for (auto* t : { &masterSpeedToggle, &oneShotToggle, &relativeToggle, &symmetricToggle, &bounceToggle })
    {
        t->setName (t->getButtonText());
        t->addListener (this);
        groupBox.addAndMakeVisible (t);
    }

    // The misspelt caption of old read "Confrim"; the operator reads "Confirm".
    okButton.setButtonText (effectMode ? "Done" : "Confirm");
    okButton.setName ("OK");
    okButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    okButton.addListener (this);
    addAndMakeVisible (okButton);
    if (! effectMode)
    {
        cancelButton.setName ("Cancel");
        cancelButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
        cancelButton.addListener (this);
        addAndMakeVisible (cancelButton);
    }

    setSize (700, effectMode ? 600 : 550);

    if (effectMode)
    {
        unitList.updateContent();
        // Selecting row 0 shows the first unit's settings when the effect has any units.
        if (effect != nullptr && ! effect->getUnits().isEmpty())
            unitList.selectRow (0, false, true);
    }
    // With no selected unit this hides the settings group.
    updateControls();
}

CEffectEditor::~CEffectEditor()
{
    unitList.setModel (nullptr);
}

juce::Label* CEffectEditor::attachLabel (juce::Component& control, const juce::String& text)
{
    // The labels array owns each label, and the label sits to the left of its control.
    auto* label = labels.add (new juce::Label ({}, text));
    label->setJustificationType (juce::Justification::centredRight);
    label->attachToComponent (&control, true);
    return label;
}

CEffectEditor::UnitPtr CEffectEditor::getSelectedUnit() const
{
    // In unit mode the single unit is always the selected one.
    if (! effectMode)
        return unit;
    if (effect == nullptr)
        return nullptr;
    const int row = unitList.getSelectedRow();
    const auto& units = effect->getUnits();
    // No selected row, or a row past the end of the unit list, gives null.
    return juce::isPositiveAndBelow (row, units.size()) ? units[row] : nullptr;
}

void CEffectEditor::updateControls()
{
    auto selected = getSelectedUnit();
    if (selected == nullptr)
    {
        groupBox.setVisible (false);
        return;
    }
    groupBox.setVisible (true);
    curveEditor->reloadCurve();

    const auto s = selected->getSettings();
    targetButton.setButtonText (s.targetType);
    // Text is set without a change message, so filling the fields does not come back through
    // textEditorTextChanged as an edit.
    highField.setText (juce::String (s.sourceHighValue, 2), false);
    lowField.setText (juce::String (s.sourceLowValue, 2), false);
    // Shown quietly: showing a unit is no edit of it.
    sourceBox.setSelectedId (s.sourceType + 1, juce::dontSendNotification);
    directionBox.setSelectedId (s.direction + 1, juce::dontSendNotification);
    speedSlider.setValue (s.speed, juce::dontSendNotification);
    rateSlider.setValue (s.rate, juce::dontSendNotification);
    blockSlider.setValue (s.block, juce::dontSendNotification);
    groupSlider.setValue (s.group, juce::dontSendNotification);
    masterSpeedToggle.setToggleState (s.useSpeedMaster, juce::dontSendNotification);
    symmetricToggle.setToggleState (s.symmetric, juce::dontSendNotification);
    oneShotToggle.setToggleState (s.oneShot, juce::dontSendNotification);
    relativeToggle.setToggleState (s.relative, juce::dontSendNotification);
    bounceToggle.setToggleState (s.bounce, juce::dontSendNotification);

    juce::StringArray ids;
    for (auto id : s.targetFixtures)
        ids.add (juce::String (id));
    fixturesField.setText (ids.joinIntoString (", "), false);
    phaseField.setText (floatArrayToString (s.phases), false);
    // Clears any refusal left over from the unit shown before.
    showPhaseRefusal ({});
}

bool CEffectEditor::checkNumberField (juce::TextEditor& field)
{
    // Only the phase field is checked; every other field passes.
    if (&field != &phaseField)
        return true;
    showPhaseRefusal (phaseRule.check (field.getText()));
    // Passes when the rule gave no reason, since showPhaseRefusal has just put that reason in the
    // label.
    return reasonLabel.getText().isEmpty();
}

void CEffectEditor::showPhaseRefusal (const juce::String& reason)
{
    for (auto colourID : { juce::TextEditor::outlineColourId, juce::TextEditor::focusedOutlineColourId })
    {
        if (reason.isEmpty())
            phaseField.removeColour (colourID);
        else
            phaseField.setColour (colourID, getAlertColour());
    }
    reasonLabel.setText (reason, juce::dontSendNotification);
}

void CEffectEditor::edit (std::function<void (CEffectUnit::Settings&)> change)
{
    auto selected = getSelectedUnit();
    if (selected == nullptr)
        return;
    // One swap of the whole settings: the render thread never sees a half-written curve.
    selected->editSettings (change);
    auto* engine = CEngine::getInstance();
    engine->setChanged (true);
    engine->markDirty();
}

void CEffectEditor::paint (juce::Graphics& g)
{
    g.fillAll (getBackgroundColour());
}

void CEffectEditor::resized()
{
    const int w = getWidth(), h = getHeight();
    if (effectMode)
    {
        // In effect mode the list takes the left 150 pixels and the group box starts at 180 and is
        // 500 wide, so W - 280 leaves the fixtures field 220 wide.
        unitList.setBounds (10, 10, 150, h - 60);
        addButton.setBounds (10, unitList.getBottom() + 10, 30, 30);
        removeButton.setBounds (50, unitList.getBottom() + 10, 30, 30);
        groupBox.setBounds (180, 10, 500, h - 60);
        okButton.setBounds (w - 100, h - 45, 80, 35);
    }
    else
    {
        groupBox.setBounds (20, 10, 660, h - 60);
        okButton.setBounds (w - 200, h - 45, 80, 35);
        cancelButton.setBounds (w - 100, h - 45, 80, 35);
    }

    const int W = groupBox.getWidth();
    fixturesField.setBounds (70, 20, W - 280, 25);
    takeSelectionButton.setBounds (fixturesField.getRight() + 10, 20, 100, 25);
    shuffleButton.setBounds (takeSelectionButton.getRight() + 10, 20, 60, 25);
    targetButton.setBounds (70, 60, W - 100, 30);
    sourceBox.setBounds (70, 100, W - 200, 30);
    const auto oldCurveSize = curveEditor->getBounds().getWidth();
    curveEditor->setBounds (70, 140, W - 200, 100);
    highField.setBounds (curveEditor->getRight() + 10, 140, 50, 20);
    lowField.setBounds (curveEditor->getRight() + 10, 220, 50, 20);
    speedSlider.setBounds (70, 250, 200, 30);
    masterSpeedToggle.setBounds (280, 250, 150, 30);
    rateSlider.setBounds (450, 250, 50, 30);
    // Wide enough for its caption beside the tick.
    oneShotToggle.setBounds (70, 300, 95, 30);
    relativeToggle.setBounds (170, 300, 80, 30);
    phaseField.setBounds (70, 350, W - 200, 25);
    symmetricToggle.setBounds (phaseField.getRight() + 10, 350, 100, 25);
    blockSlider.setBounds (70, 390, 100, 30);
    groupSlider.setBounds (250, 390, 100, 30);
    directionBox.setBounds (70, 430, 200, 30);
    bounceToggle.setBounds (290, 430, 100, 30);
    reasonLabel.setBounds (10, 465, W - 20, 20);

    // The handles sit at pixel positions of the editor's size: a new width places them anew.
    if (oldCurveSize != curveEditor->getWidth() && getSelectedUnit() != nullptr)
        curveEditor->reloadCurve();
}

void CEffectEditor::sliderValueChanged (juce::Slider* slider)
{
    const double v = slider->getValue();
    if (slider == &speedSlider)
        edit ([v] (CEffectUnit::Settings& s) { s.speed = (float) v; });
    else if (slider == &rateSlider)
        edit ([v] (CEffectUnit::Settings& s) { s.rate = (float) v; });
    else if (slider == &blockSlider)
        edit ([v] (CEffectUnit::Settings& s) { s.block = (int) v; });
    else if (slider == &groupSlider)
        edit ([v] (CEffectUnit::Settings& s) { s.group = (int) v; });
}

void CEffectEditor::buttonClicked (juce::Button* button)
{
    // Read for every button but used only by the toggles.
    const bool on = button->getToggleState();
    if (button == &okButton)
        closeDialog (*this, 1);
    else if (button == &cancelButton)
        closeDialog (*this, 0);
    else if (button == &masterSpeedToggle)
        edit ([on] (CEffectUnit::Settings& s) { s.useSpeedMaster = on; });
    else if (button == &oneShotToggle)
        edit ([on] (CEffectUnit::Settings& s) { s.oneShot = on; });
    else if (button == &relativeToggle)
        edit ([on] (CEffectUnit::Settings& s) { s.relative = on; });
    else if (button == &symmetricToggle)
        edit ([on] (CEffectUnit::Settings& s) { s.symmetric = on; });
    else if (button == &bounceToggle)
        edit ([on] (CEffectUnit::Settings& s) { s.bounce = on; });
    else if (button == &takeSelectionButton || button == &shuffleButton)
    {
        if (auto selected = getSelectedUnit())
        {
            // These change the unit directly rather than through edit, so the engine flags are set
            // here and the controls are reloaded to show the new targets.
            if (button == &takeSelectionButton)
                selected->setTargetsFromSelection();
            else
                selected->shuffleTargets();
            CEngine::getInstance()->setChanged (true);
            CEngine::getInstance()->markDirty();
            updateControls();
        }
    }
    else if (button == &targetButton)
    {
        juce::PopupMenu menu;
        // Item ids are the hash codes of the type names, and targetChosen finds the type again by
        // the same hash.
        for (int category = 1; category <= 8; ++category)
        {
            juce::PopupMenu types;
            for (const auto& type : CParameter::getTypesForCategory (category))
                types.addItem (type.hashCode(), type);
            menu.addSubMenu (CParameter::getCategoryName (category), types);
        }
        juce::WeakReference<CEffectEditor> self (this);
        // The menu is asynchronous, and the weak reference makes the callback do nothing if the
        // editor was deleted before a choice was made.
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&targetButton), [self] (int chosen) {
            if (self != nullptr)
                self->targetChosen (chosen);
        });
    }
    else if (button == &addButton)
    {
        if (effect == nullptr)
            return;
        // A new unit starts on "dimmer.dimmer" and is selected as the last row, which fills the
        // controls from it.
        effect->addUnit ("dimmer.dimmer");
        CEngine::getInstance()->setChanged (true);
        unitList.updateContent();
        selectRow (getNumRows() - 1);
    }
    else if (button == &removeButton)
    {
        auto selected = getSelectedUnit();
        if (effect == nullptr || selected == nullptr)
            return;
        effect->removeUnit (selected.get());
        CEngine::getInstance()->setChanged (true);
        unitList.updateContent();
        // No row is left selected after the removal, so updateControls hides the settings group.
        unitList.deselectAllRows();
        updateControls();
    }
}

void CEffectEditor::targetChosen (int itemID)
{
    // 0 is the result when the menu is dismissed without a choice.
    if (itemID == 0)
        return;
    // Searches the types from getTypesForCategory (99) for the hash; no match changes nothing.
    for (const auto& type : CParameter::getTypesForCategory (99))
        if (type.hashCode() == itemID)
        {
            targetButton.setButtonText (type);
            edit ([type] (CEffectUnit::Settings& s) { s.targetType = type; });
            // The list rows show each unit's target type, so they are redrawn.
            unitList.repaint();
            return;
        }
}

void CEffectEditor::textEditorTextChanged (juce::TextEditor& field)
{
    // A refused text changes nothing: the unit plays on as it was until the field holds numbers again.
    if (! checkNumberField (field))
        return;
    const auto text = field.getText();
    if (&field == &fixturesField)
    {
        const auto ids = parseFixtureIDs (text);
        edit ([ids] (CEffectUnit::Settings& s) { s.targetFixtures = ids; });
    }
    else if (&field == &highField)
        edit ([v = unitRangeValue (text)] (CEffectUnit::Settings& s) { s.sourceHighValue = v; });
    else if (&field == &lowField)
        edit ([v = unitRangeValue (text)] (CEffectUnit::Settings& s) { s.sourceLowValue = v; });
    else if (&field == &phaseField)
    {
        // Reached only when phaseRule gave no reason for this text.
        const auto phases = stringToFloatArray (text);
        edit ([phases] (CEffectUnit::Settings& s) { s.phases = phases; });
    }
}

bool CEffectEditor::getSourcePreset (int id, juce::Array<juce::Point<float>>& points, juce::Array<float>& ratios)
{
    // Each step is a curve point (x, y) together with its ratio.
    struct Step { float x, y, ratio; };
    static const std::vector<std::vector<Step>> presets {
        { { 0, 0, 1 }, { 1, 1, 1 } },
        { { 0, 1, 1 }, { 1, 0, 1 } },
        { { 0, 1, 1 }, { 0.25f, 1, 0.5f }, { 1, 0, 1 } },
        { { 0, 0, 0.5f }, { 0.75f, 1, 1 }, { 1, 1, 1 } },
        { { 0, 0.5f, 1.75f }, { 0.25f, 1, 1.75f }, { 0.5f, 0.5f, 0.5f }, { 0.75f, 0, 0.5f }, { 1, 0.5f, 0.35f } },
        { { 0, 1, 1.75f }, { 0.25f, 0.5f, 0.45f }, { 0.5f, 0, 0.45f }, { 0.75f, 0.5f, 1.75f }, { 1, 1, 1 } },
        { { 0, 1, 1 }, { 0.5f, 1, 1 }, { 0.5f, 0, 1 }, { 1, 0, 1 } },
        { { 0, 1, 1 }, { 0.5f, 0, 1 }, { 1, 1, 1 } },
        { { 0, 0, 1 }, { 0.5f, 1, 1 }, { 1, 0, 1 } },
    };
    // Id 1 ("Customized") and 0 (nothing chosen) return false and leave points and ratios
    // untouched. Id 8 ("Square wave") takes presets[6], four points that hold 1 for the first half
    // and 0 for the second.
    if (id < 2 || id > 10)
        return false;
    points.clearQuick();
    ratios.clearQuick();
    for (const auto& step : presets[(size_t) id - 2])
    {
        points.add ({ step.x, step.y });
        ratios.add (step.ratio);
    }
    return true;
}

void CEffectEditor::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &directionBox)
    {
        // With no item chosen getSelectedId is 0, so direction is -1 and nothing is stored.
        const int direction = directionBox.getSelectedId() - 1;
        if (direction >= 0)
            edit ([direction] (CEffectUnit::Settings& s) { s.direction = direction; });
    }
    else if (box == &sourceBox)
    {
        juce::Array<juce::Point<float>> points;
        juce::Array<float> ratios;
        if (getSourcePreset (sourceBox.getSelectedId(), points, ratios))
            edit ([&] (CEffectUnit::Settings& s) {
                s.points = points;
                s.ratios = ratios;
            });
        // The curve is reloaded for every source choice, preset or not, while a unit is selected.
        if (getSelectedUnit() != nullptr)
            curveEditor->reloadCurve();
    }
}

void CEffectEditor::curveChanged (VCurveEditorView*, std::vector<juce::Point<float>> points, std::vector<float> ratios)
{
    juce::Array<juce::Point<float>> newPoints (points.data(), (int) points.size());
    juce::Array<float> newRatios (ratios.data(), (int) ratios.size());
    edit ([&] (CEffectUnit::Settings& s) {
        s.points = newPoints;
        s.ratios = newRatios;
    });
    // A hand-drawn curve matches no preset, so the box goes back to "Customized" without sending a
    // change.
    sourceBox.setSelectedId (1, juce::dontSendNotification);
}

std::vector<juce::Point<float>> CEffectEditor::getCurvePoints (VCurveEditorView*)
{
    auto selected = getSelectedUnit();
    if (selected == nullptr)
        return {};
    // Copied out into a std::vector; empty when no unit is selected.
    const auto points = selected->getSettings().points;
    return { points.begin(), points.end() };
}

std::vector<float> CEffectEditor::getCurveRatios (VCurveEditorView*)
{
    auto selected = getSelectedUnit();
    if (selected == nullptr)
        return {};
    const auto ratios = selected->getSettings().ratios;
    return { ratios.begin(), ratios.end() };
}

int CEffectEditor::getNumRows()
{
    return effect != nullptr ? effect->getUnits().size() : 0;
}

void CEffectEditor::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // Rows outside the effect's unit list draw nothing.
    if (effect == nullptr || ! juce::isPositiveAndBelow (row, effect->getUnits().size()))
        return;
    if (selected)
        g.fillAll (getSelectedRowColour());
    g.setColour (getTextColour());
    g.setFont (juce::Font (15.0f, juce::Font::bold));
    // Each row shows its unit's target type in bold.
    g.drawText (effect->getUnits()[row]->getTargetType(), 5, 0, width - 10, height,
                juce::Justification::centredLeft, true);
}

void CEffectEditor::listBoxItemClicked (int, const juce::MouseEvent& e)
{
    // Only a right click opens the unit menu.
    if (! e.mods.isRightButtonDown())
        return;
    juce::PopupMenu menu;
    menu.addItem (1, "Duplicate effect unit");
    juce::WeakReference<CEffectEditor> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options(), [self] (int chosen) {
        if (self != nullptr)
            self->unitMenuChosen (chosen);
    });
}

void CEffectEditor::unitMenuChosen (int itemID)
{
    auto selected = getSelectedUnit();
    if (itemID != 1 || selected == nullptr || effect == nullptr)
        return;
    // The copy is made from the selected unit, and its target type is then set to "generic". It is
    // appended and selected as the last row.
    UnitPtr copy (new CEffectUnit (*selected));
    copy->editSettings ([] (CEffectUnit::Settings& s) { s.targetType = "generic"; });
    effect->appendUnit (copy);
    CEngine::getInstance()->setChanged (true);
    unitList.updateContent();
    selectRow (getNumRows() - 1);
}

void CEffectEditor::selectedRowsChanged (int)
{
    updateControls();
}

void CEffectEditor::selectRow (int row)
{
    // Selects only this row and scrolls to it, then refills the controls.
    unitList.selectRow (row, false, true);
    updateControls();
}

void CEffectEditor::closeDialog (juce::Component& from, int result)
{
    // Does nothing when the editor is not inside a dialog window.
    if (auto* window = from.findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}

void CEffectEditor::show (juce::WeakReference<CEffect> effect, UnitPtr unit, const juce::String& parameterType,
                          OKAction onOK, std::function<void()> onCancel)
{
    auto* editor = new CEffectEditor (effect, unit, parameterType);
    juce::WeakReference<CEffectEditor> editorRef (editor);

    juce::DialogWindow::LaunchOptions options;
    // The window owns the editor and is deleted when dismissed, since enterModalState is called
    // with true as its last argument.
    options.content.setOwned (editor);
    options.dialogTitle = "Effect Editor";
    options.dialogBackgroundColour = getBackgroundColour();
    options.resizable = false;
    auto* window = options.create();
    window->enterModalState (true, juce::ModalCallbackFunction::create ([editorRef, onOK, onCancel] (int result) {
        if (result != 0)
        {
            // onOK gets the selected unit: in unit mode, the one edited or made anew. It gets null
            // when the editor is already gone.
            if (onOK)
                onOK (editorRef != nullptr ? editorRef->getSelectedUnit() : nullptr);
        }
        else if (onCancel)
            onCancel();
    }), true);
}

bool CEffectEditor::showForEffect (int effectID)
{
    auto effect = CEngine::getInstance()->getEffect (effectID);
    // An id with no effect opens nothing and returns false.
    if (effect == nullptr)
        return false;
    // With empty callbacks, closing the dialog runs nothing further.
    show (effect, nullptr, {}, {}, {});
    return true;
}

void CEffectEditor::installAsEffectEditor()
{
    // Lets CEffect open this editor in effect mode for any given effect, with no callbacks.
    CEffect::setEditorOpener ([] (CEffect& effect) { show (&effect, nullptr, {}, {}, {}); });
}
