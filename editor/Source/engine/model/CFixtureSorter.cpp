/*
 * Compares two fixtures for the fixture tables by the single column whose title hash was given,
 * and flips the sign when sorting backwards. The Select column asks the engine's programmer
 * whether each fixture is selected.
 */
#include "CFixtureSorter.h"

#include "CEngine.h"
#include "CFixture.h"

CFixtureSorter::CFixtureSorter (int columnID_, bool forwards_) : columnID (columnID_), forwards (forwards_) {}

int CFixtureSorter::compareElements (CFixture* a, CFixture* b) const
{
    // Hashes the title on every call. An id that matches no title leaves the result 0, so every
    // pair compares equal.
    const auto is = [this] (const char* title) { return columnID == getColumnID (title); };
    int result = 0;

    if (is ("ID"))
        result = a->getID() - b->getID();
    else if (is ("Universe"))
        result = a->getUniverse() - b->getUniverse();
    else if (is ("Address"))
        result = a->getAddress() - b->getAddress();
    else if (is ("Name"))
        result = a->getName().compare (b->getName());
    else if (is ("Type"))
        result = a->getProfileID() - b->getProfileID();
    else if (is ("Layer"))
        result = a->getLayer().compare (b->getLayer());
    else if (is ("Select"))
    {
        const auto& programmer = CEngine::getInstance()->getProgrammer();
        // A selected fixture counts 1 and an unselected one 0, so a forwards sort puts unselected
        // fixtures first.
        result = (programmer.isSelected (a->getID()) ? 1 : 0) - (programmer.isSelected (b->getID()) ? 1 : 0);
    }

    return forwards ? result : -result;
}
