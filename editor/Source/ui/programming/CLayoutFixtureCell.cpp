#include "CLayoutFixtureCell.h"

#include "CEngine.h"
#include "CFixture.h"
#include "ThemeColours.h"

CLayoutFixtureCell::CLayoutFixtureCell (int fixtureID) : fixture (CEngine::getInstance()->getFixture (fixtureID))
{
    setSize (size, size);
}

int CLayoutFixtureCell::getFixtureID() const
{
    auto* f = fixture.get();
    return f != nullptr ? f->getID() : 0;
}

bool CLayoutFixtureCell::updateState (bool isSelected)
{
    auto* f = fixture.get();
    if (f == nullptr)
        return false;

    const bool newProgrammerChange = f->hasProgrammerChange();
    const auto newColour = f->getDisplayColour();
    const float newIntensity = juce::jlimit (0.0f, 1.0f, f->getIntensity());

    bool changed = false;
    if (newProgrammerChange != hasProgrammerChange || isSelected != selected || newColour != colour)
        changed = true;
    if (std::abs (newIntensity - intensity) > intensityTolerance)
    {
        intensity = newIntensity;
        changed = true;
    }
    hasProgrammerChange = newProgrammerChange;
    selected = isSelected;
    colour = newColour;

    if (changed)
        repaint();
    return changed;
}

void CLayoutFixtureCell::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.fillAll (getBackgroundColour());

    if (auto* f = fixture.get())
    {
        g.setColour (getControlColour());
        g.fillRect (0, h - 20, w, 20);
        g.setFont (juce::Font (w >= 50 ? 12.0f : 10.0f, juce::Font::plain));
        g.setColour (hasProgrammerChange ? getAlertColour() : getTextColour());
        g.drawFittedText (f->getName(), 4, h - 20, w - 8, 20, juce::Justification::centred, 2);
        g.setColour (juce::Colour (15, 16, 20));
        g.drawLine (0.0f, (float) (h - 20), (float) w, (float) (h - 20), 2.0f);
        g.setColour (colour.withAlpha (intensity));
        g.fillRect (0, 0, w, h - 20);
    }

    if (selected)
    {
        g.setColour (getHighlightColour());
        g.drawRect (0, 0, w, h, 2);
    }
    else
    {
        g.setColour (getAccentColour());
        g.drawRect (0, 0, w, h, 1);
    }
}

void CLayoutFixtureCell::mouseDown (const juce::MouseEvent& e)
{
    dragger.startDraggingComponent (this, e);
    if (delegate != nullptr)
        delegate->cellMouseDown (this, e);
}

void CLayoutFixtureCell::mouseDrag (const juce::MouseEvent& e)
{
    dragger.dragComponent (this, e, delegate != nullptr ? delegate->getCellConstrainer() : nullptr);
    if (delegate != nullptr)
        delegate->cellMouseDrag (this, e);
}

void CLayoutFixtureCell::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mouseWasDraggedSinceMouseDown() && delegate != nullptr)
        delegate->cellClicked (this, e);
}
