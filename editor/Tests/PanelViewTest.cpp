// Panel frames: geometry, the factory by type word, the saved panel object and its round trip, options,
// and frames that stay in reach.
#include "CEngine.h"
#include "CLayout.h"
#include "CExecuterView.h"
#include "CExecutersView.h"
#include "CPanelContentView.h"
#include "CPanelView.h"
#include "CWorkSpaceView.h"
#include "EngineRig.h"
#include "ThemeColours.h"
#include "ValueTestSupport.h"
#include "ViewTestKit.h"

#include <gtest/gtest.h>

using juce::String;
using ValueTestSupport::parse;

namespace
{
// A content whose options the test sets and whose refreshes it counts.
struct OptionsContent : CPanelContentView
{
    // Width and height default to 0, which the geometry test shows makes the frame take its
    // default size.
    explicit OptionsContent (juce::StringArray initial = {}, int width = 0, int height = 0) : options (initial)
    {
        setName ("Options");
        setSize (width, height);
    }
    // Returned by value from the public field, so a test changes options directly and then calls
    // optionsChanged on the frame.
    juce::StringArray getOptions() override { return options; }
    String getType() override { return "options"; }
    // Counted so a test can check how often picking an option refreshes the content.
    void refresh() override { ++refreshes; }

    juce::StringArray options;
    int refreshes = 0;
};

class PanelView : public ::testing::Test
{
protected:
    void SetUp() override { engine = EngineRig::freshEngine(); }
    void TearDown() override
    {
        // Queued asynchronous messages from the views are delivered while the engine still exists.
        TestHelpers::deliverPendingMessages();
        CEngine::deleteInstance();
    }

    // The true argument puts the JSON on one line. Comparing the text compares keys, values and
    // key order together.
    static String text (juce::DynamicObject* object) { return juce::JSON::toString (juce::var (object), true); }
    static String text (const juce::var& value) { return juce::JSON::toString (value, true); }

    CEngine* engine = nullptr;
};
} // namespace

TEST_F (PanelView, FrameGeometryFollowsTheContentsSize)
{
    struct Case { int contentW, contentH, frameW, frameH; };
    // An empty content gives the default 500 x 300 frame. An 850 x 200 content gives 860 x 245,
    // that is 10 px wider and 45 px taller. A content without width falls back to the default even
    // with a height.
    for (auto c : { Case { 0, 0, 500, 300 }, Case { 850, 200, 860, 245 }, Case { 0, 90, 500, 300 } })
    {
        CPanelView frame (new OptionsContent ({}, c.contentW, c.contentH));
        EXPECT_EQ (juce::Rectangle<int> (0, 0, c.frameW, c.frameH), frame.getBounds()) << c.contentW;
        // The content sits 5 px in from the sides and 40 px down, under the header.
        EXPECT_EQ (juce::Rectangle<int> (5, 40, c.frameW - 10, c.frameH - 45), frame.getContent()->getBounds());
    }

    CPanelView narrow (new OptionsContent());
    narrow.setSize (300, 200);
    // The close button is 25 x 25 and sits 5 px from the top and right edges: 300 - 5 - 25 = 270.
    EXPECT_EQ (110, narrow.getOptionBox().getX());
    EXPECT_EQ (juce::Rectangle<int> (270, 5, 25, 25), ViewTestKit::findChild (narrow, "X")->getBounds());
}

TEST_F (PanelView, PaintsTheHeaderBandAndBody)
{
    CPanelView frame (new OptionsContent());
    auto image = ViewTestKit::paint (frame, 400, 200);
    // y 34 falls in the header band, above the content's top at 40. x 3 falls in the 5 px border
    // beside the content.
    EXPECT_EQ (getControlColour(), ViewTestKit::pixel (image, 200, 34));
    EXPECT_EQ (getPanelColour(), ViewTestKit::pixel (image, 3, 100));
}

