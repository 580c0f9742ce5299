/*
 * Passes the session's warnings to CNotice and its "Saving ..." box to CSavingBox, one shell
 * object for the whole run.
 */
#include "CConsoleShell.h"

#include "CNotice.h"
#include "CSavingBox.h"

void CConsoleShell::showWarning (const juce::String& message)
{
    CNotice::show (CNotice::warning, "TavloDMX", message);
}

bool CConsoleShell::runSavingBox (const juce::String& saving, const std::function<bool()>& done)
{
    return CSavingBox::run (saving, done);
}

void CConsoleShell::handOver()
{
    // A function-local static, built on the first call: every call hands over the same object.
    static CConsoleShell shell;
    CSessionShell::handOver (&shell);
}
