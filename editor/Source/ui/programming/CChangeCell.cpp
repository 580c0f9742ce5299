/*
 * Implements one grid cell of the change editor, which is either a header built from a fixture
 * alone or a change cell that also holds a parameter value and its change. getText and
 * getTextColour work out what is drawn from whichever weak references are still alive, and paint
 * reuses that text as the tooltip. A press darkens the cell until mouseUp, which first reports the
 * click to the owning editor and then clears the pressed look.
 */
#include "CChangeCell.h"

#include "CChangeEditor.h"
#include "CFixture.h"
#include "CFixtureView.h"
#include "CParameterValue.h"
#include "CParameterValueChange.h"
#include "ThemeColours.h"

CChangeCell::CChangeCell (juce::WeakReference<CFixture> f) : fixture (f) {}

CChangeCell::CChangeCell (juce::WeakReference<CFixture> f, juce::WeakReference<CParameterValue> v,
                          juce::WeakReference<CParameterValueChange> c)
    : value (v), change (c), fixture (f)
{
}

void CChangeCell::setSelected (bool shouldBeSelected)
{
    // Repeated calls with the same state cause no repaint.
    if (selected == shouldBeSelected)
        return;
    selected = shouldBeSelected;
    repaint();
}

juce::String CChangeCell::getText() const
{
    auto* v = value.get();
    auto* c = change.get();
    if (v != nullptr && c != nullptr)
    {
        auto valueText = v->getDisplayText();
        if (valueText.isEmpty())
            valueText = juce::String (c->getEndValue() * 100.0f, 1);
        return v->getParameter().getName() + " " + valueText;
    }
    // A header, or a change cell whose value or change has gone, falls back to the fixture name
    // with a colon, or to empty text if the fixture is gone too.
    if (auto* f = fixture.get())
        return f->getName() + ":";
    return {};
}

juce::Colour CChangeCell::getTextColour() const
{
    // Only a change cell whose change still exists takes its source's colour.
    if (value != nullptr)
        if (auto* c = change.get())
            return CFixtureView::getSourceColour (c->getSourceType());
    // The :: calls the global theme colour rather than this member.
    return ::getTextColour();
}

void CChangeCell::paint (juce::Graphics& g)
{
    g.fillAll (pressed ? getControlColour().brighter (0.4f) : getControlColour());
    g.setColour (selected ? getHighlightColour() : getAccentColour());
    g.drawRect (getLocalBounds(), 1);

    const auto text = getText();
    // The tooltip is set on every paint, so it always matches the text drawn.
    setTooltip (text);
    g.setColour (getTextColour());
    g.setFont (14.0f);
    g.drawText (text, 5, 0, getWidth() - 10, getHeight(), juce::Justification::centredLeft, true);
}

void CChangeCell::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void CChangeCell::mouseUp (const juce::MouseEvent& e)
{
    // The click reaches the editor while the cell still looks pressed, and a cell without an
    // editor just stops looking pressed.
    if (auto* owner = editor.get())
        owner->cellClicked (this, e);
    pressed = false;
    repaint();
}
