// The programming views on the demo show: the control pages, the colour picker, the command line, the change
// dialog, the effect editor and the curve editor.
#include "ScreenshotScenes.h"

#include "DemoShow.h"
#include "CChangeDialog.h"
#include "CCommandLineView.h"
#include "CControlView.h"
#include "CEffectEditor.h"
#include "ThemeColours.h"
#include "VCurveEditorView.h"

namespace
{
// The demo show with three spots and four washes selected and a few programmer values, rendered once.
void loadSelection()
{
    DemoShow::load();
    auto& programmer = CEngine::getInstance()->getProgrammer();
    // Fixture ids are consecutive from each first id: three from firstHead and four from firstPar.
    for (int id = DemoShow::firstHead; id < DemoShow::firstHead + 3; ++id)
        programmer.select (id, false, nullptr);
    for (int id = DemoShow::firstPar; id < DemoShow::firstPar + 4; ++id)
        programmer.select (id, false, nullptr);
    // Values are fractions from 0 to 1; byte-style values are given over 255, for example 15/255 ≈
    // 0.059.
    programmer.setValue (0.8f, "dimmer.dimmer");
    programmer.setValue (0.35f, "pos.tilt");
    programmer.setValue (15.0f / 255.0f, "gobo.gobo1");
    programmer.setColour (0.6f, 0.7f);
    // One tick renders the selection and values, so the views built next show them.
    CEngine::getInstance()->tick (juce::Time::currentTimeMillis());
}

// A view on the background of the window or dialog that holds it.
struct Backed : juce::Component
{
    // Places the view at the offset and lets it fill the rest; an offset of (10, 20) in 1000×170
    // gives 990×150. Every use here passes no offset, so the view fills the whole scene.
    explicit Backed (std::unique_ptr<juce::Component> viewToShow, juce::Point<int> offset = {})
        : view (std::move (viewToShow)), at (offset)
    {
        addAndMakeVisible (*view);
    }
    // The colour is read on each paint, unlike Backdrop, which keeps the colour it was given.
    void paint (juce::Graphics& g) override { g.fillAll (getBackgroundColour()); }
    void resized() override { view->setBounds (at.x, at.y, getWidth() - at.x, getHeight() - at.y); }

    std::unique_ptr<juce::Component> view;
    juce::Point<int> at;
};

std::unique_ptr<juce::Component> page (int category)
{
    loadSelection();
    return std::make_unique<Backed> (std::make_unique<CControlView> (category));
}

const ScreenshotScene::Registrar dimmerPage { "control-page-1-dimmer", { 0, 0, 1000, 170 }, [] { return page (1); } };
const ScreenshotScene::Registrar positionPage { "control-page-2-position", { 0, 0, 1000, 170 }, [] { return page (2); } };
// The colour page gets 1300 pixels of width rather than the 1000 the other pages use.
const ScreenshotScene::Registrar colourPage { "control-page-3-colour", { 0, 0, 1300, 170 }, [] { return page (3); } };
// The spots' colour wheel on slot 7 of 10: the list opens with that slot in view.
const ScreenshotScene::Registrar colourWheelPage { "control-page-3-colour-wheel-slot-7", { 0, 0, 1300, 170 }, [] {
    loadSelection();
    // Set after loadSelection, so it overrides the programmer values for this scene only; 65/255 ≈
    // 0.255.
    CEngine::getInstance()->getProgrammer().setValue (65.0f / 255.0f, "color.color1");
    return std::make_unique<Backed> (std::make_unique<CControlView> (3));
} };
const ScreenshotScene::Registrar focusPage { "control-page-4-focus", { 0, 0, 1000, 170 }, [] { return page (4); } };
const ScreenshotScene::Registrar goboPage { "control-page-5-gobo", { 0, 0, 1000, 170 }, [] { return page (5); } };
const ScreenshotScene::Registrar beamPage { "control-page-6-beam", { 0, 0, 1000, 170 }, [] { return page (6); } };
const ScreenshotScene::Registrar shapePage { "control-page-7-shape", { 0, 0, 1000, 170 }, [] { return page (7); } };
const ScreenshotScene::Registrar controlPage { "control-page-8-control", { 0, 0, 1000, 170 }, [] { return page (8); } };
const ScreenshotScene::Registrar controlsPage { "control-page-controls", { 0, 0, 1000, 170 }, [] {
    loadSelection();
    // This page is built from an explicit list of attribute names instead of a category number.
    return std::make_unique<Backed> (std::make_unique<CControlView> (juce::StringArray {
        "dimmer.dimmer", "pos.pan", "pos.tilt", "focus.zoom", "focus.focus", "beam.frost", "color.color1" }));
} };

const ScreenshotScene::Registrar colourPicker { "colour-picker", { 0, 0, 300, 150 }, [] {
    loadSelection();
    auto picker = std::make_unique<CColorPicker> (CEngine::getInstance()->getProgrammer().getSelectedFixtures());
    // The picker is sized before the synthetic press, so the point (180, 50) falls inside it.
    picker->setBounds (0, 0, 300, 150);
    // A synthetic primary-button press with pressure 1 and a click count of 1, sent straight to
    // the picker.
    picker->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 180.0f, 50.0f }, {},
                                         1.0f, 0, 0, 0, 0, picker.get(), picker.get(), juce::Time(), { 180.0f, 50.0f },
                                         juce::Time(), 1, false));
    return std::make_unique<Backed> (std::move (picker));
} };

