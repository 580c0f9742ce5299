/*
 * Shows one fixture on a layout as a square of its live colour above a name bar, and passes its
 * mouse events on to a delegate. updateState copies the fixture's programmer flag, colour and
 * clamped intensity, plus the selection it is given, into the cell's fields and reports which of
 * them changed. paint draws the light, the name colour and the frame from those fields and reads
 * only the name live, so a repaint shows the state of the last updateState call. The cell drags
 * itself with its own dragger before telling the delegate, and a release without a drag counts as
 * a click.
 */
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

int CLayoutFixtureCell::updateState (bool isSelected, bool repaintItself)
{
    auto* f = fixture.get();
    // A gone fixture keeps the last stored state; paint then draws only the background and the
    // frame.
    if (f == nullptr)
        return unchanged;

    const bool newProgrammerChange = f->hasProgrammerChange();
    const auto newColour = f->getDisplayColour();
    const float newIntensity = juce::jlimit (0.0f, 1.0f, f->getIntensity());

    const bool frameOrName = newProgrammerChange != hasProgrammerChange || isSelected != selected;
    bool light = newColour != colour;
    // Intensity is stored only when it moves by more than the tolerance, so slow drift is measured
    // against the stored value: with 0.5 stored, 0.5008 is ignored, and a later 0.5012 stores and
    // repaints.
    if (std::abs (newIntensity - intensity) > intensityTolerance)
    {
        intensity = newIntensity;
        light = true;
    }
    hasProgrammerChange = newProgrammerChange;
    selected = isSelected;
    colour = newColour;

    // While only the light changes (every render during a fade), the name bar is left as it is.
    if (repaintItself)
    {
        if (frameOrName)
            repaint();
        else if (light)
            repaint (getLightArea());
    }
    // The larger change wins: a frame or name change (2) also covers the light, so the caller gets
    // exactly one of the three values.
    return frameOrName ? frameOrNameChanged : (light ? lightChanged : unchanged);
}

juce::Rectangle<int> CLayoutFixtureCell::getLightArea() const
{
    // For a 50 by 50 cell with the 20-pixel name bar this is 0, 0, 50, 30; jmax keeps the height
    // at 0 for a cell shorter than the bar.
    return { 0, 0, getWidth(), juce::jmax (0, getHeight() - nameBarHeight) };
}

void CLayoutFixtureCell::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.fillAll (getBackgroundColour());

    if (auto* f = fixture.get())
    {
        g.setColour (getControlColour());
        g.fillRect (0, h - nameBarHeight, w, nameBarHeight);
        const juce::Rectangle<int> nameArea (4, h - nameBarHeight, w - 8, nameBarHeight);
        // A light-only repaint from updateState does not reach the name bar, so the text is
        // neither laid out nor drawn then.
        if (g.clipRegionIntersects (nameArea))
        {
            const auto name = f->getName();
            // The layout is redone only when the name or the bar's area changes, as after a
            // resize; otherwise the cached glyphs are drawn.
            if (name != laidOutName || nameArea != laidOutArea)
            {
                nameGlyphs.clear();
                // Up to two lines, at 12 points from 50 pixels wide and at 10 points below that.
                nameGlyphs.addFittedText (juce::Font (w >= 50 ? 12.0f : 10.0f, juce::Font::plain), name,
                                          (float) nameArea.getX(), (float) nameArea.getY(), (float) nameArea.getWidth(),
                                          (float) nameArea.getHeight(), juce::Justification::centred, 2);
                laidOutName = name;
                laidOutArea = nameArea;
            }
            g.setColour (hasProgrammerChange ? getAlertColour() : getTextColour());
            nameGlyphs.draw (g);
        }
        g.setColour (juce::Colour (15, 16, 20));
        g.drawLine (0.0f, (float) (h - nameBarHeight), (float) w, (float) (h - nameBarHeight), 2.0f);
        // The intensity is the alpha, so at 0 the background shows through and at 1 the colour is
        // opaque.
        g.setColour (colour.withAlpha (intensity));
        g.fillRect (getLightArea());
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
    // The dragger starts before the delegate hears the press, so the cell's own drag is already
    // set up.
    dragger.startDraggingComponent (this, e);
    if (delegate != nullptr)
        delegate->cellMouseDown (this, e);
}

void CLayoutFixtureCell::mouseDrag (const juce::MouseEvent& e)
{
    // The cell moves itself first, within the delegate's constrainer if there is one, and the
    // delegate follows on from there.
    dragger.dragComponent (this, e, delegate != nullptr ? delegate->getCellConstrainer() : nullptr);
    if (delegate != nullptr)
        delegate->cellMouseDrag (this, e);
}

void CLayoutFixtureCell::mouseUp (const juce::MouseEvent& e)
{
    // Only a release without any movement is a click, so a drag is never also reported as a click.
    if (! e.mouseWasDraggedSinceMouseDown() && delegate != nullptr)
        delegate->cellClicked (this, e);
}
