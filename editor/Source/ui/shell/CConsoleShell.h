#pragma once

#include "CSessionShell.h"

// The console's answers to what the session's code asks of the shell: notices (CNotice) and the "Saving ..."
// box (CSavingBox). Handed over once at start and never freed: a save worker may still queue a notice
// while the application ends.
class CConsoleShell : public CSessionShell
{
public:
    void showWarning (const juce::String& message) override;
    bool runSavingBox (const juce::String& saving, const std::function<bool()>& done) override;

    // Hands the console's shell to the session's code (CSessionShell::handOver).
    static void handOver();
};
