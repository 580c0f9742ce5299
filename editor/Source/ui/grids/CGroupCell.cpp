/*
 * Makes a groups-grid cell named "group". Its createNew asks for a name, then builds a CGroup on
 * the cell's slot, updates it and hands it to the engine, with the slot copied because the dialog
 * answers later.
 */
#include "CGroupCell.h"

#include "CDataEntryDialog.h"
#include "CEngine.h"

CGroupCell::CGroupCell (juce::WeakReference<CGroup> objectToShow)
    : object (objectToShow)
{
    setName ("group");
    setSize (100, 80);
}

void CGroupCell::createNew()
{
    const int slot = index;
    CDataEntryDialog::show ("Create new group?", "name", "group",
        [slot] (juce::String name)
        {
            auto* engine = CEngine::getInstance();
            auto* group = new CGroup (slot);
            group->setName (name);
            group->update();
            engine->addGroup (group);
        }, {});
}
