/*
 * Declares the groups-grid cell, which holds its CGroup by weak reference, so getObject yields
 * null once that group is deleted.
 */
#pragma once

#include "CGridViewCell.h"
#include "CGroup.h"

// A slot of the groups grid.
class CGroupCell : public CGridViewCell
{
public:
    explicit CGroupCell (juce::WeakReference<CGroup> objectToShow);

    CIdentifiedObject* getObject() override { return object.get(); }
    void createNew() override;

    juce::WeakReference<CGroup> object;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CGroupCell)
};
