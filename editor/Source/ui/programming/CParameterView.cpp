/*
 * Each view edits one parameter type for the whole selection, but it reads from one source: the
 * constructor takes the first fixture in the list that has the parameter. update() copies that
 * fixture's target value into the knob and the option list. Knob moves, option picks and the
 * knob's menu actions all reach the programmer through setValue() or the engine. The showingOption
 * flag marks every step where the view changes its own list, so that list callbacks write a value
 * only when the operator acts.
 */
#include "CParameterView.h"

#include "CChangeDialog.h"
#include "CEffectEditor.h"
#include "CEngine.h"
#include "ThemeColours.h"

#include <utility>

CParameterView::CParameterView (const juce::Array<juce::WeakReference<CFixture>>& fixtureList,
                                const juce::String& type, int index)
    : fixtures (fixtureList), parameterType (type)
{
    nameLabel.setText (parameterType, juce::dontSendNotification);
    nameLabel.setJustificationType (juce::Justification::centred);
    // The name is centred over the strip but keeps clear of the index at its left: a long name squeezes
    // rather than running into the number.
    nameLabel.setBorderSize ({ 1, 12, 1, 2 });
    nameLabel.setMinimumHorizontalScale (0.6f);
    addAndMakeVisible (nameLabel);

    indexLabel.setText (juce::String (index), juce::dontSendNotification);
    indexLabel.setJustificationType (juce::Justification::centredLeft);
    indexLabel.setColour (juce::Label::textColourId, getSecondaryTextColour());
    addAndMakeVisible (indexLabel);

    knob.setName ("Knob");
    knob.addListener (this);
    addAndMakeVisible (knob);

    // The guard lasts to the end of the constructor, so setting the model, showing the list and
    // the first update() cannot write a value or count as the operator scrolling.
    const juce::ScopedValueSetter<bool> quiet (showingOption, true);
    optionList.setModel (this);
    optionList.setColour (juce::ListBox::backgroundColourId, getPanelColour());
    optionList.setRowHeight (20);
    addAndMakeVisible (optionList);

    // Only the first usable fixture counts. If none has the parameter, value stays empty, no size
    // is set here, and the update methods return early.
    for (auto& fixture : fixtures)
    {
        if (fixture == nullptr)
            continue;
        auto parameterValue = fixture->getParameterValue (parameterType);
        if (parameterValue == nullptr)
            continue;
        value = parameterValue;
        parameter = parameterValue->getParameter();
        optionList.setVisible (parameter.hasOptions());
        // The wider strip leaves room for the 140-pixel option list that resized() places next to
        // the knob.
        setSize (parameter.hasOptions() ? 250 : 100, 150);
        break;
    }

    update();
}

CParameterView::~CParameterView()
{
    optionList.setModel (nullptr);
}

void CParameterView::setValue (float ratio)
{
    CEngine::getInstance()->getProgrammer().setValue (ratio, parameterType);
}

void CParameterView::update()
{
    // Output has been rendered since any selection the operator made.
    rowWrittenBySelection = -1;
    nameLabel.setText (parameter.getName(), juce::dontSendNotification);
    updateKnob();
    updateOptionList();
}

void CParameterView::updateKnob()
{
    auto* v = value.get();
    if (v == nullptr)
        return;
    const float x = v->getTargetValue();
    // Finer steps for channels with more than 255 steps. A coarse channel moves in 0.1 steps over
    // 0..100, a fine one in 0.01 steps. The range is reset only when the step changes, so a
    // refresh on every output leaves the slider's range as it is.
    const double interval = parameter.getChannel().getResolution() <= 255 ? 0.1 : 0.01;
    if (knob.getInterval() != interval)
        knob.setRange (0.0, 100.0, interval);

    // While the programmer fans this parameter the knob stays where the operator left it.
    if (parameterType != CEngine::getInstance()->getProgrammer().getFanParameter())
        knob.setValue ((double) x * 100.0, juce::dontSendNotification);

    knob.setValueSource (v->getSourceType(), v->getDisplayText());
}

void CParameterView::updateOptionList()
{
    auto* v = value.get();
    if (! optionList.isVisible() || v == nullptr)
        return;
    const juce::ScopedValueSetter<bool> quiet (showingOption, true);
    const float x = v->getTargetValue();
    optionList.updateContent();
    // A negative index means the value lies in no named range, and the selection is then cleared.
    const int row = parameter.getOptionIndex (x);

    if (row >= 0)
    {
        // selectRow is told not to scroll, so scrolling follows only the userScrolled rule below.
        // Runs under showingOption, so selectedRowsChanged does not write the row back.
        if (optionList.getSelectedRow() != row || optionList.getNumSelectedRows() != 1)
            optionList.selectRow (row, true, true);
        if (! userScrolled)
            optionList.scrollToEnsureRowIsOnscreen (row);
    }
    else if (optionList.getNumSelectedRows() > 0)
        optionList.deselectAllRows();
}

void CParameterView::paint (juce::Graphics& g)
{
    g.setColour (getSecondaryTextColour());
    g.drawVerticalLine (0, 10.0f, (float) getHeight() - 10.0f);
}

