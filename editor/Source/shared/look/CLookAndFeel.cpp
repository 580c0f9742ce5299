/*
 * Gives the console's widgets one theme. The constructor fills the colour table and makes the app
 * font the default sans-serif face, and getTypefaceForFont maps each requested face onto an
 * installed one. The draw overrides paint buttons, toggles, scrollbars, bar sliders, slanted tabs
 * and property panels. Most of them share two helpers: getButtonStateColour turns the enabled,
 * hover and pressed state into one colour, and drawText wraps text by word inside a box. Slider
 * styles other than the bars keep the inherited drawing.
 */
#include "CLookAndFeel.h"

#include "ThemeColours.h"

CLookAndFeel::CLookAndFeel()
{
    setColour (juce::TabbedComponent::backgroundColourId, getPanelColour());
    setColour (juce::ResizableWindow::backgroundColourId, getBackgroundColour());
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (247, 247, 247));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xff000000));
    setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xff808080));
    setColour (juce::Slider::textBoxTextColourId, getTextColour());
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (27, 36, 43));
    setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0xffffffff));
    setColour (juce::PropertyComponent::labelTextColourId, getTextColour());
    setColour (juce::ListBox::backgroundColourId, getPanelColour());
    setColour (juce::ListBox::textColourId, getTextColour());
    setColour (juce::TableHeaderComponent::backgroundColourId, getGreyColour());
    setColour (juce::TableHeaderComponent::textColourId, getSecondaryTextColour());
    setColour (juce::AlertWindow::textColourId, getTextColour());
    setColour (juce::LassoComponent<int>::lassoFillColourId, getPanelColour().withAlpha (0.3f));
    setColour (juce::TextEditor::backgroundColourId, getGreyColour());
    setColour (juce::TextEditor::textColourId, getTextColour());
    setColour (juce::TextEditor::highlightColourId, getTextColour());
    setColour (juce::TextEditor::highlightedTextColourId, getBackgroundColour());
    setColour (juce::Label::textColourId, getTextColour());
    setColour (juce::ToggleButton::textColourId, getTextColour());
    setColour (juce::ToggleButton::tickColourId, getControlColour());
    setColour (juce::DrawableButton::textColourId, getTextColour());
    setColour (juce::DrawableButton::textColourOnId, getTextColour());
    setColour (juce::ComboBox::outlineColourId, getGreyColour());
    setColour (juce::ComboBox::arrowColourId, getGreyColour());
    setColour (juce::ComboBox::textColourId, getTextColour());

    // Fonts that ask for the default sans-serif face get the platform app face; getTypefaceForFont
    // repeats this mapping itself.
    setDefaultSansSerifTypefaceName (getAppFont (14, false).getTypefaceName());
}

// The face is chosen per platform at compile time and is not checked here; a face that is not
// installed is caught later in getTypefaceForFont.
juce::Font CLookAndFeel::getAppFont (int height, bool bold)
{
   #if JUCE_WINDOWS
    const juce::String typeface ("Microsoft YaHei");
   #else
    const juce::String typeface ("Arial Unicode MS");
   #endif
    return juce::Font (typeface, (float) height, bold ? juce::Font::bold : juce::Font::plain);
}

// Lays the text out with word wrapping to the area's width and height, then draws it there, placed
// by the justification.
void CLookAndFeel::drawText (juce::Graphics& g, const juce::String& text, juce::Colour colour, float fontHeight,
                             juce::Rectangle<float> area, juce::Justification justification)
{
    juce::AttributedString attributed;
    attributed.append (text, juce::Font (fontHeight), colour);
    attributed.setJustification (justification);
    attributed.setWordWrap (juce::AttributedString::byWord);

    juce::TextLayout layout;
    layout.createLayout (attributed, area.getWidth(), area.getHeight());
    layout.draw (g, area);
}

void CLookAndFeel::drawText (juce::Graphics& g, const juce::String& text, juce::Colour colour, const juce::Font& font,
                             int x, int y, int width, int height, juce::Justification justification)
{
    juce::AttributedString attributed;
    attributed.append (text, font, colour);
    attributed.setJustification (justification);
    attributed.setWordWrap (juce::AttributedString::byWord);

    juce::TextLayout layout;
    layout.createLayout (attributed, (float) width, (float) height);
    layout.draw (g, juce::Rectangle<int> (x, y, width, height).toFloat());
}

// ---------------------------------------------------------------------------------------------------------
// Fonts

bool CLookAndFeel::isTypefaceInstalled (const juce::String& typefaceName)
{
    // Scanning the font folders is slow; the installed fonts do not change while the console runs.
    static const juce::StringArray installed = juce::Font::findAllTypefaceNames();
    return installed.contains (typefaceName);
}

