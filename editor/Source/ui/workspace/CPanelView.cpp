#include "CPanelView.h"

#include "CEngine.h"
#include "JSONNumbers.h"
#include "CLookAndFeel.h"
#include "CPanelContentView.h"
#include "CPanelFactory.h"
#include "CWorkSpaceView.h"
#include "ThemeColours.h"

namespace
{
constexpr int defaultWidth = 500;
constexpr int defaultHeight = 300;
constexpr int wholeFrame = 0xffffff;
// Saved coordinates beyond this are no placement anyone made; clamping them keeps the frame's arithmetic
// (x + width) from overflowing.
constexpr int maxCoordinate = 1000000;

// Reads "x y w h" as juce::Rectangle<int>::fromString does (spaces, commas or semicolons; missing numbers
// read as 0), with each number clamped instead of overflowing.
juce::Rectangle<int> boundsFromText (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text.trimStart(), ",; \t\r\n", "");
    int values[4] {};
    for (int i = 0; i < 4; ++i)
        values[i] = JSONNumbers::readLeadingInt (tokens[i], i < 2 ? -maxCoordinate : 0, maxCoordinate);
    return { values[0], values[1], values[2], values[3] };
}
} // namespace

CPanelView::CPanelView (CPanelContentView* newContent)
{
    attach (newContent != nullptr ? newContent : new CPanelContentView());
}

CPanelView::CPanelView (juce::var panel)
{
    const auto type = panel["type"].toString();
    auto* made = CPanelFactory::createContent (type);
    if (made == nullptr)
    {
        made = new CPanelContentView();
        if (panel.getDynamicObject() != nullptr)
            unknownPanel = panel.getDynamicObject()->clone().get();
    }
    attach (made);

    content->loadState (panel.getDynamicObject() != nullptr ? juce::var (panel.getDynamicObject()->clone().get())
                                                            : panel);
    optionBox.setSelectedItemIndex (JSONNumbers::readInt (panel["option"], 0), juce::sendNotificationAsync);

    const auto boundsText = panel["bounds"].toString();
    auto bounds = boundsText.isNotEmpty() ? boundsFromText (boundsText)
                                          : juce::Rectangle<int> (defaultWidth, defaultHeight);
    // A frame of no size could never be grabbed again; the workspace keeps it in reach once laid out.
    bounds.setSize (juce::jmax (minimumWidth, bounds.getWidth()), juce::jmax (minimumHeight, bounds.getHeight()));
    setBounds (bounds);
    filePlacement = bounds;
}

CPanelView::~CPanelView()
{
    optionBox.removeListener (this);
    closeButton.removeListener (this);
    resizer->removeMouseListener (this);
}

void CPanelView::attach (CPanelContentView* newContent)
{
    content.reset (newContent);
    setBroughtToFrontOnMouseClick (true);
    // It fills its bounds: a change inside a panel does not repaint the workspace beneath it.
    setOpaque (true);
    content->delegate = this;

    constrainer.setMinimumSize (minimumWidth, minimumHeight);
    constrainer.setMinimumOnscreenAmounts (wholeFrame, wholeFrame, wholeFrame, wholeFrame);
    reachConstrainer.setMinimumSize (minimumWidth, minimumHeight);
    reachConstrainer.setMinimumOnscreenAmounts (wholeFrame, minimumVisibleWidth, minimumVisibleHeight,
                                                minimumVisibleWidth);

    resizer = std::make_unique<juce::ResizableBorderComponent> (this, &constrainer);
    addAndMakeVisible (resizer.get());
    resizer->addMouseListener (this, false);
    closeButton.addListener (this);
    addAndMakeVisible (closeButton);
    optionBox.addListener (this);
    addAndMakeVisible (optionBox);
    addAndMakeVisible (content.get());
    setName (content->getType());

    optionBox.addItemList (content->getOptions(), 1);
    optionBox.setSelectedItemIndex (content->getOption(), juce::sendNotificationAsync);
    showOptionBoxWhileThereAreOptions();

    if (content->getWidth() <= 0 || content->getHeight() <= 0)
        setSize (defaultWidth, defaultHeight);
    else
        setSize (content->getWidth() + 10, content->getHeight() + 45);
}

juce::DynamicObject* CPanelView::toJSON()
{
    if (auto* original = unknownPanel.getDynamicObject())
    {
        auto* saved = new juce::DynamicObject (*original);
        saved->cloneAllProperties();
        if (! filePlacement)
            saved->setProperty ("bounds", getBounds().toString());
        return saved;
    }

    auto* panel = new juce::DynamicObject();
    panel->setProperty ("type", getName());
    panel->setProperty ("option", content->getOption());
    panel->setProperty ("bounds", filePlacement.value_or (getBounds()).toString());
    content->saveState (panel);
    return panel;
}

