/*
 * A cue list grid cell holding a weak reference; once the list is deleted, the reference reads
 * null and the cell paints as empty.
 */
#pragma once

#include "CGridViewCell.h"
#include "CCueList.h"

// A slot of the cue list grid.
class CCueListCell : public CGridViewCell
{
public:
    explicit CCueListCell (juce::WeakReference<CCueList> objectToShow);

    CIdentifiedObject* getObject() override { return object.get(); }
    void createNew() override;

    juce::WeakReference<CCueList> object;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCueListCell)
};
