// The console's look on painted pixels: button states, toggles, scrollbars, menus, sliders, tabs, the gold
// button and the fonts that every text is drawn with.
#include "CFancyButton.h"
#include "CLookAndFeel.h"
#include "CTextEditor.h"
#include "ThemeColours.h"
#include "ViewTestKit.h"

#include <gtest/gtest.h>

#include <functional>

using juce::Colour;

namespace
{
// Assumes the test environment installed a CLookAndFeel as the default. The jassert only checks
// this in debug builds, so with any other default the reference would be invalid.
CLookAndFeel& look()
{
    auto* lf = dynamic_cast<CLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel());
    jassert (lf != nullptr);
    return *lf;
}

// ARGB cleared to transparent: a pixel nothing painted reads as alpha 0, which the "no fill", "no
// track" and "nothing above" cases expect.
juce::Image blankImage (int w, int h)
{
    return juce::Image (juce::Image::ARGB, w, h, true);
}

// setState puts the button into the given state directly, so hover and press are painted without
// any mouse events.
juce::Image paintTextButton (juce::Button::ButtonState state, bool enabled = true)
{
    juce::TextButton button ("Record");
    button.setEnabled (enabled);
    button.setState (state);
    return ViewTestKit::paint (button, 100, 30);
}

// radioGroup 0 leaves a plain toggle; any other id makes it a radio button, which the cases expect
// drawn as a filled dot when on and an empty box when off.
juce::Image paintToggle (int height, bool on, int radioGroup = 0)
{
    juce::ToggleButton toggle ("Auto-save");
    toggle.setRadioGroupId (radioGroup);
    toggle.setToggleState (on, juce::dontSendNotification);
    return ViewTestKit::paint (toggle, 140, height);
}

// A vertical bar 4 wide and 100 high with its thumb from 20 to 60, so (2, 40) lies inside the
// thumb and (2, 10) above it. The expected alphas 153, 204 and 77 are 0.6, 0.8 and 0.3 of 255,
// rounded.
juce::Image paintScrollbarThumb (bool over, bool down)
{
    auto image = blankImage (10, 100);
    juce::Graphics g (image);
    juce::ScrollBar bar (true);
    look().drawScrollbar (g, bar, 0, 0, 4, 100, true, 20, 40, over, down);
    return image;
}

juce::Image paintFancy (juce::Button::ButtonState state)
{
    CFancyButton button ("Go");
    button.setState (state);
    return ViewTestKit::paint (button, 120, 30);
}

// Range 0 to 200 over 200 pixels, so position 100 fills up to x 100. The cases read x 50 inside
// the bar and x 150 beyond it.
juce::Image paintBarSlider (float position)
{
    juce::Slider slider (juce::Slider::LinearBar, juce::Slider::NoTextBox);
    slider.setBounds (0, 0, 200, 20);
    auto image = blankImage (200, 20);
    juce::Graphics g (image);
    look().drawLinearSlider (g, 0, 0, 200, 20, position, 0.0f, 200.0f, juce::Slider::LinearBar, slider);
    return image;
}

struct PixelCase
{
    const char* what;
    std::function<juce::Image()> paint;
    juce::Point<int> at;
    // The expected alpha is compared as well as red, green and blue.
    Colour expected; // compared with alpha
    // Allowed difference on each of the four channels.
    int tolerance = 2;
};

// Lets gtest print a failing parameter by its description instead of its raw bytes.
void PrintTo (const PixelCase& c, std::ostream* os) { *os << c.what; }

class LookAndFeelPixels : public ::testing::TestWithParam<PixelCase>
{
};

// The text colour darkened by 0.4, the outline expected for a button pressed under the mouse.
const Colour pressedHover = getTextColour().darker (0.4f);

// Ink rows: the number of rows of the area holding a pixel at least half opaque.
int inkHeight (const juce::Image& image, juce::Rectangle<int> area)
{
    // Each row stops at its first pixel of alpha 128 or more. top keeps the first inked row and
    // bottom the last, so inked rows 8 to 19 give 12, and an area with no ink gives 0.
    int top = -1, bottom = -1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() >= 128)
            {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

// The height of the ink of "H" in a plain font of that height, as the font itself outlines it.
float inkHeightOfH (float fontHeight)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (juce::Font (fontHeight), "H", 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    // Measured on the glyph outline rather than on pixels, so the painted height is compared
    // against it within 1.5 pixels to allow for rasterising.
    return outline.getBounds().getHeight();
}
} // namespace

