#pragma once

#include "CCodeSettingsPage.h"
#include "CMainComponent.h"
#include "CNotice.h"
#include "CSettingsView.h"
#include "ShellSeams.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

// A console's main component without a window for a test: opened on a file as a start opens it, its saves
// written and reported on request, the notices recorded. At the end its saves are written before it goes, and
// the questions, dialogs and notices are given back (ShellSeams). A test answers its own questions.
class MainComponentRig : public ::testing::Test
{
public:
    void SetUp() override
    {
        CNotice::setHandler ([this] (CNotice::Kind, const juce::String&, const juce::String& message) { notices.add (message); });
    }

    void TearDown() override
    {
        close();
        ShellSeams::reset();
    }

    // The console started with this file (none: the last project); the one before has written its saves.
    void open (const juce::File& file)
    {
        close();
        main = std::make_unique<CMainComponent> (file);
        TestHelpers::deliverPendingMessages();
    }

    // The main component gone, once its saves are written.
    void close()
    {
        if (main != nullptr)
            main->waitForSaves();
        main = nullptr;
    }

    // Every queued save written and its result reported.
    void finishSaves()
    {
        main->waitForSaves();
        TestHelpers::deliverPendingMessages();
    }

    // A command as the menu or its key runs it, its saves written and reported.
    void run (int command)
    {
        main->perform (juce::ApplicationCommandTarget::InvocationInfo (command));
        finishSaves();
    }

    // The settings tab, the last of the workspace tabs.
    CSettingsView& settings()
    {
        auto& tabs = main->getWorkspaceTabs();
        return *dynamic_cast<CSettingsView*> (tabs.getTabContentComponent (tabs.getNumTabs() - 1));
    }

    // The settings tab shown with the page of the row, its first entry loaded; null when it is no code page.
    CCodeSettingsPage* showPage (int row)
    {
        auto& tabs = main->getWorkspaceTabs();
        tabs.setCurrentTabIndex (tabs.getNumTabs() - 1);
        settings().getList().selectRow (row);
        TestHelpers::deliverPendingMessages();
        return dynamic_cast<CCodeSettingsPage*> (settings().getPage());
    }

    std::unique_ptr<CMainComponent> main;
    juce::StringArray notices;
};
