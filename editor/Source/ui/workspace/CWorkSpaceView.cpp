#include "CWorkSpaceView.h"

#include "CConfirmation.h"
#include "CEngine.h"
#include "CPanelContentView.h"
#include "CPanelFactory.h"
#include "CPanelView.h"
#include "ThemeColours.h"

CWorkSpaceView::CWorkSpaceView (juce::var workspace)
{
    setName (workspace["name"].toString());
    // It fills its bounds: the tabs and the window beneath it need not paint.
    setOpaque (true);
    if (auto* panels = workspace["panel"].getArray())
        for (auto& panel : *panels)
            addAndMakeVisible (new CPanelView (panel));
}

CWorkSpaceView::~CWorkSpaceView()
{
    deleteAllChildren();
}

juce::DynamicObject* CWorkSpaceView::toJSON()
{
    auto* workspace = new juce::DynamicObject();
    workspace->setProperty ("name", getName());
    juce::Array<juce::var> panels;
    for (auto* frame : getPanels())
        panels.add (juce::var (frame->toJSON()));
    workspace->setProperty ("panel", panels);
    return workspace;
}

juce::Array<CPanelView*> CWorkSpaceView::getPanels() const
{
    juce::Array<CPanelView*> frames;
    for (auto* child : getChildren())
        if (auto* frame = dynamic_cast<CPanelView*> (child))
            frames.add (frame);
    return frames;
}

void CWorkSpaceView::closePanel (CPanelView* frame)
{
    if (frame == nullptr || frame->getParentComponent() != this)
        return;
    if (! CConfirmation::ask ("Confirm", "Are you sure to close this panel?"))
        return;
    removeChildComponent (frame);
    delete frame;
    CEngine::getInstance()->setChanged (true);
}

void CWorkSpaceView::addPanel (CPanelView* frame, juce::Point<int> topLeft)
{
    frame->setTopLeftPosition (topLeft);
    addAndMakeVisible (frame);
    // Placed low or far right, a new frame would hide its content behind the workspace's edge.
    if (! getLocalBounds().isEmpty())
        frame->setBounds (CPanelView::keepInside (frame->getBounds(), getLocalBounds()));
    frame->keepReachableInParent();
    CEngine::getInstance()->setChanged (true);
}

void CWorkSpaceView::paint (juce::Graphics& g)
{
    g.fillAll (getBackgroundColour());
}

juce::Rectangle<int> CWorkSpaceView::snappedOffBottom (juce::Rectangle<int> bounds) const
{
    const int height = getHeight();
    if (height > 0 && std::abs (bounds.getBottom() - height) <= bottomSnap)
        bounds.setHeight (juce::jmax (CPanelView::minimumHeight, height - bounds.getY() - bottomSnap));
    return bounds;
}

void CWorkSpaceView::resized()
{
    if (getHeight() <= 0 || getWidth() <= 0)
        return;

    for (auto* frame : getPanels())
    {
        // A frame where the file put it is laid out from there at every size: a first layout at a size the
        // window does not keep (before its saved size is restored) moves nothing for good, and the frame is
        // saved as it was read.
        if (const auto placement = frame->getFilePlacement())
        {
            frame->setBoundsFromFilePlacement (snappedOffBottom (CPanelView::keepReachable (*placement, getLocalBounds())));
            continue;
        }

        if (! panelsPlaced)
            frame->keepReachableInParent();
        const auto snapped = snappedOffBottom (frame->getBounds());
        // A snap changes what is saved; the first layout of a workspace is no edit.
        if (snapped != frame->getBounds() && panelsPlaced)
            CEngine::getInstance()->setChanged (true);
        frame->setBounds (snapped);
    }
    panelsPlaced = true;
}

void CWorkSpaceView::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent != this || ! e.mods.isPopupMenu() || ! e.mouseWasClicked())
        return;
    showAddPanelMenu (e.getMouseDownPosition());
}

void CWorkSpaceView::showAddPanelMenu (juce::Point<int> at)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Add panel:");
    for (auto& item : CPanelFactory::getMenuItems())
        menu.addItem (item.id, item.text);

    juce::Component::SafePointer<CWorkSpaceView> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (
                            localAreaToGlobal (juce::Rectangle<int> (at.x, at.y, 1, 1))),
                        [self, at] (int result)
                        {
                            if (self == nullptr || result == 0)
                                return;
                            if (auto* content = CPanelFactory::createContentForMenuItem (result))
                                self->addPanel (new CPanelView (content), at);
                        });
}
