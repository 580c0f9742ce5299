#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The console's dark look: one instance, installed as the default look and feel before any window exists.
class CLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CLookAndFeel();

    // The application font: every font made from a height alone uses its typeface.
    static juce::Font getAppFont (int height, bool bold);

    // Text drawn through a text layout, word-wrapped inside the area.
    static void drawText (juce::Graphics& g, const juce::String& text, juce::Colour colour, float fontHeight,
                          juce::Rectangle<float> area, juce::Justification justification);
    static void drawText (juce::Graphics& g, const juce::String& text, juce::Colour colour, const juce::Font& font,
                          int x, int y, int width, int height, juce::Justification justification);

    // Fonts: a typeface this machine lacks (the application font's name on most Linux systems) is drawn
    // with the framework's default sans-serif face, so that texts always paint glyphs.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;
    // Whether a typeface family of that name is installed.
    static bool isTypefaceInstalled (const juce::String& typefaceName);

    // The colour of a button's outline, text and tick box in its drawn state.
    static juce::Colour getButtonStateColour (const juce::Button& button, bool highlighted, bool down,
                                              bool greyWhenDisabled);

    // scrollbar
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    int getDefaultScrollbarWidth() override { return 4; }

    // buttons
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawDrawableButton (juce::Graphics&, juce::DrawableButton&, bool shouldDrawButtonAsHighlighted,
                             bool shouldDrawButtonAsDown) override;

    // alert window
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;

    // popup menu
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    // label
    juce::Font getLabelFont (juce::Label&) override;

    // slider
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider&) override;

    // resizable window
    void drawResizableFrame (juce::Graphics&, int, int, const juce::BorderSize<int>&) override {}

    // tabbed button bar
    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;

    // property component
    void drawPropertyPanelSectionHeader (juce::Graphics&, const juce::String& name, bool isOpen, int width,
                                         int height) override;
    void drawPropertyComponentBackground (juce::Graphics&, int width, int height, juce::PropertyComponent&) override;
    void drawPropertyComponentLabel (juce::Graphics&, int width, int height, juce::PropertyComponent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CLookAndFeel)
};
