#pragma once

#include <juce_core/juce_core.h>

// Base of every persistent show object: an id (0 or below means none), a name and a weak-reference
// master, with the virtual operations through which the engine, project files and grids treat all
// kinds alike. Every derived class declares JUCE_DECLARE_WEAK_REFERENCEABLE for itself as well, so that
// juce::WeakReference<Derived> (what COwnedMap hands out) works.
class CIdentifiedObject
{
public:
    CIdentifiedObject() = default;
    virtual ~CIdentifiedObject();

    virtual bool fromJSON (const juce::var json);
    virtual juce::var toJSON();
    // Records the object again from the programmer.
    virtual void update();
    // Triggers the object.
    virtual void activate();
    virtual int getID();
    virtual juce::String getName();
    virtual void setName (juce::String newName);

    // Only the owning map renumbers objects.
    void setID (int newID) { id = newID; }

protected:
    int id = 0;
    juce::String name;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (CIdentifiedObject)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CIdentifiedObject)
};