TEST_F (PanelView, EachPanelKindComesBackAsItWasSaved)
{
    // Two known words, an unknown word with extra keys, a capitalised known word, and an object
    // without type whose bounds use commas. Each must be written back as the same text.
    const char* const saved[] = {
        R"({"type": "executers", "option": 4, "bounds": "20 18 860 245"})",
        R"({"type": "group", "option": 0, "bounds": "542 334 500 224"})",
        // No content answers to this word: the object survives whole.
        R"({"type": "notyetknown", "option": 2, "bounds": "20 333 500 226", "header": "1,2,3", "extra": {"a": [1, 2]}})",
        R"({"type": "Executers", "option": 1, "bounds": "1 2 300 150"})",
        R"({"option": 0, "bounds": "0,0,400,200", "future": true})",
    };
    for (auto* json : saved)
    {
        const auto panel = parse (json);
        CPanelView frame (panel);
        // Lets any asynchronous setup of the content run before the frame is saved.
        TestHelpers::deliverPendingMessages();
        EXPECT_EQ (text (panel), text (frame.toJSON())) << json;
    }
}

TEST_F (PanelView, ABankPanelRestoresItsBankAndLaysItOut)
{
    CPanelView frame (parse (R"({"type": "executers", "option": 4, "bounds": "0 0 860 245"})"));
    auto* bank = dynamic_cast<CExecutersView*> (frame.getContent());
    ASSERT_NE (nullptr, bank);
    EXPECT_EQ (String ("Executers"), bank->getName());
    EXPECT_TRUE (frame.getOptionBox().isVisible());
    EXPECT_EQ (20, frame.getOptionBox().getNumItems());
    EXPECT_EQ (String ("Bank 20"), frame.getOptionBox().getItemText (19));

    // The saved option reaches the bank asynchronously, so the test pumps until option 4 has
    // arrived.
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return bank->getOption() == 4; }));
    ASSERT_EQ (10, bank->getExecuterViews().size());
    // Option 4 is bank 5, so the ids run from 5 << 16 | 1 = 327681 to 5 << 16 | 10 = 327690.
    EXPECT_EQ (5 << 16 | 1, bank->getExecuterViews()[0]->getExecuterID());
    EXPECT_EQ (5 << 16 | 10, bank->getExecuterViews()[9]->getExecuterID());

    // Laid out in the panel less 10 px all round, the ten views spread over its width.
    const auto first = bank->getExecuterViews()[0]->getBounds();
    const auto last = bank->getExecuterViews()[9]->getBounds();
    // The 860 x 245 frame gives an 850 x 200 content. Less 10 px at the top and bottom, that
    // leaves the views 180 px tall.
    EXPECT_EQ (juce::Rectangle<int> (10, 10, 70, 180), first);
    EXPECT_EQ (bank->getWidth() - 10, last.getRight());
    // Only checks that a laid-out bank paints.
    ViewTestKit::paint (frame);
}

TEST_F (PanelView, UnknownWordsGiveAnEmptyPanelWithoutOptions)
{
    CPanelView frame (parse (R"({"type": "nothing-known", "option": 3, "bounds": ""})"));
    EXPECT_EQ (String(), frame.getContent()->getName());
    EXPECT_FALSE (frame.getOptionBox().isVisible());
    // An empty bounds string gives the default frame size.
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 500, 300), frame.getBounds());

    // Moved by the operator, it is saved where it now lies, with everything else it held.
    frame.setBounds (40, 50, 320, 160);
    auto saved = juce::var (frame.toJSON());
    EXPECT_EQ (String ("nothing-known"), saved["type"].toString());
    EXPECT_EQ (3, (int) saved["option"]);
    // Bounds are written as x, y, width and height separated by spaces.
    EXPECT_EQ (String ("40 50 320 160"), saved["bounds"].toString());

    // The same content added from the menu has no option box either: it shows as it will after a reopen.
    CPanelView added (new CPanelContentView());
    EXPECT_FALSE (added.getOptionBox().isVisible());
}