juce::Rectangle<int> CPanelView::keepReachable (juce::Rectangle<int> bounds, juce::Rectangle<int> area)
{
    juce::ComponentBoundsConstrainer reach;
    reach.setMinimumSize (minimumWidth, minimumHeight);
    reach.setMinimumOnscreenAmounts (wholeFrame, minimumVisibleWidth, minimumVisibleHeight, minimumVisibleWidth);
    reach.checkBounds (bounds, bounds, area, false, false, false, false);
    return bounds;
}

juce::Rectangle<int> CPanelView::keepInside (juce::Rectangle<int> bounds, juce::Rectangle<int> area)
{
    return bounds.withPosition (juce::jmax (area.getX(), juce::jmin (bounds.getX(), area.getRight() - bounds.getWidth())),
                                juce::jmax (area.getY(), juce::jmin (bounds.getY(), area.getBottom() - bounds.getHeight())));
}

void CPanelView::setBoundsFromFilePlacement (juce::Rectangle<int> bounds)
{
    const juce::ScopedValueSetter<bool> placing (placingFromFile, true);
    setBounds (bounds);
}

void CPanelView::moved()
{
    if (! placingFromFile)
        filePlacement.reset();
}

void CPanelView::keepReachableInParent()
{
    auto* parent = getParentComponent();
    if (parent == nullptr || parent->getLocalBounds().isEmpty())
        return;
    const auto reachable = keepReachable (getBounds(), parent->getLocalBounds());
    if (reachable != getBounds())
        setBounds (reachable);
}

void CPanelView::optionsChanged()
{
    const int old = optionBox.getSelectedItemIndex();
    optionBox.clear (juce::sendNotificationAsync);
    optionBox.addItemList (content->getOptions(), 1);
    const int count = optionBox.getNumItems();
    int selected = -1;
    if (old == -1 && count == 1)
        selected = 0;
    else if (old < count)
        selected = old;
    optionBox.setSelectedItemIndex (selected, juce::sendNotificationAsync);
    showOptionBoxWhileThereAreOptions();
}

void CPanelView::showOptionBoxWhileThereAreOptions()
{
    // Reopened, a frame shows what it showed before: a list that fills later appears then, on a frame
    // from the file as on one from the menu.
    optionBox.setVisible (optionBox.getNumItems() > 0);
}

void CPanelView::selectOption (int index)
{
    if (index < optionBox.getNumItems())
        optionBox.setSelectedItemIndex (index, juce::sendNotificationAsync);
}

void CPanelView::comboBoxChanged (juce::ComboBox*)
{
    content->setOption (optionBox.getSelectedItemIndex());
}

void CPanelView::buttonClicked (juce::Button* button)
{
    if (button != &closeButton)
        return;
    // Closed from the message loop, not from inside the button's own click, since closing deletes it.
    juce::Component::SafePointer<CPanelView> self (this);
    juce::MessageManager::callAsync ([self]
    {
        if (self != nullptr)
            if (auto* workspace = dynamic_cast<CWorkSpaceView*> (self->getParentComponent()))
                workspace->closePanel (self.getComponent());
    });
}

void CPanelView::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    g.fillAll (getPanelColour());
    g.setColour (getControlColour());
    g.drawRect (getLocalBounds(), 1);
    g.drawRect (0, 0, w, headerHeight, 1);

    g.setColour (getTextColour());
    g.setFont (CLookAndFeel::getAppFont (18, true));
    g.drawText (content->getName(), juce::Rectangle<int> (10, 0, w - 20, headerHeight),
                juce::Justification::centredLeft, true);
}

void CPanelView::resized()
{
    if (! placingFromFile)
        filePlacement.reset();
    const auto w = getWidth();
    const auto h = getHeight();
    resizer->setBounds (0, 0, w, h);
    closeButton.setBounds (w - 30, 5, 25, 25);
    optionBox.setBounds (w - 190, 5, 150, 25);
    content->setBounds (5, 40, w - 10, h - 45);
}

// The frame also hears the resizer's mouse: a drag of either is the operator's edit, which marks the
// project; layout done by code (loading, the workspace resized) does not.
void CPanelView::mouseDown (const juce::MouseEvent& e)
{
    boundsAtMouseDown = getBounds();
    if (e.eventComponent == this)
        dragger.startDraggingComponent (this, e);
}

void CPanelView::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent == this)
        dragger.dragComponent (this, e, &reachConstrainer);
    if (getBounds() != boundsAtMouseDown)
        CEngine::getInstance()->setChanged (true);
}

void CPanelView::mouseUp (const juce::MouseEvent&)
{
    // Let go with its bottom at the workspace's bottom edge, a frame is kept off it at once, as the
    // workspace's layout keeps it when the project is opened again: what is saved is what was drawn.
    if (auto* workspace = dynamic_cast<CWorkSpaceView*> (getParentComponent()); workspace != nullptr
                                                                                && getBounds() != boundsAtMouseDown)
    {
        const auto snapped = workspace->snappedOffBottom (getBounds());
        if (snapped != getBounds())
            setBounds (snapped);
    }
}
