#pragma once

#include "ArtNetWire.h"
#include "ConsoleProcess.h"
#include "TestDeadline.h"
#include "XDisplayClient.h"

#include <gtest/gtest.h>

#include <memory>

// A test of the console started with a copy of the demo show (from its command line, in a home folder of the
// test's own): set up once its window carries the show's name, ended afterwards with a stop request, which
// must end it cleanly. Skipped where xdotool is missing.
class DemoConsoleTest : public ::testing::Test
{
protected:
    // With a block of test addresses, the show's Art-Net output goes to a stand-in node there (`wire`).
    explicit DemoConsoleTest (int addressBlock = 0);

    void SetUp() override;
    void TearDown() override;
    // Changes the copy of the show (`show`, in `home`) before the console starts with it.
    virtual void prepareShow() {}
    // Changes how the console is started (`console`, not started yet), after prepareShow.
    virtual void prepareConsole() {}

    // A mapped window of the console other than its main window and menus, polling until one appears.
    XDisplayClient::WindowID waitForDialog (int timeoutMs);
    // Answers a question with a key, pressed once and waited for as long as only a hang takes: pressed
    // again, it would reach the main window once the question has gone (Escape there clears the
    // programmer). False when the question never went.
    bool answer (XDisplayClient::WindowID question, const juce::String& key);

    XDisplayClient x;
    std::unique_ptr<ArtNetWire> wire;
    juce::File home, show;
    // The console's HOME as bytes, when prepareShow sets one other than `home`.
    std::string homeBytes;
    std::unique_ptr<ConsoleProcess> console;
    XDisplayClient::WindowID window = 0;

private:
    int block = 0;
};
