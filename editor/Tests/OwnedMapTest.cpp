/*
 * Tests COwnedMap, a container that owns objects keyed by their id and keeps them in ascending id
 * order. The fixture fills the map with Counted objects, which bump a shared counter when
 * destroyed, so each test can tell how many objects the map deleted and when. expectContent checks
 * iteration order, size, get, contains and find together against an expected id-to-name map. The
 * weak references that get and getAt return are checked to turn null when the map deletes their
 * object and to follow an object through renumbering.
 */
#include "COwnedMap.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

using juce::String;

namespace
{
// A show object that counts its own destructions.
class Counted : public CIdentifiedObject
{
public:
    // The counter is held by reference and must outlive the object. In the fixture it is the
    // fixture's own counter.
    Counted (int objectID, const String& objectName, int& destroyedCounter) : destroyed (destroyedCounter)
    {
        id = objectID;
        name = objectName;
    }

    ~Counted() override { ++destroyed; }

private:
    int& destroyed;

    // Weak-referenceable because the map's get and getAt hand out weak references, and the
    // refused-object test holds one of its own.
    JUCE_DECLARE_WEAK_REFERENCEABLE (Counted)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Counted)
};

class OwnedMap : public ::testing::Test
{
protected:
    // The new object is meant to go straight into the map, which then owns it; the fixture never
    // deletes it itself.
    Counted* make (int id, const String& name = {}) { return new Counted (id, name, destroyed); }

    // Adds objects named "a<id>".
    void fill (std::initializer_list<int> ids)
    {
        for (int id : ids)
            ASSERT_TRUE (map.add (make (id, "a" + String (id))));
    }

    std::vector<int> idsInOrder() const
    {
        std::vector<int> ids;
        for (auto* object : map)
            ids.push_back (object->getID());
        return ids;
    }

    // Checks the map's invariants against the expected id -> name content: iteration in ascending id
    // order, every object found under its own id, nothing under any other id.
    void expectContent (const std::map<int, String>& expected, const std::vector<int>& absentIDs)
    {
        std::vector<int> expectedIDs;
        for (const auto& [id, name] : expected)
            expectedIDs.push_back (id);
        // A std::map yields its keys in ascending order, so this compares the map's iteration with
        // sorted order.
        EXPECT_EQ (expectedIDs, idsInOrder());
        EXPECT_EQ ((int) expected.size(), map.size());

        for (const auto& [id, name] : expected)
        {
            auto object = map.get (id);
            ASSERT_NE (nullptr, object.get()) << "id " << id;
            EXPECT_EQ (id, object->getID());
            EXPECT_EQ (name, object->getName());
            EXPECT_TRUE (map.contains (id));
            // get gives a weak reference and find a raw pointer; both must point to the same
            // object.
            EXPECT_EQ (object.get(), map.find (id)) << "the search of the sorted list finds the same";
        }

        for (int id : absentIDs)
        {
            EXPECT_EQ (nullptr, map.get (id).get()) << "id " << id;
            EXPECT_FALSE (map.contains (id)) << "id " << id;
            EXPECT_EQ (nullptr, map.find (id)) << "id " << id;
        }
    }

    // Declared before the map, so it is destroyed after the map, whose destructor still increments
    // it.
    int destroyed = 0;
    COwnedMap<Counted> map;
};
} // namespace

TEST_F (OwnedMap, KeepsObjectsInAscendingIDOrder)
{
    fill ({ 5, 2, 9 });

    EXPECT_EQ ((std::vector<int> { 2, 5, 9 }), idsInOrder());
    EXPECT_EQ (2, map.getFirst()->getID());
    EXPECT_EQ (9, map.getLast()->getID());
    EXPECT_EQ (5, map.getAt (1)->getID());
    // In the list [2, 5, 9] the object with id 9 sits at index 2.
    EXPECT_EQ (2, map.indexOf (map.get (9).get()));
}

