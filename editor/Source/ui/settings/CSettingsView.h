#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The "Settings" tab: a fixed list of eight pages on the left and the selected row's page on the right.
// Each selection builds its page anew. Every view also asks the version service, off the message
// thread, whether a newer version exists, and offers the address it names.
//
// A field of a page takes what is typed once the operator leaves it. The view sees to the ways of leaving
// the framework tells the page of too late or not at all: another page chosen (the page is gone before its
// field hears that it lost the focus), and a click on a place that takes no focus (the page's empty space,
// a label), which the framework does not count as leaving the field.
class CSettingsView : public juce::Component, public juce::ListBoxModel
{
public:
    static constexpr int numPages = 8;
    static constexpr int rowHeight = 30;

    CSettingsView();
    ~CSettingsView() override;

    // The rows' texts, in order.
    static juce::String getRowName (int row);
    // Builds the page of a row; null for a row that does not exist.
    static std::unique_ptr<juce::Component> createPage (int row);

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void selectedRowsChanged (int lastRowSelected) override;

    // Makes the page the current one; what was typed into the previous page is taken, then it is deleted.
    // A code page holding text that its entry has not taken asks first: false when the operator stays
    // (the page given is dropped).
    bool setPage (std::unique_ptr<juce::Component> page);
    // Takes what the operator typed into the page shown and did not finish yet, as if the field was left:
    // a save or a quit keeps what the fields show.
    void applyTypedEntries();
    // Before the show is left (Exit, New, Open): a code page's untaken text is taken, dropped or kept as the
    // operator answers; false when the operator stays.
    bool mayLeaveCodePage();
    // A save of the show takes a code page's untaken text first; false when the entry refused it (the reason
    // is shown with `notDone`, what the refusal stopped, and the text stays): the show is not saved as if it
    // held it.
    bool takeCodePageText (const juce::String& notDone);
    // The text of a code page shown that its entry has not taken, and the entry it was typed for; false when
    // there is none.
    bool findUntakenCodeText (juce::String& entry, juce::String& text);
    juce::Component* getPage() const { return page.get(); }
    juce::ListBox& getList() { return list; }

    void resized() override;
    void paint (juce::Graphics&) override {}

private:
    // Ends the typing in a field of the view when the operator clicks outside it, where the click gives
    // the focus to nothing else. It hears the clicks of every window while the view is in one, and takes
    // only those its own window gets.
    class ClickAway : public juce::MouseListener
    {
    public:
        explicit ClickAway (CSettingsView& owner) : view (owner) {}
        ~ClickAway() override { watch (false); }
        void watch (bool shouldWatch);
        void mouseDown (const juce::MouseEvent& event) override;

    private:
        CSettingsView& view;
        bool watching = false;
    };

    // Return in a single-line field of a page ends the entry, as leaving the field does, and gives the keys
    // back to the console: the next Space is Go, not a space in the field.
    class ReturnEndsEntry : public juce::TextEditor::Listener
    {
    public:
        void listenTo (juce::Component& page);
        void textEditorReturnKeyPressed (juce::TextEditor& field) override { field.giveAwayKeyboardFocus(); }
    };

    // Into a window or out of one (the tab shown or another).
    void parentHierarchyChanged() override { clickAway.watch (getPeer() != nullptr); }

    // Posts the version request; its answer comes back on the message thread.
    void checkVersion();

    juce::ListBox list { {}, this };
    std::unique_ptr<juce::Component> page;
    // The row of the page shown, put back when the operator stays on it.
    int shownRow = -1;
    bool puttingBackRow = false;
    ClickAway clickAway { *this };
    ReturnEndsEntry returnEndsEntry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSettingsView)
};