juce::Typeface::Ptr CLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    juce::Font resolved (font);
    auto name = font.getTypefaceName();
    // A font asking for the default sans-serif face is given the app face, matching the
    // constructor.
    if (name == juce::Font::getDefaultSansSerifFontName())
        name = getAppFont (14, false).getTypefaceName();

    // The framework's own placeholders for serif and monospaced faces resolve themselves.
    const bool placeholder = name == juce::Font::getDefaultSerifFontName()
                             || name == juce::Font::getDefaultMonospacedFontName();

    // Asking for a face that is not installed gives a typeface without glyphs: texts would stay empty.
    resolved.setTypefaceName (placeholder || isTypefaceInstalled (name) ? name : juce::Font::getDefaultSansSerifFontName());
    return juce::Font::getDefaultTypefaceForFont (resolved);
}

// ---------------------------------------------------------------------------------------------------------
// Buttons

juce::Colour CLookAndFeel::getButtonStateColour (const juce::Button& button, bool highlighted, bool down,
                                                 bool greyWhenDisabled)
{
    // Turns grey only when asked; toggles pass false, so a disabled toggle keeps its box colour.
    if (greyWhenDisabled && ! button.isEnabled())
        return getGreyColour();

    // Hover takes the text colour instead of the control colour, and a press darkens whichever was
    // chosen by 0.4.
    const auto colour = highlighted ? getTextColour() : getControlColour();
    return down ? colour.darker (0.4f) : colour;
}

// The colour argument is ignored: a text button gets only a 2-pixel outline in the state colour,
// with no fill.
void CLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    g.setColour (getButtonStateColour (button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown, true));
    g.drawRect (button.getLocalBounds(), 2);
}

void CLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                                   bool shouldDrawButtonAsDown)
{
    drawText (g, button.getButtonText(),
              getButtonStateColour (button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown, true), 16.0f,
              button.getLocalBounds().toFloat(), juce::Justification::centred);
}

void CLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                                     bool shouldDrawButtonAsDown)
{
    const int width = button.getWidth();
    const int height = button.getHeight();
    // The text is 0.75 of the button height, capped at 16; a 20-pixel toggle gets 15.
    const float fontHeight = juce::jmin (16.0f, (float) height * 0.75f);
    // Centres the 20-pixel box vertically; a toggle shorter than 20 pixels gives a negative top.
    const int boxTop = (height - 20) / 2;

    const auto stateColour = getButtonStateColour (button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown, false);
    g.setColour (stateColour);
    g.drawRect (0, boxTop, 20, 20, 2);

    if (button.getToggleState())
    {
        // Buttons in a radio group show a 10-pixel dot in the middle of the box instead of a tick.
        if (button.getRadioGroupId() > 0)
        {
            g.fillEllipse (5.0f, (float) boxTop + 5.0f, 10.0f, 10.0f);
        }
        else
        {
            juce::Path tick;
            tick.startNewSubPath (1.5f, 3.0f);
            tick.lineTo (3.0f, 6.0f);
            tick.lineTo (6.0f, 0.0f);
            // The tick is drawn in 9-unit space, scaled by 20/9 and shifted by 3 and boxTop + 2;
            // its end (6, 0) lands at about (16.3, boxTop + 2), inside the box.
            tick.applyTransform (juce::AffineTransform::scale (20.0f / 9.0f).translated (3.0f, (float) boxTop + 2.0f));
            g.strokePath (tick, juce::PathStrokeType (2.5f));
        }
    }

    // A disabled toggle shows its text at half opacity.
    const auto textColour = getTextColour().withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
    // The text starts 5 pixels to the right of the box and stops 2 pixels short of the right edge.
    drawText (g, button.getButtonText(), textColour, juce::Font (fontHeight), 25, 0, width - 27, height,
              juce::Justification::centredLeft);
}

void CLookAndFeel::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool,
                                       bool shouldDrawButtonAsDown)
{
    // The toggle state picks between the on and off background colours; the hover flag is not
    // used.
    g.fillAll (button.findColour (button.getToggleState() ? juce::DrawableButton::backgroundOnColourId
                                                          : juce::DrawableButton::backgroundColourId));

    g.setFont (20.0f);
    g.setColour (shouldDrawButtonAsDown ? juce::Colours::white : button.findColour (juce::DrawableButton::textColourOnId));
    // One line of text in a 20-pixel strip just above the bottom edge, inset 2 pixels on each
    // side, white while pressed.
    g.drawFittedText (button.getButtonText(), 2, button.getHeight() - 21, button.getWidth() - 4, 20,
                      juce::Justification::centred, 1);
}