TEST_P (LookAndFeelPixels, PaintsTheThemeColour)
{
    // Each channel is checked separately, so a failure names the channel that is off along with
    // the case text.
    const auto& c = GetParam();
    const auto image = c.paint();
    const auto p = image.getPixelAt (c.at.x, c.at.y);
    EXPECT_NEAR (c.expected.getRed(), p.getRed(), c.tolerance) << c.what;
    EXPECT_NEAR (c.expected.getGreen(), p.getGreen(), c.tolerance) << c.what;
    EXPECT_NEAR (c.expected.getBlue(), p.getBlue(), c.tolerance) << c.what;
    EXPECT_NEAR (c.expected.getAlpha(), p.getAlpha(), c.tolerance) << c.what;
}

// Tests are named by index; the case text reaches the output through PrintTo and the << messages.
// For the gold button, the cases at y 3 expect the gradient 3 / 30 of the way down the 30-pixel
// height.
INSTANTIATE_TEST_SUITE_P (
    Theme, LookAndFeelPixels,
    ::testing::Values (
        // Text buttons: an outline only, in the button state colour.
        PixelCase { "button at rest: outline", [] { return paintTextButton (juce::Button::buttonNormal); }, { 0, 15 }, getControlColour() },
        PixelCase { "button at rest: inner edge of the 2-pixel outline", [] { return paintTextButton (juce::Button::buttonNormal); }, { 1, 15 }, getControlColour() },
        PixelCase { "button at rest: no fill", [] { return paintTextButton (juce::Button::buttonNormal); }, { 5, 3 }, Colour (0x00000000) },
        PixelCase { "button hovered", [] { return paintTextButton (juce::Button::buttonOver); }, { 99, 15 }, getTextColour() },
        PixelCase { "button pressed under the mouse", [] { return paintTextButton (juce::Button::buttonDown); }, { 50, 0 }, pressedHover },
        PixelCase { "disabled button whatever the mouse does", [] { return paintTextButton (juce::Button::buttonOver, false); }, { 0, 15 }, getGreyColour() },
        // Toggles: a 20 x 20 box centred in the height.
        PixelCase { "toggle 40 high: box top at y 10", [] { return paintToggle (40, false); }, { 10, 10 }, getControlColour() },
        PixelCase { "toggle 40 high: nothing above the box", [] { return paintToggle (40, false); }, { 10, 9 }, Colour (0x00000000) },
        PixelCase { "toggle 40 high: box bottom at y 29", [] { return paintToggle (40, false); }, { 10, 29 }, getControlColour() },
        PixelCase { "toggle box left edge", [] { return paintToggle (30, false); }, { 0, 15 }, getControlColour() },
        PixelCase { "radio toggle on: a filled dot", [] { return paintToggle (30, true, 7); }, { 10, 15 }, getControlColour() },
        PixelCase { "radio toggle off: an empty box", [] { return paintToggle (30, false, 7); }, { 10, 15 }, Colour (0x00000000) },
        // Scrollbars: only a white thumb whose opacity follows the mouse.
        PixelCase { "scrollbar hovered and pressed: thumb at 0.6", [] { return paintScrollbarThumb (true, true); }, { 2, 40 }, juce::Colours::white.withAlpha ((juce::uint8) 153) },
        PixelCase { "scrollbar pressed: thumb at 0.8", [] { return paintScrollbarThumb (false, true); }, { 2, 40 }, juce::Colours::white.withAlpha ((juce::uint8) 204) },
        PixelCase { "scrollbar at rest: thumb at 0.3", [] { return paintScrollbarThumb (false, false); }, { 2, 40 }, juce::Colours::white.withAlpha ((juce::uint8) 77) },
        PixelCase { "scrollbar: no track", [] { return paintScrollbarThumb (true, false); }, { 2, 10 }, Colour (0x00000000) },
        // Popup menus are snow white whatever their colour id holds.
        PixelCase { "popup menu background", []
                    {
                        auto image = blankImage (50, 50);
                        juce::Graphics g (image);
                        look().drawPopupMenuBackground (g, 50, 50);
                        return image;
                    }, { 25, 25 }, Colour (255, 250, 250) },
        // Bar sliders: a blue bar up to the position over a dark gradient.
        PixelCase { "bar slider: bar top", [] { return paintBarSlider (100.0f); }, { 50, 0 }, Colour (0, 150, 216) },
        PixelCase { "bar slider: background beyond the position", [] { return paintBarSlider (100.0f); }, { 150, 0 }, Colour (26, 35, 41) },
        // The gold button: light top edge, body gradient, dark gold base line.
        PixelCase { "gold button: light top edge", [] { return paintFancy (juce::Button::buttonNormal); }, { 60, 0 }, Colour (240, 218, 162) },
        PixelCase { "gold button: dark gold above the base", [] { return paintFancy (juce::Button::buttonNormal); }, { 60, 28 }, Colour (167, 135, 51) },
        PixelCase { "gold button pressed: body gradient at the top", [] { return paintFancy (juce::Button::buttonDown); }, { 60, 3 }, Colour (199, 160, 61).interpolatedWith (Colour (237, 191, 72), 3.0f / 30.0f) },
        PixelCase { "gold button at rest: body gradient at the top", [] { return paintFancy (juce::Button::buttonNormal); }, { 60, 3 }, Colour (225, 182, 69).interpolatedWith (Colour (238, 192, 73), 3.0f / 30.0f) },
        PixelCase { "gold button pressed: darkened outline", [] { return paintFancy (juce::Button::buttonDown); }, { 0, 15 },
                    Colour (199, 160, 61).interpolatedWith (Colour (237, 191, 72), 0.5f).interpolatedWith (juce::Colours::black, 0.07f), 3 }),
    [] (const ::testing::TestParamInfo<PixelCase>& info) { return std::to_string (info.index); });