TEST_F (PanelView, TheOptionBoxShowsWhileTheContentHasOptionsHoweverTheFrameWasMade)
{
    // A panel whose list fills and empties later, added from the menu or opened from the file (a layout
    // panel, before the first layout), and one with a list from the start.
    const auto setOwnOptions = [] (juce::StringArray options)
    {
        // Casts the content to OptionsContent, so it suits only cases whose frame was made with
        // one.
        return [options] (CPanelView& frame) { dynamic_cast<OptionsContent&> (*frame.getContent()).options = options; };
    };
    struct Case
    {
        const char* made;
        std::function<CPanelView*()> make;
        bool optionsAtFirst;
        std::function<void (CPanelView&)> fill, empty;
        int filled;
    };
    // The layout panel's list comes from the engine's layouts. Adding layout 7 gives it one item
    // and removing it empties the list.
    const Case cases[] {
        { "from the menu, options later", [] { return new CPanelView (new OptionsContent()); }, false,
          setOwnOptions ({ "one", "two" }), setOwnOptions ({}), 2 },
        { "from the file, options later", [] { return new CPanelView (parse (R"({"type": "layout", "bounds": "0 0 500 300"})")); },
          false, [this] (CPanelView&) { engine->addLayout (new CLayout (7)); }, [this] (CPanelView&) { engine->removeLayout (7); }, 1 },
        { "from the menu, options at once", [] { return new CPanelView (new OptionsContent ({ "a" })); }, true,
          setOwnOptions ({ "a", "b", "c" }), setOwnOptions ({}), 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.made);
        std::unique_ptr<CPanelView> frame (c.make());
        EXPECT_EQ (frame->getOptionBox().isVisible(), c.optionsAtFirst);

        c.fill (*frame);
        // Each change of the list is followed by optionsChanged, and the visibility checks that
        // follow depend on that call.
        frame->optionsChanged();
        EXPECT_TRUE (frame->getOptionBox().isVisible());
        EXPECT_EQ (c.filled, frame->getOptionBox().getNumItems());

        c.empty (*frame);
        frame->optionsChanged();
        EXPECT_FALSE (frame->getOptionBox().isVisible());
        // The frame is deleted and its queued messages delivered before the next case starts.
        frame.reset();
        TestHelpers::deliverPendingMessages();
    }
}

TEST_F (PanelView, OptionBoxAndContentStayInStep)
{
    auto* content = new OptionsContent ({ "a", "b", "c", "d", "e", "f" });
    CPanelView frame (content);
    // With asynchronous notification the content's option changes only once messages are pumped.
    frame.getOptionBox().setSelectedItemIndex (4, juce::sendNotificationAsync);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return content->getOption() == 4; }));
    // One pick gives one refresh.
    EXPECT_EQ (1, content->refreshes);

    // The fifth item is gone from a list of three: nothing is selected.
    content->options = { "x", "y", "z" };
    frame.optionsChanged();
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return content->getOption() == -1; }));

    // Nothing selected and a list of one: that one is taken.
    content->options = { "only" };
    frame.optionsChanged();
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return content->getOption() == 0; }));

    // Index 5 does not exist in a list of one item, so the content keeps option 0.
    frame.selectOption (5);
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (0, content->getOption());
}

TEST_F (PanelView, OnlyTheOperatorsDragMarksTheProject)
{
    juce::Component surface;
    surface.setSize (1000, 800);
    CPanelView frame (new OptionsContent());
    surface.addAndMakeVisible (frame);

    // Moves and resizes made in code must leave the project unchanged.
    engine->setChanged (false);
    frame.setTopLeftPosition (30, 40);
    frame.setSize (420, 310);
    EXPECT_FALSE (engine->isChanged());

    // A press without a move is no edit either.
    frame.mouseDown (ViewTestKit::mouseEvent (frame, { 100.0f, 15.0f }));
    frame.mouseDrag (ViewTestKit::mouseEvent (frame, { 100.0f, 15.0f }));
    EXPECT_FALSE (engine->isChanged());
    // A left-button drag from (100, 15) to (150, 45) moves the frame by (50, 30), from (30, 40) to
    // (80, 70).
    frame.mouseDrag (ViewTestKit::mouseEvent (frame, { 150.0f, 45.0f }, juce::ModifierKeys::leftButtonModifier, 1,
                                              { 100.0f, 15.0f }, true));
    EXPECT_EQ (juce::Point<int> (80, 70), frame.getPosition());
    EXPECT_TRUE (engine->isChanged());
}