TEST_F (OwnedMap, IDsAtTheEndsOfTheIntRangeSortInOrder)
{
    // A difference of these ids overflows; the order must not depend on it.
    fill ({ INT_MAX, 0, INT_MIN, -1, 1, INT_MIN + 1, INT_MAX - 1 });

    EXPECT_EQ ((std::vector<int> { INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX - 1, INT_MAX }), idsInOrder());
    // The object that had id INT_MIN is renumbered to 2 and must move from the front to between 1
    // and INT_MAX - 1.
    EXPECT_TRUE (map.changeID (INT_MIN, 2));
    EXPECT_EQ ((std::vector<int> { INT_MIN + 1, -1, 0, 1, 2, INT_MAX - 1, INT_MAX }), idsInOrder());
}

TEST_F (OwnedMap, PositionLookupsOutOfRangeAreNull)
{
    EXPECT_EQ (nullptr, map.getFirst());
    EXPECT_EQ (nullptr, map.getLast());
    EXPECT_EQ (nullptr, map.getAt (0).get());

    fill ({ 1, 2 });
    EXPECT_EQ (nullptr, map.getAt (-1).get());
    EXPECT_EQ (nullptr, map.getAt (map.size()).get());

    // Lives on the stack and is never added, so indexOf must report -1 for it, as it does for
    // null.
    Counted stranger (3, {}, destroyed);
    EXPECT_EQ (-1, map.indexOf (&stranger));
    EXPECT_EQ (-1, map.indexOf (nullptr));
}

TEST_F (OwnedMap, AWalkOverIDsFindsEachWhateverTheirOrder)
{
    // The walk's position only spares the search when the id asked is the one it expects: ids in any
    // order, missing ones and a position left anywhere must find what a plain search finds.
    fill ({ 2, 3, 5, 8, 9 });
    struct Case { const char* name; std::vector<int> ids; int startPosition; };
    const Case cases[] = {
        { "the list's order", { 2, 3, 5, 8, 9 }, 0 },
        { "falling", { 9, 8, 5, 3, 2 }, 0 },
        { "gaps and missing ids", { 1, 3, 4, 5, 6, 9, 10 }, 0 },
        { "repeated", { 3, 3, 5, 5, 2 }, 0 },
        { "from a position past the end", { 2, 9 }, 7 },
        { "from a negative position", { 5, 8 }, -3 },
    };

    for (const auto& c : cases)
    {
        // One position variable serves all ids of a case, as a walk over several ids would use it.
        int position = c.startPosition;
        for (int id : c.ids)
            EXPECT_EQ (map.find (id), map.find (id, position)) << c.name << ", id " << id;
    }
}

TEST_F (OwnedMap, RefusesNullAndTakenIDsAndDeletesTheRefusedObject)
{
    EXPECT_FALSE (map.add (nullptr));
    fill ({ 2 });

    // add deletes an object it refuses. The weak reference lets the test see that without touching
    // freed memory.
    juce::WeakReference<Counted> refused (make (2, "second"));
    EXPECT_FALSE (map.add (refused.get()));

    EXPECT_EQ (nullptr, refused.get());
    // Only the refused duplicate died; the object that already held id 2 stays, still named a2.
    EXPECT_EQ (1, destroyed);
    expectContent ({ { 2, "a2" } }, {});
}

TEST_F (OwnedMap, RemoveDeletesTheObjectAndNullsItsWeakReferences)
{
    fill ({ 2, 5, 9 });
    auto five = map.get (5);
    // Two weak references, one by id and one by position, both to the object with id 5.
    auto alsoFive = map.getAt (1);

    EXPECT_TRUE (map.remove (5));
    EXPECT_EQ (nullptr, five.get());
    EXPECT_EQ (nullptr, alsoFive.get());
    EXPECT_EQ (1, destroyed);
    expectContent ({ { 2, "a2" }, { 9, "a9" } }, { 5 });

    // Removing an id that is gone or never existed returns false and deletes nothing more.
    EXPECT_FALSE (map.remove (5));
    EXPECT_FALSE (map.remove (0));
    EXPECT_EQ (1, destroyed);
}

