/*
 * Builds a scrolling row of parameter views for the current fixture selection and keeps it
 * current. The constructors take either a list of parameter types or a category whose types are
 * looked up at the first rebuild. Both register with the programmer and the engine and rebuild at
 * once. rebuild gives each type the selected fixtures that have it, lays out one view per type
 * that has fixtures in a flex box as wide as their summed widths, and adds the colour picker on
 * the colour page. refresh only updates the views that already exist.
 */
#include "CControlView.h"

#include "CEngine.h"
#include "CProfile.h"
#include "ThemeColours.h"

#include <map>

CControlView::CControlView()
{
    auto* engine = CEngine::getInstance();
    engine->getProgrammer().addListener (this);
    engine->addListener (this);

    // Views keep their own height at the top of the row.
    flexBox.alignItems = juce::FlexBox::AlignItems::flexStart;
    content = new juce::Component();
    // The viewport owns the content component and deletes it.
    viewport.setViewedComponent (content, true);
    viewport.setScrollBarsShown (false, true, false, false);
    addAndMakeVisible (viewport);
}

CControlView::CControlView (const juce::StringArray& names) : CControlView()
{
    parameterNames = names;
    rebuild();
}

CControlView::CControlView (int pageCategory) : CControlView()
{
    category = pageCategory;
    rebuild();
}

CControlView::~CControlView()
{
    auto* engine = CEngine::getInstance();
    // Unregistered before the views are deleted, so no change message reaches the page while it is
    // being taken down.
    engine->getProgrammer().removeListener (this);
    engine->removeListener (this);
    colourPicker.reset();
    parameterViews.clear();
}

CParameterView* CControlView::getParameterView (int index) const
{
    return juce::isPositiveAndBelow (index, parameterViews.size()) ? parameterViews[index] : nullptr;
}

void CControlView::rebuild()
{
    // The flex items refer to the views, so they are cleared before the views are deleted.
    flexBox.items.clear();
    parameterViews.clear();
    if (colourPicker != nullptr)
    {
        content->removeChildComponent (colourPicker.get());
        colourPicker.reset();
    }
    totalWidth = 0;

    const auto selected = CEngine::getInstance()->getProgrammer().getSelectedFixtures();
    // Filled from the category only when no names were given, so a page built from a list keeps
    // that list across rebuilds.
    if (parameterNames.isEmpty())
        parameterNames = CParameter::getTypesForCategory (category);

    // Each name's fixtures, in selection order.
    std::vector<juce::Array<juce::WeakReference<CFixture>>> fixturesOf ((size_t) parameterNames.size());
    for (auto& fixture : selected)
    {
        if (fixture == nullptr)
            continue;
        auto profile = fixture->getProfile();
        if (profile == nullptr)
            continue;
        for (int i = 0; i < parameterNames.size(); ++i)
            if (profile->hasParameter (parameterNames[i]))
                fixturesOf[(size_t) i].add (fixture);
    }

    // Positions count only the views that are shown. With types A, B, C and selected fixtures f1
    // (has A and C) and f2 (has C), B is skipped and C gets position 2 with both fixtures.
    int position = 1;
    for (int i = 0; i < parameterNames.size(); ++i)
    {
        if (fixturesOf[(size_t) i].isEmpty())
            continue;
        auto* view = parameterViews.add (new CParameterView (fixturesOf[(size_t) i], parameterNames[i], position++));
        flexBox.items.add (juce::FlexItem (*view).withWidth ((float) view->getWidth()).withHeight ((float) view->getHeight()));
        totalWidth += view->getWidth();
        content->addAndMakeVisible (view);
    }

    if (category == colourCategory && parameterNames.size() > 2 && ! selected.isEmpty())
    {
        colourPicker = std::make_unique<CColorPicker> (selected);
        flexBox.items.add (juce::FlexItem (*colourPicker).withWidth (300.0f).withHeight (150.0f));
        totalWidth += colourPicker->getWidth();
        content->addAndMakeVisible (*colourPicker);
    }

    resized();
}

void CControlView::refresh()
{
    for (auto* view : parameterViews)
        view->update();
}

void CControlView::changeMessage (CChangeBroadcaster*, const juce::String message)
{
    if (message == "selection")
        rebuild();
    else if (message == "dmxOutput")
        refresh();
}

void CControlView::paint (juce::Graphics& g)
{
    // The hint is drawn only on a page with no views.
    if (! parameterViews.isEmpty())
        return;
    g.setColour (getSecondaryTextColour());
    g.drawText ("Select fixtures that have this type of parameter to control", getLocalBounds(),
                juce::Justification::centred, true);
}

void CControlView::resized()
{
    viewport.setBounds (getLocalBounds());
    // The content is as wide as all its items together, so the viewport scrolls sideways when the
    // page is narrower than that.
    content->setBounds (0, 0, totalWidth, getHeight());
    flexBox.performLayout (content->getLocalBounds());
    repaint();
}
