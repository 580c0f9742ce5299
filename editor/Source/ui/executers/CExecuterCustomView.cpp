/*
 * Lays out the executer strip. Paging controls sit in a 40-pixel left column, beside a viewport
 * whose content holds one CExecuterView per slot, placed by a one-row grid. setPage gives every
 * view the executer id of the new page and tells the script engine. update passes the refresh on
 * to each view.
 */
#include "CExecuterCustomView.h"

#include "CExecuterView.h"
#include "CScriptEngine.h"
#include "TavloConstants.h"
#include "ThemeColours.h"

namespace
{
// The width of each view in the scrolling content: a 70-pixel column plus the 15-pixel gap. With n
// views, contentWidth is 85 × n.
constexpr int viewWidth = 85;
} // namespace

CExecuterCustomView::CExecuterCustomView()
{
    content = new juce::Component();
    // With the second argument true, the viewport deletes content when it is removed. The raw
    // pointer here owns nothing.
    viewport.setViewedComponent (content, true);
    // Only a horizontal scrollbar, since resized always gives the content the viewport's full
    // height.
    viewport.setScrollBarsShown (false, true);
    addAndMakeVisible (viewport);

    using Track = juce::Grid::TrackInfo;
    // Column flow with a single fractional row places each view side by side, each in an automatic
    // 70-pixel column.
    grid.autoFlow = juce::Grid::AutoFlow::column;
    grid.templateRows = { Track (juce::Grid::Fr (1)) };
    grid.autoColumns = Track (juce::Grid::Px (70));
    grid.columnGap = juce::Grid::Px (15);
    grid.rowGap = juce::Grid::Px (15);

    upButton.addListener (this);
    downButton.addListener (this);
    addAndMakeVisible (upButton);
    addAndMakeVisible (downButton);

    pageLabel.setText ("1", juce::dontSendNotification);
    pageLabel.setJustificationType (juce::Justification::centred);
    pageLabel.setFont (juce::Font (20.0f));
    pageLabel.setColour (juce::Label::textColourId, getSecondaryTextColour());
    addAndMakeVisible (pageLabel);

    for (int index = 1; index <= numExecutersPerPage; ++index)
    {
        auto* view = views.add (new CExecuterView (page, index));
        content->addAndMakeVisible (view);
        juce::GridItem item (*view);
            item.minWidth = 70.0f;
            grid.items.add (item);
    }
    contentWidth = viewWidth * views.size();
}

CExecuterCustomView::~CExecuterCustomView()
{
    upButton.removeListener (this);
    downButton.removeListener (this);
    // The views are deleted here, while content still exists. The viewport member deletes content
    // afterwards.
    views.clear();
}

void CExecuterCustomView::pageUp()
{
    setPage (page + 1);
}

void CExecuterCustomView::pageDown()
{
    setPage (page - 1);
}

void CExecuterCustomView::setPage (int newPage)
{
    if (newPage <= 0 || newPage > numExecuterPages || newPage == page)
        return;
    page = newPage;
    pageLabel.setText (juce::String (page), juce::dontSendNotification);
    for (int k = 1; k <= views.size(); ++k)
        views[k - 1]->setExecuterID (page << 16 | k);
    CScriptEngine::getInstance()->currentPageChanged (page);
}

void CExecuterCustomView::update()
{
    for (auto* view : views)
        view->update();
}

void CExecuterCustomView::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    upButton.setBounds (10, 10, 30, 30);
    downButton.setBounds (10, h - 40, 30, 30);
    pageLabel.setBounds (5, 50, 40, h - 100);
    viewport.setBounds (40, 0, w - 40, h);
    content->setBounds (0, 0, contentWidth, h);
    // The grid lays out inside the content less a 10-pixel margin on each side.
    grid.performLayout (content->getLocalBounds().reduced (10));
}

void CExecuterCustomView::buttonClicked (juce::Button* button)
{
    if (button == &downButton)
        pageDown();
    else if (button == &upButton)
        pageUp();
}