const ScreenshotScene::Registrar commandLine { "command-line", { 0, 0, 600, 50 }, [] {
    // Only the show is loaded and nothing is selected, so the typed text stands on its own.
    DemoShow::load();
    auto line = std::make_unique<CCommandLineView>();
    line->getEditor().setTextToShowWhenEmpty ("Select fixtures", getSecondaryTextColour());
    // With text present, the placeholder set above is hidden; the empty scene below shows its
    // placeholder instead.
    line->getEditor().setText ("31-36 + 21 23");
    return std::make_unique<Backed> (std::move (line));
} };

const ScreenshotScene::Registrar commandLineEmpty { "command-line-empty", { 0, 0, 600, 50 }, [] {
    DemoShow::load();
    auto line = std::make_unique<CCommandLineView>();
    line->getEditor().setTextToShowWhenEmpty ("Select groups", getSecondaryTextColour());
    return std::make_unique<Backed> (std::move (line));
} };

const ScreenshotScene::Registrar changeDialog { "change-dialog", { 0, 0, 350, 300 }, [] {
    loadSelection();
    auto& programmer = CEngine::getInstance()->getProgrammer();
    // A reference, not a copy, so the dialog gets a pointer to the same changes that the edits
    // below modify.
    auto& changes = programmer.collectChanges();
    // If the first head has no dimmer change, the dialog shows the collected times unchanged.
    if (auto change = changes.getChange (DemoShow::firstHead, "dimmer.dimmer"))
    {
        change->setFadeInTime (2.5f);
        change->setDelayOutTime (1.0f);
    }
    return std::make_unique<Backed> (std::make_unique<CChangeDialog> (&changes, "dimmer.dimmer", programmer.getSelectedFixtures()));
} };

const ScreenshotScene::Registrar effectEditor { "effect-editor", { 0, 0, 700, 600 }, [] {
    DemoShow::load();
    return std::make_unique<Backed> (std::make_unique<CEffectEditor> (CEngine::getInstance()->getEffect (DemoShow::circleEffect),
                                                                      nullptr, juce::String()));
} };

// Degrees typed into the phase field: refused, with the reason below the fields.
const ScreenshotScene::Registrar effectEditorRefused { "effect-editor-phase-refused", { 0, 0, 700, 600 }, [] {
    DemoShow::load();
    auto editor = std::make_unique<CEffectEditor> (CEngine::getInstance()->getEffect (DemoShow::circleEffect), nullptr,
                                                   juce::String());
    // The text is set without notification and the handler is then called directly, so the refusal
    // is shown synchronously before the snapshot.
    editor->phaseField.setText ("0-360", false);
    editor->textEditorTextChanged (editor->phaseField);
    return std::make_unique<Backed> (std::move (editor));
} };

const ScreenshotScene::Registrar effectEditorUnit { "effect-editor-unit", { 0, 0, 700, 550 }, [] {
    loadSelection();
    // An editor with no effect, for the dimmer attribute; the source change is handled
    // synchronously.
    auto editor = std::make_unique<CEffectEditor> (nullptr, nullptr, "dimmer.dimmer");
    editor->sourceBox.setSelectedId (6, juce::sendNotificationSync);
    // JUCE delivers triggerClick asynchronously; the dispatch loop that writeScene runs before the
    // snapshot lets it take effect.
    editor->takeSelectionButton.triggerClick();
    return std::make_unique<Backed> (std::move (editor));
} };

// The curve editor alone, holding the sine wave of the source presets.
struct CurveSheet : juce::Component, VCurveEditorView::VCurveEditorListener
{
    // Holds the curve itself: the editor reads points and ratios through the listener calls, and
    // curveChanged stores any edit back.
    CurveSheet()
    {
        juce::Array<juce::Point<float>> p;
        juce::Array<float> r;
        CEffectEditor::getSourcePreset (6, p, r);
        points.assign (p.begin(), p.end());
        ratios.assign (r.begin(), r.end());
        // Built after points and ratios are filled, so the editor's first read through this
        // listener gets the preset. Because editor is declared after them, it is destroyed first
        // and never reads freed vectors.
        editor = std::make_unique<VCurveEditorView> (this, 300, 100, 2, 10, false, true, true, false, false);
        editor->setTopLeftPosition (10, 10);
        addAndMakeVisible (*editor);
    }
    void paint (juce::Graphics& g) override { g.fillAll (getBackgroundColour()); }
    void curveChanged (VCurveEditorView*, std::vector<juce::Point<float>> p, std::vector<float> r) override
    {
        points = std::move (p);
        ratios = std::move (r);
    }
    std::vector<juce::Point<float>> getCurvePoints (VCurveEditorView*) override { return points; }
    std::vector<float> getCurveRatios (VCurveEditorView*) override { return ratios; }

    std::vector<juce::Point<float>> points;
    std::vector<float> ratios;
    std::unique_ptr<VCurveEditorView> editor;
};

// No show is loaded, since the curve comes only from the source preset.
const ScreenshotScene::Registrar curveEditor { "curve-editor", { 0, 0, 320, 120 }, [] { return std::make_unique<CurveSheet>(); } };
} // namespace
