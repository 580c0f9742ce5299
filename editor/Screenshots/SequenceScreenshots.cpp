// The sequence editor on the demo show's sequence "Opener", with its sound track's waveform, also in panel
// frames at the sizes a workspace gives it.
#include "ScreenshotScenes.h"

#include "../Tests/DemoShow.h"
#include "CPanelView.h"
#include "CSequenceEditor.h"
#include "ThemeColours.h"

namespace
{
// The panel frame paints behind its content; here a plain panel background stands in for it.
struct InPanel : juce::Component
{
    explicit InPanel (std::unique_ptr<juce::Component> contentToShow) : content (std::move (contentToShow))
    {
        addAndMakeVisible (*content);
        setSize (content->getWidth(), content->getHeight());
    }
    void paint (juce::Graphics& g) override { g.fillAll (getPanelColour()); }
    void resized() override { content->setBounds (getLocalBounds()); }
    std::unique_ptr<juce::Component> content;
};

// The editor showing the demo sequence once its waveform has been read; the playhead at `seconds`.
std::unique_ptr<CSequenceEditor> demoEditor (int width, int height, float zoom, double seconds, int viewX)
{
    CEngine::getInstance()->stopTimer();
    DemoShow::load();

    auto editor = std::make_unique<CSequenceEditor>();
    editor->setBounds (0, 0, width, height);
    editor->setOption (0);
    auto& track = editor->getTrack();
    if (auto* sequence = editor->getSequence())
    {
        sequence->setCurrentTime (seconds);
        track.setZoom (zoom);
        track.updatePlayhead();
    }

    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (! track.getThumbnail().isFullyLoaded() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    if (auto* viewport = track.findParentComponentOfClass<juce::Viewport>())
        viewport->setViewPosition (viewX, 0);

    // The recorded fader move selected.
    for (auto* note : track.getNotes())
        if (note->getEvent() != nullptr && note->getEvent()->faderMode != 0)
            track.getLassoSelection().selectOnly (note);
    return editor;
}

std::unique_ptr<juce::Component> editorOnDemoShow (int width, int height, float zoom, double seconds, int viewX)
{
    return std::make_unique<InPanel> (demoEditor (width, height, zoom, seconds, viewX));
}

// The editor in a real panel frame of the given size, as a workspace shows it.
std::unique_ptr<juce::Component> editorInFrame (int frameWidth, int frameHeight)
{
    auto frame = std::make_unique<CPanelView> (demoEditor (frameWidth, frameHeight, 50.0f, 7.0, 0).release());
    frame->setSize (frameWidth, frameHeight);
    return frame;
}

const ScreenshotScene::Registrar sequenceEditor { "sequence-editor", { 0, 0, 1200, 520 },
                                                  [] { return editorOnDemoShow (1200, 520, 50.0f, 7.0, 0); } };

const ScreenshotScene::Registrar sequenceEditorZoomed { "sequence-editor-zoomed", { 0, 0, 900, 420 },
                                                        [] { return editorOnDemoShow (900, 420, 100.0f, 12.5, 800); } };

// The panel's smallest size, and the size a panel gets when it is added to a workspace.
const ScreenshotScene::Registrar sequenceEditorSmallest { "sequence-editor-panel-minimum",
                                                          { 0, 0, CPanelView::minimumWidth, CPanelView::minimumHeight },
                                                          [] { return editorInFrame (CPanelView::minimumWidth,
                                                                                     CPanelView::minimumHeight); } };

const ScreenshotScene::Registrar sequenceEditorAdded { "sequence-editor-panel-added", { 0, 0, 500, 300 },
                                                       [] { return editorInFrame (500, 300); } };

const ScreenshotScene::Registrar sequenceEditorEmpty { "sequence-editor-no-sequence", { 0, 0, 800, 300 }, []
{
    CEngine::getInstance()->stopTimer();
    CEngine::getInstance()->clearAll();
    auto editor = std::make_unique<CSequenceEditor>();
    editor->setSize (800, 300);
    return std::make_unique<InPanel> (std::move (editor));
} };
} // namespace
