#pragma once

#include "CConfirmation.h"
#include "CNotice.h"
#include "CProjectFileChooser.h"
#include "CSaveQuestion.h"
#include "CSettings.h"

namespace ShellSeams
{
// Gives the questions, the file chooser and the notices back to the windows they open, and forgets the show
// and the folder the settings name: a test of the main component leaves them as it found them.
inline void reset()
{
    CConfirmation::setHandler ({});
    CSaveQuestion::setHandler ({});
    CProjectFileChooser::setHandler ({});
    CNotice::setHandler ({});
    CSettings::getInstance()->removeValue ("project");
    CSettings::getInstance()->removeValue ("projectFolder");
}
} // namespace ShellSeams
