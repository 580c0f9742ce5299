#pragma once

#include <juce_core/juce_core.h>

// The header that starts every project file and auto-saved copy: the "cookie" that marks the text as a
// project of this program, and the "version" that wrote it. Checked on every open and on every copy's head
// (CProjectHead) looked at for an offer.
class CProjectHeader
{
public:
    // 3.3.6 packed as (3 << 16) + (3 << 8) + 6.
    static constexpr int currentVersion = 197382;
    static constexpr const char* cookie = "tavlodmx";

    // "cookie" must be exactly "tavlodmx"; "version", when present, a number not above currentVersion.
    static juce::Result check (const juce::var& project);

private:
    CProjectHeader() = delete;
};
