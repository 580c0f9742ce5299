/*
 * Tests for the settings view and its General page, run on the real engine singleton and real
 * components. The view shows a row list and one page; choosing a row swaps in a newly built page
 * and applies any text still being typed into the old page. The SettingsView fixture stops the
 * engine timer first and deletes the engine afterwards. GeneralSettingsTest builds on the playback
 * rig and, after each test, restores the audio gain and the per-user autoSave value the pages
 * write.
 */
#include "CACNSettings.h"
#include "CArtnetSettings.h"
#include "CAudioEngine.h"
#include "CCloudRequest.h"
#include "CArtNetInterface.h"
#include "CGeneralSettings.h"
#include "CMobileSettings.h"
#include "CSerialSettings.h"
#include "CSettings.h"
#include "CSettingsView.h"
#include "CControllerSettings.h"
#include "CFixtureSettings.h"
#include "CProfileSettings.h"
#include "PlaybackRig.h"
#include "SoundTrackFiles.h"
#include "ThemeColours.h"
#include "ViewTestKit.h"

#include <gtest/gtest.h>

using juce::String;

namespace
{
// Keeps what is written to the log while it is installed.
class LogRecorder : public juce::Logger
{
public:
    // Installs itself as JUCE's current logger on construction and clears that logger on
    // destruction, so only one recorder should be alive at a time.
    LogRecorder() { juce::Logger::setCurrentLogger (this); }
    ~LogRecorder() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const String& message) override { lines.add (message); }
    juce::StringArray lines;
};

class SettingsView : public ::testing::Test
{
protected:
    // Stops the engine's timer so nothing it drives runs between the steps of a test; TearDown
    // deletes the singleton so the next test gets a new engine.
    void SetUp() override { CEngine::getInstance()->stopTimer(); }
    void TearDown() override { CEngine::deleteInstance(); }
};

template <typename T>
bool pageIs (CSettingsView& view)
{
    // True when the current page is a T or derives from one; also false when the view has no page.
    return dynamic_cast<T*> (view.getPage()) != nullptr;
}
} // namespace

TEST_F (SettingsView, ShowsEightRowsAndBuildsEachPageAnewOnSelection)
{
    CSettingsView view;
    // With 900 by 500 bounds the layout below is a 10 pixel margin, a 200 wide list ending at x
    // 210, a 20 pixel gap, and a page from x 230 to 890 (660 wide); both are 500 - 2 * 10 = 480
    // high.
    view.setBounds (0, 0, 900, 500);

    juce::StringArray rows;
    for (int row = 0; row < view.getNumRows(); ++row)
        rows.add (CSettingsView::getRowName (row));
    // This order fixes the row numbers used in the tests below: 4 Mobile, 6 Artnet, 7 Serial.
    EXPECT_EQ (juce::StringArray ({ "General", "Fixtures", "Profiles", "Controllers", "Mobile", "sACN", "Artnet", "Serial" }), rows);

    EXPECT_EQ (0, view.getList().getSelectedRow());
    ASSERT_TRUE (pageIs<CGeneralSettings> (view));
    EXPECT_EQ (juce::Rectangle<int> (230, 10, 660, 480), view.getPage()->getBounds());
    EXPECT_EQ (juce::Rectangle<int> (10, 10, 200, 480), view.getList().getBounds());

    auto* first = view.getPage();
    // The name marks this page object, so the test can tell whether returning to row 0 reuses it.
    first->setName ("first General page");

    struct Case { int row; std::function<bool (CSettingsView&)> built; };
    const Case cases[] = {
        { 4, pageIs<CMobileSettings> }, { 5, pageIs<CACNSettings> }, { 6, pageIs<CArtnetSettings> },
        { 7, pageIs<CSerialSettings> }, { 0, pageIs<CGeneralSettings> },
    };
    // The cases end on row 0, so the check after the loop compares the General page now shown with
    // the renamed first one.
    for (const auto& c : cases)
    {
        view.getList().selectRow (c.row);
        EXPECT_TRUE (c.built (view)) << c.row;
        // One child is the list and the others are pages, so exactly one page must remain after
        // each switch.
        EXPECT_EQ (1, view.getChildren().size() - 1) << "one page at a time";
        EXPECT_TRUE (view.getPage()->isVisible());
    }
    EXPECT_NE (String ("first General page"), view.getPage()->getName()) << "built anew";

    // Selecting the row that is selected already changes nothing.
    auto* current = view.getPage();
    view.getList().selectRow (0);
    EXPECT_EQ (current, view.getPage());
    // Deselecting every row must leave the current page in place rather than removing it.
    view.getList().deselectAllRows();
    EXPECT_EQ (current, view.getPage());
}

