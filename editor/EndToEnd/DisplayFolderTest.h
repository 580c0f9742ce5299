#pragma once

#include "TestHelpers.h"
#include "XDisplayClient.h"

#include <gtest/gtest.h>

// An end-to-end test on the X server that CTest started, with a folder of its own (removed afterwards); skipped
// with the reason where xdotool, which drives the console, is missing.
class DisplayFolderTest : public ::testing::Test
{
protected:
    explicit DisplayFolderTest (const char* folderName) : folderName (folderName) {}

    void SetUp() override
    {
        ASSERT_TRUE (x.isOpen()) << "no X display: run through CTest, which starts a virtual X server";
        if (! XDisplayClient::hasInputTool())
            GTEST_SKIP() << "xdotool is not installed";
        root = TestHelpers::makeTemporaryFolder (folderName);
        ASSERT_TRUE (root.isDirectory());
    }

    void TearDown() override
    {
        if (root.isDirectory())
            root.deleteRecursively();
    }

    XDisplayClient x;
    juce::File root;

private:
    const char* folderName;
};
