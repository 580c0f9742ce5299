/*
 * Default bodies for the show objects' virtual operations: loading reports failure, saving yields
 * an empty var, update and activate do nothing.
 */
#include "CIdentifiedObject.h"

CIdentifiedObject::~CIdentifiedObject()
{
    // Clearing the master makes every weak reference to this object read null.
    masterReference.clear();
}

bool CIdentifiedObject::fromJSON (const juce::var) { return false; }
juce::var CIdentifiedObject::toJSON() { return {}; }
void CIdentifiedObject::update() {}
void CIdentifiedObject::activate() {}
int CIdentifiedObject::getID() { return id; }
juce::String CIdentifiedObject::getName() { return name; }
void CIdentifiedObject::setName (juce::String newName) { name = newName; }