void CParameterView::resized()
{
    const juce::ScopedValueSetter<bool> quiet (showingOption, true);
    const int w = getWidth(), h = getHeight();
    indexLabel.setBounds (0, 10, 25, 15);
    nameLabel.setBounds (8, 10, w - 16, 15);
    // At the width of 250 set for parameters with options, the knob gets 100 pixels and the list
    // starts at x 100 and ends at 240. At a height of 150 the list runs from y 35 to 140.
    const int knobWidth = optionList.isVisible() ? w - 150 : w;
    knob.setBounds (0, nameLabel.getBottom(), knobWidth, h - nameLabel.getHeight() - 20);
    optionList.setBounds (knob.getRight(), nameLabel.getBottom() + 10, 140, h - nameLabel.getHeight() - 30);
    if (optionList.getNumSelectedRows() > 0)
        optionList.scrollToEnsureRowIsOnscreen (optionList.getSelectedRow());
}

void CParameterView::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &knob)
        setValue ((float) (knob.getValue() / 100.0));
}

int CParameterView::getNumRows()
{
    return parameter.getOptions().size();
}

void CParameterView::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    const auto options = parameter.getOptions();
    if (! juce::isPositiveAndBelow (row, options.size()))
        return;
    if (selected)
    {
        // true includes the list's own focus, so the highlight is full while the operator works in
        // the list and faded at 60 % otherwise.
        const bool focused = hasKeyboardFocus (true);
        g.fillAll (getSelectedRowColour().withAlpha (focused ? 1.0f : 0.6f));
    }
    g.setColour (getSecondaryTextColour());
    g.setFont ((float) height * 0.7f);
    g.drawText (options[row].name, 2, 0, width - 4, height, juce::Justification::centredLeft, true);
}

juce::String CParameterView::getTooltipForRow (int row)
{
    const auto options = parameter.getOptions();
    if (! juce::isPositiveAndBelow (row, options.size()))
        return {};
    // Only names over 20 characters get a tooltip; shorter ones return an empty string.
    return options[row].name.length() > 20 ? options[row].name : juce::String();
}

void CParameterView::selectedRowsChanged (int row)
{
    if (showingOption)
        return;
    setOptionValue (row);
    rowWrittenBySelection = row;
}

void CParameterView::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    // A click on the option already shown selects nothing new, yet it is the operator's choice for every
    // selected fixture, whatever the first one already has.
    if (std::exchange (rowWrittenBySelection, -1) != row)
        setOptionValue (row);
}

void CParameterView::setOptionValue (int row)
{
    const auto options = parameter.getOptions();
    if (! juce::isPositiveAndBelow (row, options.size()))
        return;
    // The start of the named range as a share of the channel's resolution. A range starting at 128
    // on a resolution of 255 writes about 0.502.
    setValue ((float) options[row].range.getStart() / (float) parameter.getChannel().getResolution());
    // From now on update() leaves the list's scroll position alone and keeps the chosen row where
    // the operator saw it.
    userScrolled = true;
}

void CParameterView::listWasScrolled()
{
    if (! showingOption)
        userScrolled = true;
}

void CParameterView::knobDoubleClicked (CParameterKnob*)
{
    auto* v = value.get();
    if (v == nullptr)
        return;
    // The first click on a value that has a programmer change releases it. With no change, a
    // target at 0 goes to full. Any other value is left as it is. The menu's release item takes
    // the same path.
    if (v->hasProgrammerChange())
    {
        CEngine::getInstance()->getProgrammer().releaseParameter (parameterType);
        update();
    }
    else if (v->getTargetValue() == 0.0f)
        setValue (1.0f);
}

void CParameterView::releaseChange (CParameterKnob* k)
{
    knobDoubleClicked (k);
}

void CParameterView::setAsDefaultValue (CParameterKnob*)
{
    // The knob's position is stored, not the first fixture's target, on every selected fixture
    // that has the parameter.
    const float v = (float) (knob.getValue() / 100.0);
    bool stored = false;
    for (auto& fixture : CEngine::getInstance()->getProgrammer().getSelectedFixtures())
        if (fixture != nullptr)
            if (auto parameterValue = fixture->getParameterValue (parameterType))
            {
                parameterValue->setDefaultOverride (v);
                stored = true;
            }
    // The defaults are saved with the fixtures.
    if (stored)
        CEngine::getInstance()->setChanged (true);
}

void CParameterView::editTiming (CParameterKnob*)
{
    auto& programmer = CEngine::getInstance()->getProgrammer();
    // The dialog can close after this view is deleted, so the callback refreshes only through a
    // pointer that is cleared then.
    juce::Component::SafePointer<CParameterView> self (this);
    CChangeDialog::show (&programmer.collectChanges(), parameterType, programmer.getSelectedFixtures(),
                         [self] {
                             if (self != nullptr)
                                 self->update();
                         },
                         {});
}

void CParameterView::editEffect (CParameterKnob*)
{
    auto& programmer = CEngine::getInstance()->getProgrammer();
    CEffectEditor::UnitPtr unit;
    // The unit to edit comes from the top change of the first selected fixture only. It stays null
    // when that fixture has no change.
    const auto selected = programmer.getSelectedFixtures();
    if (! selected.isEmpty() && selected[0] != nullptr)
        if (auto parameterValue = selected[0]->getParameterValue (parameterType))
            if (auto top = parameterValue->getTopChange())
                unit = top->getEffectUnit();

    juce::Component::SafePointer<CParameterView> self (this);
    CEffectEditor::show (nullptr, unit, parameterType,
                         [self, unit] (CEffectEditor::UnitPtr edited) {
                             // A unit already in use plays on as edited; only a new one is applied.
                             if (edited != nullptr && edited != unit)
                                 CEngine::getInstance()->getProgrammer().applyEffectUnit (edited);
                             if (self != nullptr)
                                 self->update();
                         },
                         {});
}