TEST_F (PanelView, LoadedFramesStayWithinReach)
{
    struct Case { const char* bounds; juce::Rectangle<int> expected; };
    // In an 800 x 600 workspace a far-off frame is pulled back so that 250 px of its width and 35
    // px of its height stay inside. x -1000 becomes 250 - 500 = -250, and 5000, 5000 becomes 550,
    // 565. A negative y is clamped to 0, and a size below 300 x 150 is raised to it with the
    // position kept.
    const Case cases[] = {
        { "-200 10 500 300", { -200, 10, 500, 300 } },  // partly outside: still grabbable, left alone
        { "-1000 10 500 300", { 250 - 500, 10, 500, 300 } },
        { "5000 5000 500 300", { 800 - 250, 600 - 35, 500, 300 } },
        { "10 -50 400 200", { 10, 0, 400, 200 } },
        { "0 0 0 0", { 0, 0, 300, 150 } },
        { "100 100 20 10", { 100, 100, 300, 150 } },
    };
    for (auto& c : cases)
    {
        // Type "x" is unknown, so only the bounds decide where the panel goes.
        auto workspace = parse (String (R"({"name": "w", "panel": [{"type": "x", "bounds": ")") + c.bounds + "\"}]}");
        CWorkSpaceView view (workspace);
        // The expected bounds are read after this resize, so the reach rule is measured against
        // the 800 x 600 area.
        view.setSize (800, 600);
        ASSERT_EQ (1, view.getPanels().size());
        EXPECT_EQ (c.expected, view.getPanels()[0]->getBounds()) << c.bounds;
    }
}

TEST_F (PanelView, ReachRuleKeepsTheHeaderGrabbable)
{
    const juce::Rectangle<int> area (0, 0, 800, 600);
    // -900 becomes 250 - 500 = -250, so 250 px stay in view, and -300 is clamped to 0.
    EXPECT_EQ (juce::Rectangle<int> (-250, 0, 500, 300), CPanelView::keepReachable ({ -900, -300, 500, 300 }, area));
    // x 900 becomes 800 - 250 = 550 and y 900 becomes 600 - 35 = 565.
    EXPECT_EQ (juce::Rectangle<int> (550, 565, 500, 300), CPanelView::keepReachable ({ 900, 900, 500, 300 }, area));
    EXPECT_EQ (juce::Rectangle<int> (200, 100, 500, 300), CPanelView::keepReachable ({ 200, 100, 500, 300 }, area));
}

// A panel and a workspace say they are opaque: they must cover every pixel of their bounds, with or without
// content, or what lay beneath would show through.
TEST_F (PanelView, PanelsAndWorkspacesPaintTheirWholeBounds)
{
    // A frame may be built without content.
    CPanelView empty (nullptr);
    CPanelView bank (new CExecutersView());
    CWorkSpaceView workspace (parse (R"({"name": "Show", "panel": [{"type": "executers", "option": 0, "bounds": "20 18 300 200"}]})"));
    struct Case
    {
        juce::Component* view;
        int width, height;
    };
    for (auto c : { Case { &empty, 300, 200 }, Case { &bank, 860, 245 }, Case { &workspace, 900, 600 } })
    {
        ASSERT_TRUE (c.view->isOpaque());
        const auto image = ViewTestKit::paint (*c.view, c.width, c.height);
        int seeThrough = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                seeThrough += image.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;
        EXPECT_EQ (0, seeThrough) << c.view->getName();
    }
}
