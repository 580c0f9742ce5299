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

    setDefaultSansSerifTypefaceName (getAppFont (14, false).getTypefaceName());
}

juce::Font CLookAndFeel::getAppFont (int height, bool bold)
{
   #if JUCE_WINDOWS
    const juce::String typeface ("Microsoft YaHei");
   #else
    const juce::String typeface ("Arial Unicode MS");
   #endif
    return juce::Font (typeface, (float) height, bold ? juce::Font::bold : juce::Font::plain);
}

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
