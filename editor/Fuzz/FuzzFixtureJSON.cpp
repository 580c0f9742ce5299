// A patched fixture as stored in projects: the JSON value read by CFixture, rendered once.
#include "CFixture.h"
#include "FuzzSupport.h"

#include <vector>

namespace
{
// Adds the fixed profile under id 1 only when the engine has none there, so later inputs reuse the
// first one.
void addProfileOnce (CEngine& engine)
{
    if (engine.getProfile (1) != nullptr)
        return;
    juce::var profile;
    // Eight channels over two cells: pan and tilt take two channels each, red belongs to cell 1,
    // green to cell 2, and dimmer and blue to no cell.
    CJSONText::parse (R"({"cookie": "tavlodmx-profile", "version": "3.0", "brand": "Fuzz", "model": "Spot",
        "footprint": 8, "cells": 2, "parameters": [
        {"type": "dimmer.dimmer", "channel": 1}, {"type": "pos.pan", "channel": "2,3"},
        {"type": "pos.tilt", "channel": "4,5"}, {"type": "color.red", "channel": 6, "cell": 1},
        {"type": "color.green", "channel": 7, "cell": 2}, {"type": "color.blue", "channel": 8}]})", profile);
    engine.addProfile (new CProfile (profile, 1));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& engine = FuzzSupport::engine();
    addProfileOnce (engine);

    const auto json = FuzzSupport::json (data, size);
    CFixture fixture (1, json);
    fixture.toJSON();
    fixture.getPatchText();
    fixture.getDisplayColour();

    // A zeroed image of dmxImageSize bytes for writeDMX to fill at time 1000.
    std::vector<juce::uint8> image ((size_t) dmxImageSize, 0);
    fixture.writeDMX (image.data(), 1000);
    return 0;
}