TEST (LookAndFeelText, TextsPaintGlyphsInTheApplicationFont)
{
    // The application font keeps its name where the machine lacks it, and is drawn in the fallback face.
    EXPECT_EQ (juce::String ("Arial Unicode MS"), CLookAndFeel::getAppFont (17, false).getTypefaceName());
    // A width above 10 shows that "Go" is really measured with glyphs from whatever face stands
    // in.
    EXPECT_GT (CLookAndFeel::getAppFont (17, false).getStringWidthFloat ("Go"), 10.0f);

    juce::Label label ("name", "Front wash");
    const auto image = ViewTestKit::paint (label, 160, 30);
    // More than 40 pixels within 10 of the text colour shows the label's text was actually drawn.
    EXPECT_GT (ViewTestKit::countPixels (image, image.getBounds(), getTextColour(), 10), 40);
}

TEST (LookAndFeelText, AnInstalledTypefaceIsDrawnInItsOwnFace)
{
    const auto installed = juce::Font::findAllTypefaceNames();
    // Needs at least one installed face; with none, the test stops here.
    ASSERT_FALSE (installed.isEmpty());
    const juce::Font font (installed[0], 14.0f, juce::Font::plain);
    EXPECT_EQ (installed[0], look().getTypefaceForFont (font)->getName());
    // A face the machine lacks is drawn in one it has.
    EXPECT_TRUE (installed.contains (look().getTypefaceForFont (juce::Font ("No Such Face", 14.0f, 0))->getName()));
}

TEST (LookAndFeelText, FontSizesFollowTheirControls)
{
    // A toggle's text is 16 high in a 40-pixel toggle and 0.75 x the height in a 12-pixel one.
    for (auto [height, fontHeight] : { std::pair<int, float> { 40, 16.0f }, { 12, 9.0f } })
    {
        juce::ToggleButton toggle ("H");
        const auto image = ViewTestKit::paint (toggle, 80, height);
        // The measured area starts at x 25, right of the 20-pixel box drawn at the left edge, so
        // only the text's ink is counted.
        EXPECT_NEAR (inkHeightOfH (fontHeight), (float) inkHeight (image, { 25, 0, 50, height }), 1.5f) << height;
    }

    // A label is drawn in the 17-pixel application font, whatever font it was given.
    juce::Label label ("name", "H");
    label.setFont (juce::Font (30.0f, juce::Font::bold));
    const auto image = ViewTestKit::paint (label, 80, 40);
    EXPECT_NEAR (inkHeightOfH (17.0f), (float) inkHeight (image, image.getBounds()), 1.5f);
    // Without this gap, a label drawn in its own 30-pixel font could pass the 17-pixel check
    // above.
    EXPECT_GT (inkHeightOfH (30.0f) - inkHeightOfH (17.0f), 5.0f);
}

