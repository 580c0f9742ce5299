/*
 * Creates a cue list in an empty slot after asking for its name.
 */
#include "CCueListCell.h"

#include "CDataEntryDialog.h"
#include "CEngine.h"

CCueListCell::CCueListCell (juce::WeakReference<CCueList> objectToShow)
    : object (objectToShow)
{
    setName ("cuelist");
    setSize (100, 80);
}

void CCueListCell::createNew()
{
    // The slot is copied by value because the dialog answers later, when this cell may already be
    // deleted.
    const int slot = index;
    CDataEntryDialog::show ("Create new cuelist?", "name", "cuelist " + juce::String (index),
        [slot] (juce::String name)
        {
            auto* engine = CEngine::getInstance();
            auto* list = new CCueList (slot);
            // A new list gets a first cue only when the programmer holds modified fixtures.
            if (engine->getProgrammer().hasModifiedFixtures())
                list->addNewCue();
            list->setName (name);
            engine->addCueList (list);
        }, {});
}