// ---------------------------------------------------------------------------------------------------------
// Scrollbar, alert box, popup menu, label

void CLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                                  bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                                  bool isMouseDown)
{
    // Only the thumb is painted, so the bar is marked non-opaque and whatever lies behind its
    // track shows through.
    scrollbar.setOpaque (false);
    // Hover is tested first, so a thumb pressed under the pointer gets 0.6; 0.8 applies only when
    // it is pressed with the pointer elsewhere.
    const float alpha = isMouseOver ? 0.6f : (isMouseDown ? 0.8f : 0.3f);
    const auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                           : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height);
    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.fillRoundedRectangle (thumb.toFloat(), 2.0f);
}

// Paints only the panel colour and the message layout in its text area.
void CLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                                 juce::TextLayout& textLayout)
{
    g.fillAll (getPanelColour());
    textLayout.draw (g, textArea.toFloat());
}

void CLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    // Uses a fixed colour, not the PopupMenu background colour id set in the constructor.
    g.fillAll (juce::Colours::snow);
}

juce::Font CLookAndFeel::getLabelFont (juce::Label&)
{
    // Every label gets the 17-pixel app font, whatever font the label itself holds.
    return getAppFont (17, false);
}

// ---------------------------------------------------------------------------------------------------------
// Slider

void CLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle style,
                                     juce::Slider& slider)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (26, 35, 41), 0.0f, 0.0f,
                                             juce::Colour (28, 37, 44), 0.0f, (float) height, false));
    g.fillRect (slider.getLocalBounds());

    const bool horizontalBar = style == juce::Slider::LinearBar;
    // The two bar styles are drawn here; every other style gets the inherited track and thumb on
    // top of the gradient.
    if (! horizontalBar && style != juce::Slider::LinearBarVertical)
    {
        drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    // A horizontal bar fills from x to the value position, and a vertical one from the value
    // position down to the bottom; with x = 0 and sliderPos = 60 the bar is 60 pixels wide.
    const auto bar = horizontalBar
                         ? juce::Rectangle<float> ((float) x, (float) y, sliderPos - (float) x, (float) height)
                         : juce::Rectangle<float> ((float) x, sliderPos, (float) width, 1.0f + (float) height - sliderPos);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0, 150, 216), 0.0f, 0.0f,
                                             juce::Colour (0, 141, 203), 0.0f, (float) height, false));
    g.fillRect (bar);

    // A 1-pixel line marks the value in the thumb colour: half saturation when disabled, 80%
    // alpha, darkened by 0.2.
    g.setColour (slider.findColour (juce::Slider::thumbColourId)
                     .withMultipliedSaturation (slider.isEnabled() ? 1.0f : 0.5f)
                     .withMultipliedAlpha (0.8f)
                     .darker (0.2f));
    g.fillRect (horizontalBar ? juce::Rectangle<float> (sliderPos, (float) y, 1.0f, (float) height)
                              : juce::Rectangle<float> ((float) x, sliderPos, (float) width, 1.0f));
}

// ---------------------------------------------------------------------------------------------------------
// Tabs

int CLookAndFeel::getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth)
{
    // The extra 15 pixels make room for the 10-pixel slant that drawTabButton adds on the right.
    return juce::LookAndFeel_V4::getTabButtonBestWidth (button, tabDepth) + 15;
}

void CLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    // A slanted tab: a rectangle with a right triangle on its right-hand side, widening towards the content.
    const auto area = button.getActiveArea().toFloat();
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    const float right = area.getRight(), top = area.getY(), bottom = area.getBottom();

    juce::Path shape;
    shape.addRectangle (area.getX(), top, area.getWidth() - 10.0f, area.getHeight());
    // The rectangle stops 10 pixels short of the right edge and the triangle fills that strip;
    // with tabs at the top it covers the bottom-right corner, otherwise the top-right.
    if (orientation == juce::TabbedButtonBar::TabsAtTop)
        shape.addTriangle (right - 10.0f, top, right - 10.0f, bottom, right, bottom);
    else
        shape.addTriangle (right, top, right - 10.0f, top, right - 10.0f, bottom);

    g.setColour (button.isFrontTab() ? button.getTabBackgroundColour() : getControlColour());
    g.fillPath (shape);

    // Text alpha is 0.3 when disabled, 1 under the pointer or while pressed, and 0.8 otherwise.
    const float alpha = ! button.isEnabled() ? 0.3f : ((isMouseOver || isMouseDown) ? 1.0f : 0.8f);
    juce::Colour textColour;
    // A text colour specified on the button or in this look and feel wins, with the front-text
    // colour first for the front tab; with none, the text contrasts with the tab background.
    if (button.isFrontTab() && (button.isColourSpecified (juce::TabbedButtonBar::frontTextColourId)
                                || isColourSpecified (juce::TabbedButtonBar::frontTextColourId)))
        textColour = button.findColour (juce::TabbedButtonBar::frontTextColourId);
    else if (button.isColourSpecified (juce::TabbedButtonBar::tabTextColourId)
             || isColourSpecified (juce::TabbedButtonBar::tabTextColourId))
        textColour = button.findColour (juce::TabbedButtonBar::tabTextColourId);
    else
        textColour = button.getTabBackgroundColour().contrasting();

    // The main component names its control tabs so.
    if (button.getName() == "red")
        textColour = getAlertColour();
    textColour = textColour.withMultipliedAlpha (alpha);

    const auto textArea = button.getTextArea().toFloat();
    float length = textArea.getWidth();
    float depth = textArea.getHeight();
    // On a vertical bar the text runs along the tab, so the area's height becomes the line length
    // and its width the depth.
    if (button.getTabbedButtonBar().isVertical())
        std::swap (length, depth);
    depth += 2.0f;

    // The font is half the depth and underlined while the tab has keyboard focus; a 28-pixel area
    // gives depth 30 and a 15-pixel font.
    juce::Font font (depth * 0.5f);
    font.setUnderline (button.hasKeyboardFocus (false));

    juce::AffineTransform transform;
    switch (orientation)
    {
        case juce::TabbedButtonBar::TabsAtLeft:
            // Left tabs turn a quarter turn counter-clockwise from the bottom-left, so the text
            // reads upwards; right tabs turn clockwise from the top-right and read downwards.
            transform = transform.rotated (juce::MathConstants<float>::pi * -0.5f).translated (textArea.getX(), textArea.getBottom());
            break;
        case juce::TabbedButtonBar::TabsAtRight:
            transform = transform.rotated (juce::MathConstants<float>::pi * 0.5f).translated (textArea.getRight(), textArea.getY());
            break;
        case juce::TabbedButtonBar::TabsAtTop:
        case juce::TabbedButtonBar::TabsAtBottom:
        default:
            transform = transform.translated (textArea.getX(), textArea.getY());
            break;
    }

    // Restored on return, so the transform, colour and font do not carry over to later painting
    // with this Graphics.
    juce::Graphics::ScopedSaveState state (g);
    g.setColour (textColour);
    g.setFont (font);
    g.addTransform (transform);
    // The allowed lines grow with the depth: depth 30 allows 2, and anything under 24 allows 1.
    g.drawFittedText (button.getButtonText().trim(), 0, 0, (int) length, (int) depth, juce::Justification::centred,
                      juce::jmax (1, (int) depth / 12));
}

// ---------------------------------------------------------------------------------------------------------
// Property panels

void CLookAndFeel::drawPropertyPanelSectionHeader (juce::Graphics& g, const juce::String& name, bool isOpen, int width,
                                                   int height)
{
    // The control colour fill ends in a 1-pixel dark rule on the bottom row.
    g.fillAll (getControlColour());
    g.setColour (juce::Colour (40, 45, 54));
    g.fillRect (0, height - 1, width, 1);

    // The plus/minus box is 0.75 of the height and centred; for a 20-pixel header the box is 15,
    // the indent 2.5 and the text starts at x = 22.
    const float size = (float) height * 0.75f;
    const float indent = ((float) height - size) * 0.5f;
    drawTreeviewPlusMinusBox (g, { indent, indent, size, size }, juce::Colours::white, isOpen, false);

    const int x = (int) (2.0f * indent + size + 2.0f);
    drawText (g, name, getTextColour(), (float) height * 0.7f,
              juce::Rectangle<int> (x, 0, width - x - 4, height).toFloat(), juce::Justification::centredLeft);
}

void CLookAndFeel::drawPropertyComponentBackground (juce::Graphics& g, int width, int height, juce::PropertyComponent&)
{
    g.setColour (getPanelColour());
    // The bottom row is left unpainted, which leaves a 1-pixel gap between stacked rows.
    g.fillRect (0, 0, width, height - 1);
}

void CLookAndFeel::drawPropertyComponentLabel (juce::Graphics& g, int, int height, juce::PropertyComponent& component)
{
    const auto content = getPropertyComponentContentPosition (component);
    // The text is 0.65 of the row height, with the height capped at 24, so the text is at most
    // 15.6; it runs from x = 3 to 2 pixels before the content, starting 3 pixels below the
    // content's top.
    drawText (g, component.getName(), getTextColour(), 0.65f * (float) juce::jmin (height, 24),
              juce::Rectangle<int> (3, content.getY() + 3, content.getX() - 5, content.getHeight()).toFloat(),
              juce::Justification::topLeft);
}
