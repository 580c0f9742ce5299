#pragma once

#include "CCoalescedRefresh.h"
#include "CCueList.h"
#include "CEngine.h"
#include "CPanelContentView.h"

// The cues of one cue list as a table: renumbering, names, triggers, Move In Black, scripts, notes and
// per-category timing edited from right clicks; delete, copy and paste; a double click or Return goes to
// a cue. The option chooses the list: "Selected" follows the main executer, the others name a list. The
// list's broadcasts (each render while a cue fades) are followed at most 20 times a second, and only rows
// whose shown texts or fade bar changed repaint.
class CCueListContentView : public CPanelContentView,
                            public juce::TableListBoxModel,
                            public juce::ChangeListener,
                            public juce::Button::Listener,
                            public juce::ApplicationCommandTarget
{
public:
    enum Columns
    {
        idColumn = 1,
        nameColumn = 2,
        triggerColumn = 3,
        timingColumn = 99 << 16 | 4,
        mibColumn = 5,
        scriptColumn = 6,
        noteColumn = 7
    };

    enum Commands
    {
        copyCommand = 7,
        pasteCommand = 8
    };

    using CueRefs = juce::Array<juce::WeakReference<CCue>>;

    CCueListContentView();
    ~CCueListContentView() override;

    void saveState (juce::DynamicObject* panel) override;
    bool loadState (juce::var panel) override;
    juce::StringArray getOptions() override;
    juce::String getType() override { return "cuelistcontent"; }
    void refresh() override;
    void changeMessage (CChangeBroadcaster* source, const juce::String message) override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent&) override;
    void backgroundClicked (const juce::MouseEvent&) override;
    void sortOrderChanged (int, bool) override { refresh(); }
    int getColumnAutoSizeWidth (int columnId) override { return columnId < 6 ? 50 : 150; }
    void deleteKeyPressed (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID command, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    CueRefs getSelectedCues();
    void selectCues (const CueRefs& cues);
    static juce::String getTimingText (float fade, float delay, int curve);
    juce::AlertWindow* createTimingWindow (const juce::String& title, float fade, float delay, int curve);

    // The edits, as the popup windows and menus apply them.
    void renumber (const CueRefs& sel, const juce::String& text);
    void setNames (const CueRefs& sel, const juce::String& text);
    void setTriggers (const CueRefs& sel, int menuResult);
    void toggleMoveInBlack (const CueRefs& sel);
    // Texts that are not numbers leave that time as it was.
    void setTiming (const CueRefs& sel, int category, const juce::String& fadeText, const juce::String& delayText, int curve);
    void copy();
    void paste();
    void deleteSelectedCues();

    // The list shown, null when none.
    CCueList* getCueList() const { return cueList.get(); }
    juce::TableListBox& getTable() { return table; }
    // What the list's broadcasts lead to, at most 20 times a second: the table follows the current cue, or
    // repaints the rows in view that changed.
    void followList();
    bool isFollowPending() const { return pendingFollow.isPending(); }
    // The text a cell shows.
    juce::String getCellText (CCue& cue, int row, int columnId) const;
    int getEditedColumn() const { return editedColumn; }
    void clearMark();

    juce::TextButton optionsButton { "Options" };
    juce::TextButton renameButton { "Rename" };

private:
    void showHUD (const juce::String& message);
    void edited();
    // What the rows in view show, one text per row, with the fade bar in pixels.
    juce::StringArray describeRowsInView (int& firstRow) const;
    // Takes what the table shows now as shown, after it repainted whole.
    void rememberShown();

    juce::TableListBox table;
    CEngine* engine = nullptr;
    juce::WeakReference<CCueList> cueList;
    juce::WeakReference<CExecuter> mainExecuter;
    int editedColumn = 0;
    // What the table showed at the last follow: rows, current cue and the rows in view.
    int shownNumRows = -1;
    int shownCurrentCue = -2;
    int shownFirstRow = 0;
    juce::StringArray shownRows;
    CCoalescedRefresh pendingFollow { [this] { followList(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCueListContentView)
};
