#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The one-line field that pops up over the main window to select fixtures ("1 2 5-8", "3+7") or groups by
// id. Return applies the line and closes it; Escape or leaving the field closes it without selecting.
class CCommandLineView : public juce::Component,
                         public juce::TextEditor::Listener
{
public:
    enum Mode { selectFixtures = 0, selectGroups = 1 };

    CCommandLineView();
    ~CCommandLineView() override;

    // Opens the field empty, modal and focused, for fixtures (0) or groups (1).
    void show (int mode);
    void hide();

    // Selects what the line names, then sends "selection". Ids that name nothing are reported.
    void applyLine (const juce::String& text);
    // What the last line reported as naming nothing; empty when everything was found.
    const juce::String& getLastMessage() const { return lastMessage; }
    int getMode() const { return mode; }
    juce::TextEditor& getEditor() { return editor; }

    void textEditorReturnKeyPressed (juce::TextEditor& e) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& e) override;
    void textEditorFocusLost (juce::TextEditor& e) override;

    void paint (juce::Graphics&) override {}
    void resized() override;

private:
    // True when the id names a fixture (or group) and was acted on.
    bool selectID (int id);
    void report (const juce::Array<int>& missing, bool anyNumber, const juce::String& text);

    int mode = selectFixtures;
    juce::TextEditor editor;
    juce::String lastMessage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCommandLineView)
};
