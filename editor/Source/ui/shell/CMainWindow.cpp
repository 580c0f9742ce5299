#include "CMainWindow.h"

#include "CMainComponent.h"

CMainWindow::CMainWindow (const juce::String& title)
    : juce::DocumentWindow (title,
                            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::allButtons)
{
    setUsingNativeTitleBar (true);
    setContentOwned (new CMainComponent(), false);
    setResizable (true, true);
    centreWithSize (1280, 800);
    setVisible (true);
}

void CMainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
