/*
 * Gives every panel content default behaviour: it joins the engine's listeners when built and
 * leaves when destroyed, saves nothing, always loads successfully, offers no options and ignores
 * every message.
 */
#include "CPanelContentView.h"

#include "CEngine.h"

CPanelContentView::CPanelContentView()
{
    CEngine::getInstance()->addListener (this);
}

CPanelContentView::~CPanelContentView()
{
    CEngine::getInstance()->removeListener (this);
}

void CPanelContentView::saveState (juce::DynamicObject*) {}
bool CPanelContentView::loadState (juce::var) { return true; }
juce::StringArray CPanelContentView::getOptions() { return {}; }
int CPanelContentView::getOption() { return option; }

void CPanelContentView::setOption (int index)
{
    // The index is stored before refresh runs, so a subclass's refresh reads the new option.
    option = index;
    refresh();
}

juce::String CPanelContentView::getType() { return {}; }
void CPanelContentView::refresh() {}
void CPanelContentView::changeMessage (CChangeBroadcaster*, const juce::String) {}
