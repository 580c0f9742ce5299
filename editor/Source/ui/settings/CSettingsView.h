#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The "Settings" tab: a fixed list of eight pages on the left and the selected row's page on the right.
// Each selection builds its page anew. Every view also asks the version service, off the message
// thread, whether a newer version exists, and offers the address it names.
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

    // Makes the page the current one; the previous page is deleted.
    void setPage (std::unique_ptr<juce::Component> page);
    juce::Component* getPage() const { return page.get(); }
    juce::ListBox& getList() { return list; }

    void resized() override;
    void paint (juce::Graphics&) override {}

private:
    // Posts the version request; its answer comes back on the message thread.
    void checkVersion();

    juce::ListBox list { {}, this };
    std::unique_ptr<juce::Component> page;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSettingsView)
};
