#pragma once

#include "CPanelContentView.h"

class CExecuterView;

// The workspace panel "executers": one bank (page) of ten executers side by side; the option chooses the
// bank, Bank 1 to Bank 20.
class CExecutersView : public CPanelContentView
{
public:
    CExecutersView();
    ~CExecutersView() override;

    juce::StringArray getOptions() override;
    juce::String getType() override { return "executers"; }
    void refresh() override;

    const juce::OwnedArray<CExecuterView>& getExecuterViews() const { return views; }

    void resized() override;

private:
    juce::OwnedArray<CExecuterView> views;
    juce::Grid grid;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CExecutersView)
};
