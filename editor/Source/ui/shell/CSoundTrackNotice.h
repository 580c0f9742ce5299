#pragma once

#include "CProjectPaths.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A line at the foot of the workspaces that says, once a show is open, which of its sound tracks were not
// found beside it (not at all, or only through the "projectFolder" setting) and where they were looked
// for. It asks nothing and holds nothing up: the operator reads it and closes it, or works on around it.
class CSoundTrackNotice : public juce::Component,
                          public juce::SettableTooltipClient
{
public:
    CSoundTrackNotice();

    // Shows what the lookups of a show's open found, for the tracks not found beside the show; hidden
    // when there are none.
    void showFor (const juce::Array<CProjectPaths::Lookup>& lookups);
    // One line per track worth telling, in the order the show names them.
    static juce::StringArray describe (const juce::Array<CProjectPaths::Lookup>& lookups);

    // The notice lies across the bottom of the area given, as high as its text needs.
    void placeAtBottomOf (juce::Rectangle<int> area);

    // Every line; the notice shows the first few and says how many more there are.
    juce::String getText() const { return lines.joinIntoString ("\n"); }
    // The text as drawn at the notice's width: a path too long for a line keeps its start and its end.
    juce::String getTextAsShown() const;
    juce::Button& getCloseButton() { return closeButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::Rectangle<int> getTextArea() const;
    juce::StringArray getLinesShown() const;
    static juce::String fitToWidth (const juce::String& line, int width);
    juce::TextLayout layOut (int width) const;
    void place();

    juce::StringArray lines;
    juce::Rectangle<int> area;
    juce::TextButton closeButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSoundTrackNotice)
};
