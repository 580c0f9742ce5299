/*
 * Makes a sequences-grid cell named "sequence". Its createNew asks for a name and adds a CSequence
 * on the cell's slot to the engine, with the slot copied because the dialog answers later.
 */
#include "CSequenceCell.h"

#include "CDataEntryDialog.h"
#include "CEngine.h"

CSequenceCell::CSequenceCell (juce::WeakReference<CSequence> objectToShow)
    : object (objectToShow)
{
    setName ("sequence");
    setSize (100, 80);
}

void CSequenceCell::createNew()
{
    const int slot = index;
    CDataEntryDialog::show ("Create new sequence?", "name", "sequence",
        [slot] (juce::String name)
        {
            auto* engine = CEngine::getInstance();
            engine->addSequence (new CSequence (slot, name));
        }, {});
}