TEST (LookAndFeelText, AGoldButtonPressedUnderTheMouseHasGreyText)
{
    const auto pressed = paintFancy (juce::Button::buttonDown);
    const auto hovered = paintFancy (juce::Button::buttonOver);
    const auto resting = paintFancy (juce::Button::buttonNormal);
    // grey is the text colour expected when pressed or hovered; dark is the text colour expected
    // at rest.
    const Colour grey (115, 115, 115), dark (27, 36, 43);
    EXPECT_GT (ViewTestKit::countPixels (pressed, pressed.getBounds(), grey, 6), 5);
    EXPECT_GT (ViewTestKit::countPixels (hovered, hovered.getBounds(), grey, 6), 5);
    EXPECT_EQ (0, ViewTestKit::countPixels (resting, resting.getBounds(), grey, 6));
    EXPECT_GT (ViewTestKit::countPixels (resting, resting.getBounds(), dark, 6), 5);
}

TEST (LookAndFeelSlider, ABarAtItsStartShowsOnlyTheEdge)
{
    const auto image = paintBarSlider (0.0f);
    const auto background = Colour (27, 36, 43);
    // Column 0 differs from column 1, which shows an edge is drawn even at position 0.
    EXPECT_FALSE (ViewTestKit::pixel (image, 0, 10) == ViewTestKit::pixel (image, 1, 10));
    // From the second column on, nothing but the dark background: no blue bar.
    EXPECT_EQ (0, ViewTestKit::countPixels (image, { 1, 0, 199, 20 }, Colour (0, 150, 216), 20));
    // 199 columns of 20 rows, 3980 pixels, must all be background within 2.
    EXPECT_EQ (199 * 20, ViewTestKit::countPixels (image, { 1, 0, 199, 20 }, background, 2));
}

TEST (LookAndFeelTabs, ATabNamedRedThatIsDisabledDrawsItsTextInAlertRedAtAThird)
{
    const Colour tabColour (60, 61, 64);
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    bar.addTab ("red", tabColour, -1);
    bar.addTab ("Show", tabColour, -1);
    bar.setCurrentTabIndex (0);
    bar.getTabButton (0)->setEnabled (false);
    // The bar is painted before the tab bounds are read, so the bounds below are the ones the
    // painting used.
    const auto image = ViewTestKit::paint (bar, 300, 35);

    const auto tab = bar.getTabButton (0)->getBounds();
    // faintRed is the alert colour blended 30% over the tab colour, the disabled "red" text. white
    // is the same blend of white, which must not appear.
    const auto faintRed = tabColour.interpolatedWith (getAlertColour(), 0.3f);
    const auto white = tabColour.interpolatedWith (juce::Colours::white, 0.3f);
    EXPECT_GT (ViewTestKit::countPixels (image, tab, faintRed, 4), 3);
    EXPECT_EQ (0, ViewTestKit::countPixels (image, tab, white, 4));
    // The slant: the top-right corner of the tab stays empty, the bottom-right is filled.
    const auto active = bar.getTabButton (0)->getActiveArea() + tab.getPosition();
    // An alpha of 0 just inside the top-right corner shows the slant leaves it unpainted.
    EXPECT_EQ (0, image.getPixelAt (active.getRight() - 2, active.getY() + 1).getAlpha());
    EXPECT_EQ (tabColour, ViewTestKit::pixel (image, active.getRight() - 2, active.getBottom() - 1));
    // The tab behind the front one is the control blue.
    const auto second = bar.getTabButton (1)->getBounds();
    // Read 3 pixels in from the second tab's left edge, at its vertical centre.
    EXPECT_EQ (getControlColour(), ViewTestKit::pixel (image, second.getX() + 3, second.getCentreY()));
}

TEST (LookAndFeelWidgets, TheTextEditorUsesTheLargerFont)
{
    CTextEditor editor;
    // CTextEditor starts at height 18 in the default sans-serif face, without any setFont call
    // from the test.
    EXPECT_EQ (18.0f, editor.getFont().getHeight());
    EXPECT_EQ (juce::Font::getDefaultSansSerifFontName(), editor.getFont().getTypefaceName());
    editor.setText ("Front wash");
    const auto image = ViewTestKit::paint (editor, 200, 30);
    // The pixel 2 rows down in the middle is expected in the grey colour, and over 40 pixels near
    // the text colour show the text itself was painted.
    EXPECT_EQ (getGreyColour(), ViewTestKit::pixel (image, 100, 2));
    EXPECT_GT (ViewTestKit::countPixels (image, image.getBounds(), getTextColour(), 10), 40);
}
