#pragma once

#include "TestDeadline.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Real keys and mouse moves for window tests, sent to the virtual display through xdotool.
namespace XdoTool
{
inline void run (juce::StringArray arguments)
{
    arguments.insert (0, "xdotool");
    juce::ChildProcess process;
    ASSERT_TRUE (process.start (arguments)) << "xdotool is needed (tools/install-deps.sh)";
    ASSERT_TRUE (process.waitForProcessToFinish (TestDeadline::hangMs));
    EXPECT_EQ (0u, process.getExitCode()) << arguments.joinIntoString (" ");
}

// "--sync" waits for the pointer to move, so a move onto where it already is would wait for ever.
inline void moveTo (juce::Point<int> screenPoint)
{
    if (juce::Desktop::getMousePosition() != screenPoint)
        run ({ "mousemove", "--sync", juce::String (screenPoint.x), juce::String (screenPoint.y) });
}

inline void clickAt (juce::Point<int> screenPoint)
{
    moveTo (screenPoint);
    run ({ "click", "1" });
}
} // namespace XdoTool
