#pragma once

#include "CIdentifiedObject.h"
#include "JSONNumbers.h"

#include <juce_core/juce_core.h>

#include <algorithm>

// The owning container of show objects: an array sorted by ascending id that owns the objects, and an
// index from id to weak reference. Each guards itself with its own lock; no operation holds both.
template <class T>
class COwnedMap
{
public:
    using Ref = juce::WeakReference<T>;

    COwnedMap() : index (101) {}

    ~COwnedMap()
    {
        index.clear();
        objects.clear();
    }

    // Takes ownership; an object whose id is already present is deleted and refused.
    bool add (T* object)
    {
        if (object == nullptr)
            return false;

        std::unique_ptr<T> owned (object);
        const int id = object->getID();

        if (contains (id))
            return false;

        {
            const juce::ScopedLock sl (objects.getLock());
            objects.addSorted (*this, owned.release());
        }

        const juce::ScopedLock sl (index.getLock());
        index.set (id, Ref (object));
        return true;
    }

    Ref get (int id) const
    {
        const juce::ScopedLock sl (index.getLock());
        return index[id];
    }

    bool contains (int id) const
    {
        const juce::ScopedLock sl (index.getLock());
        return index.contains (id);
    }

    // The object of that id without a weak reference or a lock, found in the id-sorted list: for walks
    // over many objects on the message thread, which alone adds and removes them.
    T* find (int id) const
    {
        int position = -1;
        return find (id, position);
    }

    // find for a walk over many ids: position is where the walk expects the next id (just past the one
    // found before), so ids asked in the list's own order cost one comparison each and others a search.
    T* find (int id, int& position) const
    {
        // Read past the array's own lock, as above.
        const auto* first = objects.begin();
        const auto* last = objects.end();
        if (juce::isPositiveAndBelow (position, (int) (last - first)))
        {
            auto* expected = first[position];
            if (expected->getID() == id)
            {
                ++position;
                return expected;
            }
        }

        const auto* found = std::lower_bound (first, last, id, [] (T* object, int key) { return object->getID() < key; });
        if (found == last || (*found)->getID() != id)
            return nullptr;
        position = (int) (found - first) + 1;
        return *found;
    }

    Ref getAt (int position) const
    {
        const juce::ScopedLock sl (objects.getLock());
        return Ref (objects[position]);
    }

    int indexOf (T* object) const
    {
        const juce::ScopedLock sl (objects.getLock());
        return objects.indexOf (object);
    }

    T* getFirst() const
    {
        const juce::ScopedLock sl (objects.getLock());
        return objects.getFirst();
    }

    T* getLast() const
    {
        const juce::ScopedLock sl (objects.getLock());
        return objects.getLast();
    }

    int size() const { return objects.size(); }

    bool remove (int id)
    {
        T* object = nullptr;
        {
            const juce::ScopedLock sl (index.getLock());
            if (! index.contains (id))
                return false;
            object = index[id].get();
        }

        {
            const juce::ScopedLock sl (objects.getLock());
            objects.removeObject (object, true);
        }

        const juce::ScopedLock sl (index.getLock());
        index.remove (id);
        return true;
    }

    void clear()
    {
        {
            const juce::ScopedLock sl (index.getLock());
            index.clear();
        }
        const juce::ScopedLock sl (objects.getLock());
        objects.clear();
    }

    // Renumbers into a free id; false when fromID is absent or toID is taken.
    bool changeID (int fromID, int toID)
    {
        T* object = nullptr;
        {
            const juce::ScopedLock sl (index.getLock());
            if (! index.contains (fromID) || index.contains (toID))
                return false;
            object = index[fromID].get();
        }

        object->setID (toID);

        {
            const juce::ScopedLock sl (index.getLock());
            index.set (toID, Ref (object));
            index.remove (fromID);
        }

        sort();
        return true;
    }

    // Renumbers into toID, or swaps the ids of the two objects when toID is taken.
    bool moveTo (int fromID, int toID)
    {
        T* first = nullptr;
        T* second = nullptr;
        {
            const juce::ScopedLock sl (index.getLock());
            if (! index.contains (fromID))
                return false;
            first = index[fromID].get();
            second = index[toID].get();
        }

        if (second == nullptr)
            return changeID (fromID, toID);

        {
            const juce::ScopedLock sl (index.getLock());
            index.set (fromID, Ref (second));
            index.set (toID, Ref (first));
        }

        first->setID (toID);
        second->setID (fromID);
        sort();
        return true;
    }

    void sort()
    {
        const juce::ScopedLock sl (objects.getLock());
        objects.sort (*this);
    }

    // Iteration in ascending id order; takes no lock.
    T* const* begin() const { return objects.begin(); }
    T* const* end() const { return objects.end(); }

    // Used by OwnedArray's sorted insertion and sort.
    int compareElements (T* first, T* second) const { return JSONNumbers::compare (first->getID(), second->getID()); }

private:
    juce::OwnedArray<T, juce::CriticalSection> objects;
    juce::HashMap<int, Ref, juce::DefaultHashFunctions, juce::CriticalSection> index;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (COwnedMap)
};