TEST_F (SettingsView, TextTypedIntoAPageIsTakenWhenAnotherPageIsChosen)
{
    // Typed without Return: the page is replaced before its field would hear that the list took the focus.
    auto* artNet = CEngine::getInstance()->getArtNetInterface();
    // Clearing the address first ensures the typed text differs from the stored value before the
    // switch.
    artNet->setAddress ({});
    struct Case
    {
        const char* name;
        int row;
        std::function<juce::TextEditor& (juce::Component&)> field;
        std::function<String()> used;
        String typed;
    };
    const Case cases[] = {
        { "Art-Net address", 6, [] (juce::Component& p) -> juce::TextEditor& { return dynamic_cast<CArtnetSettings&> (p).getAddressEditor(); },
          [artNet] { return artNet->getAddress(); }, "10.47.0.25" },
        { "cloud service", 4, [] (juce::Component& p) -> juce::TextEditor& { return dynamic_cast<CMobileSettings&> (p).getServiceEditor(); },
          [] { return CSettings::getInstance()->getValue (CCloudRequest::serviceSettingKey); }, "https://tavlo.invalid" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CSettingsView view;
        view.setBounds (0, 0, 900, 500);
        view.getList().selectRow (c.row);
        auto& field = c.field (*view.getPage());
        // Each character goes straight to the editor as a key press, and no Return is ever sent.
        for (auto character : c.typed)
            field.keyPressed (juce::KeyPress ((int) character, {}, character));
        EXPECT_NE (c.typed, c.used()) << "taken while typed";
        // Row 7 is neither case's page, so selecting it replaces the page that was typed into.
        view.getList().selectRow (7);
        EXPECT_EQ (c.typed, c.used());
    }
    // Clears both stored values so that later tests do not start with the text written here.
    CSettings::getInstance()->removeValue ("artnetOutput");
    CSettings::getInstance()->removeValue (CCloudRequest::serviceSettingKey);
}

TEST_F (SettingsView, APageLeftWithoutTypingKeepsWhatWasSetElsewhere)
{
    // The page shows the address it was built with; a script or a loaded show may set another meanwhile.
    auto* artNet = CEngine::getInstance()->getArtNetInterface();
    artNet->setAddress ("10.47.0.1");
    CSettingsView view;
    view.setBounds (0, 0, 900, 500);
    view.getList().selectRow (6);
    ASSERT_TRUE (pageIs<CArtnetSettings> (view));
    // The address is changed after the page was built, so the page still holds the older text.
    artNet->setAddress ("10.47.0.2");

    view.applyTypedEntries();
    EXPECT_EQ (String ("10.47.0.2"), artNet->getAddress()) << "a save put the page's old text back";
    view.getList().selectRow (7);
    EXPECT_EQ (String ("10.47.0.2"), artNet->getAddress()) << "leaving the page put its old text back";
    CSettings::getInstance()->removeValue ("artnetOutput");
}

TEST_F (SettingsView, FixtureProfileAndControllerRowsShowTheirPages)
{
    CSettingsView view;
    view.setBounds (0, 0, 900, 500);
    view.getList().selectRow (1);
    EXPECT_NE (nullptr, dynamic_cast<CFixtureSettings*> (view.getPage()));
    view.getList().selectRow (2);
    EXPECT_NE (nullptr, dynamic_cast<CProfileSettings*> (view.getPage()));
    view.getList().selectRow (3);
    EXPECT_NE (nullptr, dynamic_cast<CControllerSettings*> (view.getPage()));
}

TEST_F (SettingsView, AClickOnARowSelectsItAndTheSelectedRowIsPainted)
{
    CSettingsView view;
    view.setBounds (0, 0, 900, 500);
    view.setVisible (true);
    // The list's row component under the point where row 4 shows.
    const juce::Point<int> onRow4 { 50, 10 + 4 * 30 + 15 };
    auto* row = view.getComponentAt (onRow4);
    ASSERT_NE (nullptr, row);
    ASSERT_TRUE (view.getList().isParentOf (row));
    // The click is given in the row component's own coordinates, converted from the view's.
    ViewTestKit::click (*row, row->getLocalPoint (&view, onRow4).toFloat());
    EXPECT_EQ (4, view.getList().getSelectedRow());
    EXPECT_TRUE (pageIs<CMobileSettings> (view));

    const auto image = ViewTestKit::paint (view, 900, 500);
    // Row 4 lies at y 10 + 4 * 30 within the list; its right end carries no text.
    EXPECT_EQ (getSelectedRowColour(), ViewTestKit::pixel (image, 200, 10 + 4 * 30 + 15));
    EXPECT_NE (getSelectedRowColour(), ViewTestKit::pixel (image, 200, 10 + 0 * 30 + 15));
    // The view paints no background of its own between the list and the page.
    EXPECT_EQ (0, image.getPixelAt (220, 250).getAlpha());
}

namespace
{
class GeneralSettingsTest : public PlaybackTest
{
protected:
    void TearDown() override
    {
        // Gain and autoSave outlive a test in singletons and settings, so they are put back before
        // the rig tears down.
        CAudioEngine::getInstance()->setGain (0.0f);
        CSettings::getInstance()->removeValue ("autoSave");
        PlaybackTest::TearDown();
    }
};
} // namespace

TEST_F (GeneralSettingsTest, SlidersSetTheFadeTimesAndTheGainAndMarkTheProjectChanged)
{
    CGeneralSettings page;
    page.setBounds (0, 0, 600, 420);

    struct Case { juce::Slider& slider; double minimum, maximum, step, set; std::function<float()> read; };
    Case cases[] = {
        { page.getProgrammerFadeSlider(), 0.0, 10.0, 0.1, 2.5, [this] { return engine->getProgrammer().programmerTime; } },
        { page.getCueFadeSlider(), 0.0, 10.0, 0.1, 7.2, [this] { return engine->getProgrammer().cueTime; } },
        { page.getGainSlider(), -30.0, 6.0, 1.0, -12.0, [] { return CAudioEngine::getInstance()->getGain(); } },
    };
    for (auto& c : cases)
    {
        EXPECT_EQ (c.minimum, c.slider.getMinimum());
        EXPECT_EQ (c.maximum, c.slider.getMaximum());
        EXPECT_EQ (c.step, c.slider.getInterval());
        EXPECT_EQ (juce::Slider::LinearBar, c.slider.getSliderStyle());
        // Clearing the changed flag before each slider proves that this slider's change marked the
        // project.
        engine->setChanged (false);
        // Synchronous notification makes the slider's listener run before the value is read back.
        c.slider.setValue (c.set, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ ((float) c.set, c.read());
        EXPECT_TRUE (engine->isChanged());
    }
    EXPECT_TRUE (page.getGainSlider().getTextFromValue (-12.0).endsWith ("dB"));
}

TEST_F (GeneralSettingsTest, AutoSaveIsAPerUserSettingThatLeavesTheProjectAlone)
{
    CGeneralSettings page;
    // The default relies on no stored autoSave value, which TearDown ensures by removing it.
    EXPECT_TRUE (page.getAutoSaveToggle().getToggleState()) << "on by default";

    engine->setChanged (false);
    page.getAutoSaveToggle().setToggleState (false, juce::sendNotificationSync);
    // A default of true is passed, so a false result can only come from a stored false.
    EXPECT_FALSE (CSettings::getInstance()->getBoolValue ("autoSave", true));
    EXPECT_FALSE (engine->isChanged());

    // A new page (the next settings view) shows it again.
    CGeneralSettings next;
    EXPECT_FALSE (next.getAutoSaveToggle().getToggleState());
}

TEST_F (GeneralSettingsTest, ShowsTheLoadedProjectsValuesAfterALoad)
{
    CGeneralSettings page;
    engine->getProgrammer().programmerTime = 3.0f;
    engine->getProgrammer().cueTime = 4.5f;
    CAudioEngine::getInstance()->setGain (-6.0f);
    engine->sendChangeMessage ("projectLoaded");
    // Change messages arrive asynchronously, so they are delivered before the sliders are read.
    TestHelpers::deliverPendingMessages();

    EXPECT_DOUBLE_EQ (3.0, page.getProgrammerFadeSlider().getValue());
    EXPECT_DOUBLE_EQ (4.5, page.getCueFadeSlider().getValue());
    EXPECT_DOUBLE_EQ (-6.0, page.getGainSlider().getValue());
}

TEST_F (GeneralSettingsTest, PanicStopsAllPlaybackAndClearsTheProgrammerOnTheWire)
{
    const char* const twoCues = R"({"autoStart": false, "autoOff": false, "offTime": 0, "priority": 50, "htp": true,
        "dimmer": 1, "cues": {"65536": {"data": {"1": {"dimmer.dimmer": {"endValue": 0.4}}}},
                              "131072": {"data": {"2": {"dimmer.dimmer": {"endValue": 0.8}}}}}})";
    // List 1 drives fixture 1's dimmer to 0.4 and fixture 2's to 0.8; without autoStart only the
    // first cue runs after Go.
    auto* onPage = addList (1, twoCues);
    auto* onMain = addList (2, R"({"cues": {"65536": {"data": {"3": {"focus.zoom": {"endValue": 0.2}}}}}})");
    // Executer (3, 7) runs list 1 while the main executer runs list 2; panic must treat the two
    // differently.
    engine->getExecuter (3, 7)->setCueList (1);
    engine->getExecuter (3, 7)->pressButton (CExecuter::buttonGo, false);
    engine->getMainExecuter()->setCueList (2);
    engine->getMainExecuter()->pressButton (CExecuter::buttonGo, false);
    program (3, "color.red", 1.0f);
    engine->getProgrammer().select (2, false);

    SoundTrackFolder folder;
    auto* sequence = new CSequence (1, "Show");
    engine->addSequence (sequence);
    sequence->setAudioFile (folder.write ("track.wav", 5.0).getFullPathName());
    // The player is prepared with a sample rate and block size so that the sequence can play its
    // track.
    sequence->getSourcePlayer().prepareToPlay (44100.0, 512);
    sequence->play();

    renderAndDeliver (100);
    // 0.4 * 255 = 102 on fixture 1's dimmer; 0.2 * 255 = 51 on fixture 3's zoom; the programmed
    // red of 1.0 gives 255.
    ASSERT_EQ (102, dmx (1, dimmerChannel));
    ASSERT_EQ (51, dmx (3, zoomChannel));
    ASSERT_EQ (255, dmx (3, redChannel));
    ASSERT_TRUE (onPage->isRunning());
    ASSERT_TRUE (sequence->isPlaying());

    CGeneralSettings page;
    page.setBounds (0, 0, 600, 420);
    ViewTestKit::click (page.getPanicButton(), { 10.0f, 10.0f });

    renderAndDeliver (200);
    EXPECT_FALSE (sequence->isPlaying());
    EXPECT_FALSE (onPage->isRunning());
    EXPECT_TRUE (onMain->isRunning()) << "the main executer is left alone";
    // Every channel from dimmer to zoom on all three fixtures must read 0, even though the main
    // executer keeps running.
    for (int fixture = 1; fixture <= 3; ++fixture)
        for (int channel = dimmerChannel; channel <= zoomChannel; ++channel)
            EXPECT_EQ (0, dmx (fixture, channel)) << fixture << "." << channel;
    for (auto& fixture : engine->getFixtures())
        for (auto& value : fixture->getParameterValues())
            EXPECT_EQ (nullptr, value->getTopChange().get());
    // One stage of the programmer cleared: the selection.
    EXPECT_TRUE (engine->getProgrammer().getSelectedFixtureIDs().isEmpty());
}

TEST_F (GeneralSettingsTest, PanicOnAnEmptyShowDoesNothing)
{
    // Removing fixtures 1 to 3 leaves the show empty; panic then must not mark the project
    // changed.
    for (int id = 1; id <= 3; ++id)
        engine->removeFixture (id);
    engine->setChanged (false);
    CGeneralSettings::panic();
    renderAndDeliver (100);
    EXPECT_FALSE (engine->isChanged());
}