TEST_F (OwnedMap, ClearAndDestructionDeleteEveryObject)
{
    fill ({ 2, 5 });
    auto two = map.get (2);
    map.clear();
    EXPECT_EQ (nullptr, two.get());
    EXPECT_EQ (2, destroyed);
    expectContent ({}, { 2, 5 });

    int destroyedByMap = 0;
    {
        COwnedMap<Counted> scoped;
        // A counter of its own: these objects die only when the scoped map is destroyed at the
        // closing brace.
        scoped.add (new Counted (1, {}, destroyedByMap));
        scoped.add (new Counted (7, {}, destroyedByMap));
    }
    EXPECT_EQ (2, destroyedByMap);
}

TEST_F (OwnedMap, RenumberingAndSwapping)
{
    enum Operation { changeID, moveTo };

    struct Case
    {
        const char* name;
        Operation operation;
        int from, to;
        bool result;
        std::map<int, String> after;
        std::vector<int> absent;
    };

    const Case cases[] = {
        { "changeID onto a taken id", changeID, 2, 9, false, { { 2, "a2" }, { 5, "a5" }, { 9, "a9" } }, {} },
        { "changeID into a free id", changeID, 2, 7, true, { { 5, "a5" }, { 7, "a2" }, { 9, "a9" } }, { 2 } },
        { "changeID to the front", changeID, 9, 1, true, { { 1, "a9" }, { 2, "a2" }, { 5, "a5" } }, { 9 } },
        { "changeID of an absent id", changeID, 3, 4, false, { { 2, "a2" }, { 5, "a5" }, { 9, "a9" } }, { 3, 4 } },
        { "moveTo a taken id swaps", moveTo, 2, 9, true, { { 2, "a9" }, { 5, "a5" }, { 9, "a2" } }, {} },
        { "moveTo a taken id backwards", moveTo, 9, 5, true, { { 2, "a2" }, { 5, "a9" }, { 9, "a5" } }, {} },
        { "moveTo onto itself", moveTo, 2, 2, true, { { 2, "a2" }, { 5, "a5" }, { 9, "a9" } }, {} },
        { "moveTo a free id renumbers", moveTo, 5, 12, true, { { 2, "a2" }, { 9, "a9" }, { 12, "a5" } }, { 5 } },
        { "moveTo of an absent id", moveTo, 3, 9, false, { { 2, "a2" }, { 5, "a5" }, { 9, "a9" } }, { 3 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each clear deletes the three objects of the previous case. The first clear finds the map
        // empty.
        map.clear();
        fill ({ 2, 5, 9 });
        // Null when the from id is absent; it is dereferenced only for cases whose result is true.
        auto moved = map.get (c.from);

        // On a taken target moveTo swaps the two ids, while changeID refuses. On a free target
        // both renumber.
        const bool result = c.operation == changeID ? map.changeID (c.from, c.to) : map.moveTo (c.from, c.to);

        EXPECT_EQ (c.result, result);
        expectContent (c.after, c.absent);
        if (c.result)
        {
            EXPECT_EQ (c.to, moved->getID()) << "weak references follow the object, not the id";
        }
    }
    // Only the clears between cases deleted objects.
    EXPECT_EQ (3 * ((int) std::size (cases) - 1), destroyed);
}

TEST_F (OwnedMap, SortedInsertionAfterRenumbering)
{
    fill ({ 2, 5, 9 });
    // The swap leaves a9 under id 2 and a2 under id 9. Adding 7 and 1 afterwards must still place
    // them in sorted order, so the list stayed sorted by its new ids.
    ASSERT_TRUE (map.moveTo (2, 9));
    fill ({ 7, 1 });
    EXPECT_EQ ((std::vector<int> { 1, 2, 5, 7, 9 }), idsInOrder());
    EXPECT_EQ (String ("a2"), map.getLast()->getName());
}
