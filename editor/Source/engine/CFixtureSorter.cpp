#include "CFixtureSorter.h"

#include "CFixture.h"

CFixtureSorter::CFixtureSorter (int columnID_, bool forwards_) : columnID (columnID_), forwards (forwards_) {}

int CFixtureSorter::compareElements (CFixture* a, CFixture* b) const
{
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
    // "Select" orders by the programmer's selection, which the programmer does not offer yet: until it
    // does, every fixture counts as unselected.

    return forwards ? result : -result;
}
