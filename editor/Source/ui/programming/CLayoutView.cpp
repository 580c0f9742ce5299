/*
 * Hosts a layout content view in a viewport, with buttons that create, remove and rename layouts
 * and zoom the shown one. The panel's option is an index into the engine's layout list: refresh
 * hands the layout at that index, or none, to the content view. A "layout" change message makes
 * the delegate reload the option names and then applies the current option again. Zoom is stored
 * on the layout and applied to the content as a scale transform, after which the cells are laid
 * out again.
 */
#include "CLayoutView.h"

#include "CDataEntryDialog.h"
#include "CEngine.h"
#include "CLayout.h"

CLayoutView::CLayoutView() : engine (CEngine::getInstance()), content (new CLayoutContentView())
{
    setName ("Layouts");
    // Passing true makes the viewport own the content, so the raw content pointer is deleted with
    // it.
    viewport.setViewedComponent (content, true);
    // A drag on the content then moves cells or draws the lasso instead of scrolling.
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
    addAndMakeVisible (viewport);

    for (auto* button : { &newButton, &removeButton, &renameButton, &zoomInButton, &zoomOutButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }
}

CLayoutView::~CLayoutView()
{
    for (auto* button : { &newButton, &removeButton, &renameButton, &zoomInButton, &zoomOutButton })
        button->removeListener (this);
}

juce::StringArray CLayoutView::getOptions()
{
    juce::StringArray names;
    // Layouts whose weak reference has gone are skipped, so the names count only layouts still
    // alive.
    for (const auto& layout : engine->getLayouts())
        if (auto* l = layout.get())
            names.add (l->getName());
    return names;
}

void CLayoutView::refresh()
{
    const auto layouts = engine->getLayouts();
    // An option outside 0 to size - 1, such as -1, shows no layout.
    content->setLayout (juce::isPositiveAndBelow (option, layouts.size()) ? layouts[option] : nullptr);
}

void CLayoutView::changeMessage (CChangeBroadcaster*, const juce::String message)
{
    if (message != "layout")
        return;
    if (delegate != nullptr)
        delegate->optionsChanged();
    // The current option is applied again so that the shown layout is looked up in the changed
    // list.
    setOption (getOption());
}

void CLayoutView::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    viewport.setBounds (0, 0, w, h - 35);
    content->layoutCells();
    // Three 95-pixel buttons on 100-pixel steps in the 35-pixel strip at the bottom; the zoom
    // buttons sit stacked at the top right.
    newButton.setBounds (w - 300, h - 30, 95, 25);
    removeButton.setBounds (w - 200, h - 30, 95, 25);
    renameButton.setBounds (w - 100, h - 30, 95, 25);
    zoomInButton.setBounds (w - 30, 10, 25, 25);
    zoomOutButton.setBounds (w - 30, 40, 25, 25);
}

void CLayoutView::buttonClicked (juce::Button* button)
{
    if (button == &newButton)
    {
        engine->addLayout (new CLayout (engine->getNextLayoutID()));
        if (delegate != nullptr)
        {
            delegate->optionsChanged();
            // The new layout is selected as the last index of the list.
            delegate->selectOption (engine->getLayouts().size() - 1);
        }
    }
    else if (button == &removeButton)
    {
        if (auto* layout = content->getLayout().get())
        {
            const int id = layout->getID();
            // The view lets go of the layout before the engine removes it.
            content->setLayout (nullptr);
            engine->removeLayout (id);
        }
    }
    else if (button == &renameButton)
    {
        if (auto* layout = content->getLayout().get())
        {
            // The dialog answers later, so the callback checks that the view still exists and
            // looks the shown layout up again, since it may have changed or gone meanwhile.
            juce::Component::SafePointer<CLayoutView> safe (this);
            CDataEntryDialog::show ("Enter layout name below:", {}, layout->getName(),
                                    [safe] (juce::String name)
                                    {
                                        if (safe == nullptr)
                                            return;
                                        if (auto* shown = safe->content->getLayout().get())
                                        {
                                            shown->setName (name);
                                            CEngine::getInstance()->setChanged (true);
                                            if (safe->delegate != nullptr)
                                                safe->delegate->optionsChanged();
                                        }
                                    },
                                    {});
            // The engine is marked changed as soon as the dialog opens, before any name is
            // entered.
            engine->setChanged (true);
        }
    }
    else if (button == &zoomInButton)
        zoomBy (zoomStep);
    else if (button == &zoomOutButton)
        zoomBy (-zoomStep);
}

void CLayoutView::zoomBy (double step)
{
    auto* layout = content->getLayout().get();
    if (layout == nullptr)
        return;
    // The stored zoom has no limit here; usableZoom decides the scale that is drawn. From 1.0, ten
    // steps out store about 0, which is then left to usableZoom.
    layout->setZoom ((float) ((double) layout->getZoom() + step));
    content->setTransform (juce::AffineTransform::scale (CLayoutContentView::usableZoom (layout->getZoom())));
    // The cells are laid out again for the new scale.
    content->layoutCells();
}
