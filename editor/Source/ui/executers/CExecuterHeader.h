#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CExecuter;

// The top strip of an executer view: the executer's number, its cue list's name and position, the current
// and following cues with their fade progress, or "Speed" for a speed master. A plain click hands the
// executer's cue list to the main executer; a right click opens the executer's configuration menu. It
// holds only the executer's id and looks the executer up on every use.
class CExecuterHeader : public juce::Component
{
public:
    explicit CExecuterHeader (int executerID);

    void setExecuterID (int executerID);
    int getExecuterID() const { return executerID; }
    juce::WeakReference<CExecuter> getExecuter() const;

    // What the header shows for its executer at a height, as it paints it.
    struct CueRow
    {
        juce::String name;
        bool current = false;
        float progress = 0.0f;
        bool exists = false;
    };
    struct Shown
    {
        juce::String number;   // compact headers only
        juce::String title;    // the cue list's name (its id when unnamed), or "Speed"
        juce::String counter;  // current / number of cues
        juce::Array<CueRow> rows;
        bool outlined = false; // holds the main executer's cue list
    };
    Shown getShown (int height) const;
    // Repaints the header only when what it would show now differs from what it shows.
    void refresh();

    // Menu item ids besides cue list ids (1 and up).
    static constexpr int addCueItem = 0xfffff0;
    static constexpr int clearTargetItem = 0xfffff1;
    static constexpr int buttonOnlyItem = 0xfffff2;
    static constexpr int speedMasterItem = 0xfffff3;
    static constexpr int buttonModeFlag = 0x1000000;
    static constexpr int faderModeFlag = 0x2000000;

    // The configuration menu as it stands now; empty when the executer does not exist.
    juce::PopupMenu makeMenu() const;
    // Applies a choice of the menu to the executer, looked up again.
    void handleMenuResult (int result);

    // Above this height a header shows several cue rows and no executer number.
    static constexpr int compactMaxHeight = 100;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    // Equal when they paint the same pixels at this width: progress counts in whole pixels.
    static bool looksTheSame (const Shown& a, const Shown& b, int width);

    int executerID = 0;
    Shown lastShown;
    bool lastShownValid = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CExecuterHeader)
};
