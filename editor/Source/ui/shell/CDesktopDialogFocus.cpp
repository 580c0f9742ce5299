#include "CDesktopDialogFocus.h"

#include "CMainComponent.h"
#include "CMainWindow.h"

CDesktopDialogFocus::CDesktopDialogFocus() : focused (juce::Component::getCurrentlyFocusedComponent())
{
}

CDesktopDialogFocus::~CDesktopDialogFocus()
{
    auto* target = focused.getComponent();
    if (target == nullptr || ! target->isShowing())
        target = CMainWindow::findOnDesktop();
    // A box the dialog's answer brought up (a refusal, a question) keeps the focus.
    if (target != nullptr && target->isShowing() && ! target->isCurrentlyBlockedByAnotherModalComponent())
        target->grabKeyboardFocus();
}
