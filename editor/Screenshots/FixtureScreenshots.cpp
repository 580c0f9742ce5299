// The fixture list, the patch dialog, the change editor and the layout panel, on the demo show.
#include "ScreenshotScenes.h"

#include "CChangeEditor.h"
#include "CCueList.h"
#include "CEngine.h"
#include "CExecuter.h"
#include "CFixtureView.h"
#include "CLayoutView.h"
#include "CPatchDialog.h"
#include "DemoShow.h"
#include "ThemeColours.h"

namespace
{
// Panels sit on the panel colour inside their frame; the pictures show them the same way.
struct PanelBackdrop : juce::Component
{
    explicit PanelBackdrop (std::unique_ptr<juce::Component> c) : content (std::move (c)) { addAndMakeVisible (*content); }
    void paint (juce::Graphics& g) override { g.fillAll (getPanelColour()); }
    // The content is inset 5 pixels on every side so the panel colour shows around it as a frame:
    // in the 1560 by 560 fixture list scene the view gets 1550 by 550.
    void resized() override { content->setBounds (getLocalBounds().reduced (5)); }
    std::unique_ptr<juce::Component> content;
};

// Every panel scene returns this one component, which owns its content and so keeps it alive as
// long as the picture.
std::unique_ptr<juce::Component> onPanel (std::unique_ptr<juce::Component> content)
{
    return std::make_unique<PanelBackdrop> (std::move (content));
}

// The demo show with a few programmer values: pars 21-23 in red and blue, dimmers 2 and 3 at 80 %.
void loadDemoWithProgrammer()
{
    DemoShow::load();
    auto& programmer = CEngine::getInstance()->getProgrammer();
    // The selection is cleared between groups so each setValue reaches only the fixtures just
    // selected: 21 to 23 get dimmer, red and blue, while 2 and 3 get only the dimmer.
    programmer.clearSelection();
    for (int id : { 21, 22, 23 })
        programmer.select (id, false);
    programmer.setValue (1.0f, "dimmer.dimmer");
    programmer.setValue (0.9f, "color.red");
    programmer.setValue (0.35f, "color.blue");
    programmer.clearSelection();
    for (int id : { 2, 3 })
        programmer.select (id, false);
    programmer.setValue (0.8f, "dimmer.dimmer");
    // Cleared at the end so each scene starts with an empty selection while the values stay in the
    // programmer.
    programmer.clearSelection();
}

// The main list's first cue running.
void goMainList()
{
    // Each step is checked, so without a main executer or a cue list nothing is started and the
    // scene still builds.
    if (auto main = CEngine::getInstance()->getMainExecuter())
        if (auto list = main->getCueList())
            list->goToCueIndex (1, 0.0f);
}

const ScreenshotScene::Registrar fixtureList { "fixture-list", { 0, 0, 1560, 560 }, []
{
    loadDemoWithProgrammer();
    goMainList();
    auto& programmer = CEngine::getInstance()->getProgrammer();
    // Selected after the values were set, so the list shows a selection of 21 and 22, which hold
    // values, and 31, which holds none.
    for (int id : { 21, 22, 31 })
        programmer.select (id, false);
    return onPanel (std::make_unique<CFixtureView>());
} };

const ScreenshotScene::Registrar patchDialog { "patch-dialog", { 0, 0, 500, 400 }, []
{
    DemoShow::load();
    auto dialog = std::make_unique<CPatchDialog>();
    dialog->quantityEditor.setText ("4");
    dialog->addressEditor.setText ("201");
    dialog->layerEditor.setText ("Back truss");
    return dialog;
} };

const ScreenshotScene::Registrar changeEditor { "change-editor-programmer", { 0, 0, 640, 260 }, []
{
    loadDemoWithProgrammer();
    auto editor = std::make_unique<CChangeEditor>();
    // Only row 0's second cell is selected, and only when there is a row; getUnchecked does not
    // check that the row has two cells.
    if (! editor->getRows().isEmpty())
        editor->getRows()[0]->getUnchecked (1)->setSelected (true);
    return onPanel (std::move (editor));
} };

const ScreenshotScene::Registrar changeEditorCue { "change-editor-current-cue", { 0, 0, 640, 400 }, []
{
    DemoShow::load();
    // A cue is started first so the editor has a running cue to show once it is switched to the
    // current cue option.
    goMainList();
    auto editor = std::make_unique<CChangeEditor>();
    editor->setOption (CChangeEditor::currentCueOption);
    return onPanel (std::move (editor));
} };

const ScreenshotScene::Registrar layout { "layout", { 0, 0, 1000, 560 }, []
{
    loadDemoWithProgrammer();
    goMainList();
    auto& programmer = CEngine::getInstance()->getProgrammer();
    for (int id : { 22, 33 })
        programmer.select (id, true);
    auto view = std::make_unique<CLayoutView>();
    view->setOption (0);
    return onPanel (std::move (view));
} };
} // namespace
