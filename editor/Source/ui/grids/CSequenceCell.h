/*
 * Declares the sequences-grid cell, which holds its CSequence by weak reference, so getObject
 * yields null once that sequence is deleted.
 */
#pragma once

#include "CGridViewCell.h"
#include "CSequence.h"

// A slot of the sequences grid.
class CSequenceCell : public CGridViewCell
{
public:
    explicit CSequenceCell (juce::WeakReference<CSequence> objectToShow);

    CIdentifiedObject* getObject() override { return object.get(); }
    void createNew() override;

    juce::WeakReference<CSequence> object;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSequenceCell)
};
