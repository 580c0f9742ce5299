/*
 * Keeps a group as an ordered list of fixture ids, read from and written as space-separated text.
 * update copies the programmer's current selection into the list, and activate selects the listed
 * ids in the programmer again.
 */
#include "CGroup.h"

#include "CChangeBatch.h"
#include "CEngine.h"
#include "JSONNumbers.h"

#include <climits>

CGroup::CGroup (int groupID)
{
    id = groupID;
}

CGroup::CGroup (int groupID, const juce::var& json)
{
    id = groupID;
    fromJSON (json);
}

bool CGroup::fromJSON (const juce::var json)
{
    name = json["name"].toString();
    fixtureIDs.clearQuick();

    // Splits on blanks, tabs and line breaks. For example "3 7 3 x 0" yields [3, 7]: the repeat
    // keeps its first place, and pieces outside 1..INT_MAX are dropped.
    for (const auto& piece : juce::StringArray::fromTokens (json["fixtureIDs"].toString(), " \t\r\n", ""))
        if (const auto fixtureID = JSONNumbers::readIntInRange (piece, 1, INT_MAX))
            fixtureIDs.addIfNotAlreadyThere (*fixtureID);

    return true;
}

juce::var CGroup::toJSON()
{
    juce::StringArray ids;
    for (auto fixtureID : fixtureIDs)
        ids.add (juce::String (fixtureID));

    auto* object = new juce::DynamicObject();
    object->setProperty ("name", name);
    object->setProperty ("fixtureIDs", ids.joinIntoString (" "));
    return juce::var (object);
}

void CGroup::update()
{
    auto* engine = CEngine::getInstance();
    fixtureIDs.clearQuick();
    // Selected fixtures whose weak reference has gone are skipped.
    for (const auto& fixture : engine->getProgrammer().getSelectedFixtures())
        if (auto* f = fixture.get())
            fixtureIDs.add (f->getID());
    engine->setChanged (true);
}

void CGroup::activate()
{
    // The batch object stays alive across every select and the single change message sent after
    // them.
    const CChangeBatch batch;
    auto& programmer = CEngine::getInstance()->getProgrammer();
    for (auto fixtureID : fixtureIDs)
        programmer.select (fixtureID, false);
    programmer.sendChangeMessage ("selection");
}
