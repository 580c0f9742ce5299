/*
 * Turns a show's sound-track lookups into a closable notice at the foot of an area. showFor keeps
 * one line per track not found beside the show, puts all of them in the tooltip, then sizes the
 * component by laying out the text at the width placeAtBottomOf last gave. getLinesShown caps the
 * number of lines and characters, and fitToWidth shortens words wider than a line. layOut and
 * paint then draw inside the text area, whose width textWidthFor reproduces for sizing. Until
 * placeAtBottomOf is called the area is empty, so the text is laid out one pixel wide.
 */
#include "CSoundTrackNotice.h"

#include "ThemeColours.h"

namespace
{
constexpr int padding = 6;
constexpr int stripeWidth = 4;
constexpr int closeButtonSize = 22;
constexpr float fontHeight = 15.0f;
constexpr float entryGap = 5.0f;
// Beyond these the first tracks are shown, with the number of the others; the tooltip holds them all.
constexpr int maxLinesShown = 4;
constexpr int maxTextHeight = 8 * 18;
constexpr int maxCharactersShown = 2000;

juce::String ellipsis() { return juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6")); }

juce::Font noticeFont() { return juce::Font (fontHeight); }

// The same 50 pixels getTextArea trims (two paddings, stripe and padding, button and padding), so
// a width of 800 gives 750; never below 1.
int textWidthFor (int width) { return juce::jmax (1, width - 4 * padding - stripeWidth - closeButtonSize); }

juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

const char* const showFolderRole = " (the show's folder)";
const char* const settingFolderRole = " (the \"projectFolder\" setting)";

// A foundThroughSetting lookup gets one sentence naming both folders. Any other outcome is told as
// not found, listing the folders that are set, else the file's parent folder, else saying there
// was nowhere to look.
juce::String describe (const CProjectPaths::Lookup& lookup)
{
    using Outcome = CProjectPaths::Lookup::Outcome;
    const auto track = "Sound track " + quoted (lookup.storedText);
    if (lookup.outcome == Outcome::foundThroughSetting)
        return track + " found only through the \"projectFolder\" setting: " + lookup.file.getFullPathName()
               + ". Not in " + lookup.showFolder.getFullPathName() + showFolderRole + ".";

    juce::StringArray places;
    if (lookup.showFolder != juce::File())
        places.add (lookup.showFolder.getFullPathName() + showFolderRole);
    if (lookup.settingFolder != juce::File())
        places.add (lookup.settingFolder.getFullPathName() + settingFolderRole);
    if (places.isEmpty() && lookup.file != juce::File())
        places.add (lookup.file.getParentDirectory().getFullPathName());
    if (places.isEmpty())
        return track + " not found: the show has no folder to look in.";
    return track + " not found. Looked in " + places.joinIntoString (" and ") + ".";
}
} // namespace

CSoundTrackNotice::CSoundTrackNotice()
{
    closeButton.setButtonText (juce::String (juce::CharPointer_UTF8 ("\xc3\x97")));
    closeButton.setTooltip ("Close this notice");
    // Closing only hides the notice; the next showFor with lines shows it again.
    closeButton.onClick = [this] { setVisible (false); };
    // A click here leaves the keyboard focus where it was: the command keys (Go on Space) work on.
    closeButton.setWantsKeyboardFocus (false);
    closeButton.setMouseClickGrabsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    addAndMakeVisible (closeButton);
}

juce::StringArray CSoundTrackNotice::describe (const juce::Array<CProjectPaths::Lookup>& lookups)
{
    juce::StringArray described;
    // Lookups found beside the show are left out, so a show with every track in place gives no
    // lines and showFor hides the notice.
    for (const auto& lookup : lookups)
        if (lookup.outcome != CProjectPaths::Lookup::Outcome::found)
            described.add (::describe (lookup));
    return described;
}

void CSoundTrackNotice::showFor (const juce::Array<CProjectPaths::Lookup>& lookups)
{
    lines = describe (lookups);
    // The tooltip holds every line uncut, while the notice may show fewer.
    setTooltip (getText());
    place();
    setVisible (! lines.isEmpty());
    repaint();
}

void CSoundTrackNotice::placeAtBottomOf (juce::Rectangle<int> newArea)
{
    area = newArea;
    place();
}

void CSoundTrackNotice::place()
{
    // The height follows the laid-out text, but is no less than one font row and no more than
    // maxTextHeight. A 40-pixel layout makes a 52-pixel notice resting on the area's bottom edge.
    const int textHeight = juce::jlimit ((int) std::ceil (noticeFont().getHeight()), maxTextHeight,
                                         (int) std::ceil (layOut (textWidthFor (area.getWidth())).getHeight()));
    const int height = textHeight + 2 * padding;
    setBounds (area.withTop (area.getBottom() - height));
}

juce::Rectangle<int> CSoundTrackNotice::getTextArea() const
{
    return getLocalBounds().reduced (padding).withTrimmedLeft (stripeWidth + padding).withTrimmedRight (closeButtonSize + padding);
}

juce::StringArray CSoundTrackNotice::getLinesShown() const
{
    juce::StringArray shown (lines);
    if (lines.size() > maxLinesShown)
    {
        // Keeps the first maxLinesShown - 1 lines and lets the count take the last row: six lines
        // show three plus "... and 3 more".
        shown.removeRange (maxLinesShown - 1, lines.size());
        shown.add ("... and " + juce::String (lines.size() - shown.size())
                   + " more sound tracks not found beside the show (hold the pointer here to see them all).");
    }
    // No more than the notice's rows can hold: a path of any length costs a paint little.
    for (auto& line : shown)
        if (line.length() > maxCharactersShown)
            line = line.substring (0, maxCharactersShown) + ellipsis();
    return shown;
}

juce::String CSoundTrackNotice::fitToWidth (const juce::String& line, int width)
{
    // Lines wrap between words; a word wider than a whole line (a long path) loses its middle.
    const auto font = noticeFont();
    juce::StringArray words;
    words.addTokens (line, " ", {});
    for (auto& word : words)
    {
        if (font.getStringWidthFloat (word) <= (float) width)
            continue;
        const auto shortened = [&word] (int keep)
        {
            // Keeps keep/2 characters from the start and the rest from the end, so keep 7 leaves 3
            // and 4 around the ellipsis.
            return word.substring (0, keep / 2) + ellipsis() + word.substring (word.length() - (keep - keep / 2));
        };
        // The most characters that fit, found by halving: the width grows with every character kept.
        int fits = 0, tooMany = word.length();
        // Here fits is a count taken as fitting (0 leaves only the ellipsis) and tooMany a count
        // that does not (the whole word plus the ellipsis); they close in until adjacent.
        while (tooMany - fits > 1)
        {
            const int keep = (fits + tooMany) / 2;
            (font.getStringWidthFloat (shortened (keep)) <= (float) width ? fits : tooMany) = keep;
        }
        word = shortened (fits);
    }
    return words.joinIntoString (" ");
}

juce::TextLayout CSoundTrackNotice::layOut (int width) const
{
    juce::AttributedString text;
    text.setWordWrap (juce::AttributedString::byWord);
    text.setJustification (juce::Justification::topLeft);
    const auto shown = getLinesShown();
    for (int i = 0; i < shown.size(); ++i)
    {
        // A thin empty line between two tracks, so that each one's text stands apart when it wraps.
        if (i > 0)
            text.append ("\n\n", juce::Font (entryGap), getTextColour());
        text.append (fitToWidth (shown[i], width), noticeFont(), getTextColour());
    }
    juce::TextLayout layout;
    // This width matches the text area's, so the height place measures is the height paint draws.
    layout.createLayout (text, (float) width);
    return layout;
}

juce::String CSoundTrackNotice::getTextAsShown() const
{
    auto shown = getLinesShown();
    for (auto& line : shown)
        line = fitToWidth (line, getTextArea().getWidth());
    return shown.joinIntoString ("\n");
}

void CSoundTrackNotice::paint (juce::Graphics& g)
{
    g.fillAll (getBackgroundColour().withAlpha (0.92f));
    g.setColour (getHighlightColour());
    g.fillRect (getLocalBounds().withWidth (stripeWidth));
    const auto textArea = getTextArea();
    // Clipping keeps text cut off at maxTextHeight out of the padding and off the close button.
    g.reduceClipRegion (textArea);
    layOut (textArea.getWidth()).draw (g, textArea.toFloat());
}

void CSoundTrackNotice::resized()
{
    // Pinned to the top-right corner, so the button stays put however tall the notice grows.
    closeButton.setBounds (getWidth() - padding - closeButtonSize, padding, closeButtonSize, closeButtonSize);
}
