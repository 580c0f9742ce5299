#pragma once

#include "CCloudReply.h"
#include "CTextEditor.h"
#include "CTypedEntryPage.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CEngine;

// The "Mobile" page: the cloud service's address (the per-user setting), the project's cloud id, a check of
// the project on the cloud service each time the page is shown, and "Push to Cloud", which uploads the show.
// Requests run on the shared request pool; their results come back on the message thread and do nothing
// once the page has gone (an id an upload returned is stored all the same).
class CMobileSettings : public juce::Component,
                        public juce::Button::Listener,
                        public juce::TextEditor::Listener,
                        public CTypedEntryPage
{
public:
    CMobileSettings();
    ~CMobileSettings() override;

    void resized() override;
    void visibilityChanged() override;
    void buttonClicked (juce::Button* button) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;
    void applyTypedEntries() override;

    juce::String getStatusText() const { return status.getText(); }
    juce::String getProjectIDText() const { return projectID.getText(); }
    juce::TextEditor& getServiceEditor() { return service; }

    // Whether an upload runs; a press meanwhile starts none. Message thread.
    static bool isUploadRunning() { return uploadRunning; }

    // The status texts of the failures, for the tests as much as for the page.
    static juce::String describeFailure (const juce::String& request, const CCloudReply& reply);
    static juce::String describeMissingService();
    static juce::String describeUnusableService();

private:
    // Stores the address typed into the field when the request code can use it, or empty; refuses any
    // other, saying why.
    void applyServiceAddress();
    void startCheck();
    void startUpload();
    void showReply (const CCloudReply& reply, const juce::String& request);

    juce::Label info { {}, "Get TavloDMX app to execute your project on iOS and Android devices." };
    CTextEditor service;
    juce::Label serviceLabel { {}, "Cloud service:" };
    CTextEditor projectID;
    juce::Label projectIDLabel { {}, "Project ID:" };
    juce::Label status;
    juce::TextButton push { "Push to Cloud" };
    CEngine* engine;

    static bool uploadRunning;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CMobileSettings)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMobileSettings)
};
