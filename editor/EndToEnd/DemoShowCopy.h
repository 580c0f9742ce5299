#pragma once

#include <juce_core/juce_core.h>

// The test data's demo show, written into a folder of the test's own as "demo.dmx" with its sound track beside
// it. With a node address, its Art-Net output is on, from the console address to that node; without, the copy
// is byte for byte the demo.
namespace DemoShowCopy
{
juce::File write (const juce::File& folder, const juce::String& consoleAddress = {}, const juce::String& nodeAddress = {});
}
