/*
 * Builds the console's main window. The main component is its owned content, and the main menu is
 * its menu bar. Two key handlers are fed from the main menu's key mappings: the command keys and
 * the safety keys used during waits. The command keys tell the safety keys when another window
 * goes. The constructor clears the engine's changed flag after the first layout. Teardown releases
 * these handlers before the menu bar and the content.
 */
#include "CMainWindow.h"

#include "CAppIcon.h"
#include "CCommandKeys.h"
#include "CEngine.h"
#include "CMainComponent.h"
#include "CMainMenu.h"
#include "CSafetyKeysInWaits.h"

CMainWindow::CMainWindow (const juce::String& name, const juce::File& projectFile)
    : juce::DocumentWindow (name,
                            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::allButtons)
{
    setUsingNativeTitleBar (true);
    setResizable (true, true);
    mainComponent = new CMainComponent (projectFile);
    // With the second argument true, the window takes the content's size, which centreWithSize
    // below reads back.
    setContentOwned (mainComponent, true);
    setIcon (CAppIcon::get());
    mainComponent->setWindow (this);
    // The shortcuts come from the main menu singleton's command manager, so menu and keys share
    // one set of mappings.
    auto& keyMappings = *CMainMenu::getInstance()->getCommandManager()->getKeyMappings();
    commandKeys = std::make_unique<CCommandKeys> (keyMappings, this);
    safetyKeysInWaits = std::make_unique<CSafetyKeysInWaits> (keyMappings);
    commandKeys->onWindowGoing = [this] (juce::Component& going)
    {
        // The check matters because the destructor clears the safety keys first, while the command
        // keys may still report a window going.
        if (safetyKeysInWaits != nullptr)
            safetyKeysInWaits->windowGoes (going, *this);
    };
    setMenuBar (CMainMenu::getInstance());
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
    // Panels fitting themselves into the window's first size are no edit of the operator's.
    CEngine::getInstance()->setChanged (false);
}

CMainComponent* CMainWindow::findOnDesktop()
{
    auto& desktop = juce::Desktop::getInstance();
    // The first main window among the desktop's components wins; this works before the window's
    // owner holds a pointer to it.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<CMainWindow*> (desktop.getComponent (i)))
            return window->getMainComponent();
    return nullptr;
}

CMainWindow::~CMainWindow()
{
    safetyKeysInWaits = nullptr;
    commandKeys = nullptr;
    // Detaching the menu bar before the content goes keeps it from asking the menu model while the
    // window is half torn down.
    setMenuBar (nullptr);
    clearContentComponent();
}

void CMainWindow::hearCommandKeysFirst()
{
    if (commandKeys != nullptr)
        commandKeys->hearFirst();
}

void CMainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

bool CMainWindow::askToSave()
{
    // Without a main component there is nothing to save, which counts as "go on".
    return mainComponent == nullptr || mainComponent->askToSave();
}
