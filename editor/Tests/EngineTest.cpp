/*
 * Unit tests for the CEngine singleton: its defaults, the executer grid, master and speed
 * clamping, typed and word-based add, remove and move of show objects, id allocation, layer
 * lookup, allOff and clearAll. Each test runs on the instance from getInstance with its render
 * timer stopped, and a MessageRecorder listener captures the words the engine broadcasts. words()
 * flushes the message queue before reading, so asynchronous notifications are visible to the
 * assertions. The Kind table lets one loop drive every object kind through the same add, remove
 * and exists lambdas, with flags for what removeObject and moveObject accept. TearDown deletes the
 * singleton so no show state reaches the next test.
 */
#include "CArtNetInterface.h"
#include "CEngine.h"
#include "CSACNInterface.h"
#include "CSerialDMXInterface.h"
#include "MessageRecorder.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <type_traits>

#include <algorithm>
#include <functional>
#include <set>

using juce::String;
using juce::StringArray;

namespace
{
// Builds a T carrying the given id, using the first constructor shape T offers: (int), then (int,
// var), then the default one. The caller owns the result until it is handed to the engine.
template <class T>
T* withID (int id)
{
    T* object = nullptr;
    // if constexpr discards the branches T cannot compile, so one template serves kinds with
    // different constructors. CFixture, for example, takes the (int) branch.
    if constexpr (std::is_constructible_v<T, int>)
        object = new T (id);
    else if constexpr (std::is_constructible_v<T, int, const juce::var&>)
        object = new T (id, juce::var());
    else
        object = new T();
    // setID runs after every branch, so the id holds even when the constructor used takes none.
    object->setID (id);
    return object;
}

// Each test gets a fresh engine with its timer stopped, so nothing renders behind the test's back.
class Engine : public ::testing::Test
{
protected:
    // The timer stops first so the render tick never runs during a test. Messages still queued
    // from earlier engines are delivered before the recorder is attached, so it starts empty.
    void SetUp() override
    {
        engine = CEngine::getInstance();
        engine->stopTimer();
        TestHelpers::deliverPendingMessages();
        engine->addListener (&recorder);
    }

    // The recorder is detached before the engine is deleted. Messages queued by the deletion are
    // then delivered so they cannot land in the next test's recorder.
    void TearDown() override
    {
        engine->removeListener (&recorder);
        engine->stopTimer();
        CEngine::deleteInstance();
        TestHelpers::deliverPendingMessages();
    }

    // The words delivered since the last call, without the render tick's.
    StringArray words()
    {
        // Delivering the queue first is what makes asynchronously posted words appear. Clearing
        // afterwards lets a test call words() just to discard earlier traffic, as several tests do
        // before the step they check.
        TestHelpers::deliverPendingMessages();
        auto delivered = recorder.messages();
        delivered.removeString ("dmxOutput");
        recorder.clear();
        return delivered;
    }

    CEngine* engine = nullptr;
    // Attached in SetUp; every broadcast word collects here until words() clears it.
    MessageRecorder recorder;
};

// One kind of show object as the engine's typed operations see it. add with id 0 hands over null.
struct Kind
{
    // The word the engine broadcasts for this kind and accepts in removeObject and moveObject.
    const char* word;
    std::function<void (CEngine&, int)> add;
    std::function<void (CEngine&, int)> remove;
    std::function<bool (CEngine&, int)> exists;
    // Whether removeObject with this word deletes the object; the table below sets it false for
    // profile and fixture.
    bool removableByWord;
    // Whether moveObject with this word renumbers the object; false only for profile.
    bool movable;
};

// Any nonzero id, negatives included, builds a real object; 0 yields null so the add lambdas can
// test how the engine treats null.
template <class T>
T* objectOrNull (int id)
{
    return id != 0 ? withID<T> (id) : nullptr;
}

// Function-local static, built on the first call and shared by all tests. The loops visit kinds in
// this order.
const std::vector<Kind>& allKinds()
{
    static const std::vector<Kind> kinds = {
        { "profile",
          [] (CEngine& e, int id) { e.addProfile (objectOrNull<CProfile> (id)); },
          [] (CEngine& e, int id) { e.removeProfile (id); },
          [] (CEngine& e, int id) { return e.getProfile (id) != nullptr; },
          false, false },
        { "fixture",
          [] (CEngine& e, int id) { e.addFixture (objectOrNull<CFixture> (id)); },
          [] (CEngine& e, int id) { e.removeFixture (id); },
          [] (CEngine& e, int id) { return e.getFixture (id) != nullptr; },
          false, true },
        { "preset",
          [] (CEngine& e, int id) { e.addPreset (objectOrNull<CPreset> (id)); },
          [] (CEngine& e, int id) { e.removePreset (id); },
          [] (CEngine& e, int id) { return e.getPreset (id) != nullptr; },
          true, true },
        { "cuelist",
          [] (CEngine& e, int id) { e.addCueList (objectOrNull<CCueList> (id)); },
          [] (CEngine& e, int id) { e.removeCueList (id); },
          [] (CEngine& e, int id) { return e.getCueList (id) != nullptr; },
          true, true },
        { "group",
          [] (CEngine& e, int id) { e.addGroup (objectOrNull<CGroup> (id)); },
          [] (CEngine& e, int id) { e.removeGroup (id); },
          [] (CEngine& e, int id) { return e.getGroup (id) != nullptr; },
          true, true },
        { "effect",
          [] (CEngine& e, int id) { e.addEffect (objectOrNull<CEffect> (id)); },
          [] (CEngine& e, int id) { e.removeEffect (id); },
          [] (CEngine& e, int id) { return e.getEffect (id) != nullptr; },
          true, true },
        { "sequence",
          [] (CEngine& e, int id) { e.addSequence (objectOrNull<CSequence> (id)); },
          [] (CEngine& e, int id) { e.removeSequence (id); },
          [] (CEngine& e, int id) { return e.getSequence (id) != nullptr; },
          true, true },
        { "layout",
          [] (CEngine& e, int id) { e.addLayout (objectOrNull<CLayout> (id)); },
          [] (CEngine& e, int id) { e.removeLayout (id); },
          [] (CEngine& e, int id) {
              // The layout kind checks existence by scanning getLayouts for a matching id,
              // skipping null entries.
              for (auto& layout : e.getLayouts())
                  if (layout != nullptr && layout->getID() == id)
                      return true;
              return false;
          },
          true, true },
    };
    return kinds;
}
} // namespace

// A fresh engine is expected to have master 1, speed 60, all flags off, no recording sequence,
// three interfaces in Art-Net, sACN, serial order, and zeros everywhere in the output.
TEST_F (Engine, StartsWithDefaultsOutputsInOrderAndZeroedImage)
{
    EXPECT_FLOAT_EQ (1.0f, engine->getMaster());
    EXPECT_FLOAT_EQ (60.0f, engine->getSpeed());
    EXPECT_FALSE (engine->isBlackout());
    EXPECT_FALSE (engine->isChanged());
    EXPECT_FALSE (engine->isLoading());
    EXPECT_EQ (nullptr, engine->getRecordingSequence().get());

    const auto& interfaces = engine->getInterfaces();
    ASSERT_EQ (3, interfaces.size());
    EXPECT_EQ (static_cast<CDMXInterface*> (engine->getArtNetInterface()), interfaces[0]);
    EXPECT_EQ (static_cast<CDMXInterface*> (engine->getSACNInterface()), interfaces[1]);
    EXPECT_EQ (static_cast<CDMXInterface*> (engine->getSerialInterface()), interfaces[2]);

    for (int i = 0; i < numUniverses; ++i)
    {
        const auto* block = engine->getUniverseOutput (i);
        ASSERT_NE (nullptr, block);
        // Counting zeros and comparing the count with the block length checks that every channel
        // is 0 in one expression.
        EXPECT_EQ (std::count (block, block + numChannelsPerUniverse, 0), numChannelsPerUniverse);
    }
    const auto* image = engine->getDMXImage();
    EXPECT_EQ (std::count (image, image + dmxImageSize, 0), dmxImageSize);
}

// Expects 201 executers: the main one (id 1, page 0, index 1) plus twenty pages of ten. Each page
// executer's id packs the page into the high 16 bits and the index into the low ones, and looking
// it up by that id returns the same object.
TEST_F (Engine, HasTheMainExecuterAndTwentyPagesOfTen)
{
    std::set<int> ids;
    auto main = engine->getMainExecuter();
    ASSERT_NE (nullptr, main.get());
    EXPECT_EQ (1, main->getID());
    EXPECT_EQ (0, main->getPage());
    EXPECT_EQ (1, main->getIndex());
    ids.insert (main->getID());

    for (int page = 1; page <= numExecuterPages; ++page)
    {
        for (int index = 1; index <= numExecutersPerPage; ++index)
        {
            auto executer = engine->getExecuter (page, index);
            ASSERT_NE (nullptr, executer.get()) << page << "." << index;
            // Worked id: page 3, index 7 gives 3 << 16 | 7 = 196608 + 7 = 196615, which is checked
            // again below.
            EXPECT_EQ (page << 16 | index, executer->getID());
            EXPECT_EQ (page, executer->getPage());
            EXPECT_EQ (index, executer->getIndex());
            EXPECT_EQ (executer.get(), engine->getExecuter (executer->getID()).get());
            ids.insert (executer->getID());
        }
    }
    // The set keeps only distinct ids, so a size of 201 proves no two executers share one.
    EXPECT_EQ (201u, ids.size());
    EXPECT_EQ (196615, engine->getExecuter (3, 7)->getID());

    // Page 0 holds only index 1, indices 0 and 11 fall outside 1..10, and page 21 is past the last
    // page.
    for (auto [page, index] : { std::pair (0, 2), std::pair (1, 0), std::pair (1, 11), std::pair (21, 1) })
        EXPECT_EQ (nullptr, engine->getExecuter (page, index).get()) << page << "." << index;
    EXPECT_EQ (nullptr, engine->getExecuter (0).get());
    EXPECT_EQ (nullptr, engine->getExecuter (-1).get());
}

TEST_F (Engine, MasterAndSpeedAreClampedAndNotifyOnlyWhenAsked)
{
    // Lambdas rather than member-function pointers: a table of those crashed in the GCC 12 sanitizer
    // build before the call reached the engine.
    using Setter = std::function<void (CEngine&, float, bool)>;
    using Getter = std::function<float (CEngine&)>;
    const Setter setMaster = [] (CEngine& e, float v, bool notify) { e.setMaster (v, notify, nullptr); };
    const Setter setSpeed = [] (CEngine& e, float v, bool notify) { e.setSpeed (v, notify, nullptr); };
    const Getter getMaster = [] (CEngine& e) { return e.getMaster(); };
    const Getter getSpeed = [] (CEngine& e) { return e.getSpeed(); };

    // set and get refer to the lambdas above, which outlive the cases array. A null word means no
    // message is expected.
    struct Case
    {
        const char* name;
        const Setter& set;
        const Getter& get;
        float value;
        bool notify;
        float stored;
        const char* word;
    };

    const Case cases[] = {
        { "master above 1", setMaster, getMaster, 1.5f, true, 1.0f, "master" },
        { "master below 0", setMaster, getMaster, -0.25f, true, 0.0f, "master" },
        { "master in range", setMaster, getMaster, 0.4f, true, 0.4f, "master" },
        { "master silent, still clamped", setMaster, getMaster, 7.0f, false, 1.0f, nullptr },
        { "speed below 0", setSpeed, getSpeed, -5.0f, true, 0.0f, "speed" },
        { "speed above 300", setSpeed, getSpeed, 400.0f, true, 300.0f, "speed" },
        { "speed in range", setSpeed, getSpeed, 128.5f, true, 128.5f, "speed" },
        { "speed silent, still clamped", setSpeed, getSpeed, -1.0f, false, 0.0f, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The flag is reset for each case so isChanged reflects only this setter call.
        engine->setChanged (false);
        c.set (*engine, c.value, c.notify);

        EXPECT_FLOAT_EQ (c.stored, c.get (*engine));
        EXPECT_EQ (c.notify, engine->isChanged());
        // Master clamps to 0..1 and speed to 0..300. With notify false the value is still clamped,
        // but nothing is flagged and no word is sent.
        EXPECT_EQ (c.word != nullptr ? StringArray (c.word) : StringArray(), words());
    }
}

TEST_F (Engine, MasterAndSpeedSkipTheExceptedListener)
{
    MessageRecorder fader;
    engine->addListener (&fader);

    // The listener passed as the third argument is skipped, while the fixture's recorder still
    // gets both words.
    engine->setMaster (0.5f, true, &fader);
    engine->setSpeed (90.0f, true, &fader);

    EXPECT_EQ (StringArray ("master", "speed"), words());
    EXPECT_EQ (0, fader.count());
    engine->removeListener (&fader);
}

TEST_F (Engine, BlackoutTogglesAndNotifies)
{
    engine->toggleBlackout();
    EXPECT_TRUE (engine->isBlackout());
    EXPECT_TRUE (engine->isChanged());
    engine->toggleBlackout();
    EXPECT_FALSE (engine->isBlackout());
    // Each toggle broadcasts BO, so two toggles yield two words.
    EXPECT_EQ (StringArray ("BO", "BO"), words());
}

// setProjectName never flags a change. setProjectID flags one only when the new id differs from
// the stored one. Neither broadcasts a word.
TEST_F (Engine, ProjectStrings)
{
    engine->setProjectName ("Gala");
    EXPECT_FALSE (engine->isChanged()) << "the cloud name is not a model edit";
    EXPECT_EQ (String ("Gala"), engine->getProjectName());

    engine->setProjectID ("");
    EXPECT_FALSE (engine->isChanged()) << "an unchanged id is no edit";
    engine->setProjectID ("abc");
    EXPECT_TRUE (engine->isChanged());
    engine->setChanged (false);
    engine->setProjectID ("abc");
    EXPECT_FALSE (engine->isChanged());
    EXPECT_EQ (String ("abc"), engine->getProjectID());
    EXPECT_TRUE (words().isEmpty()) << "the change flag sends no message";
}

TEST_F (Engine, ProjectUniqueIDIsAVersion4UUIDCreatedOnce)
{
    const auto id = engine->getProjectUniqueID();

    // The id is 32 lowercase hex digits without dashes. Digit 12 is the version nibble, and digit
    // 16 carries the RFC 4122 variant bits 10, so it must be 8, 9, a or b.
    ASSERT_EQ (32, id.length()) << id;
    EXPECT_TRUE (id.containsOnly ("0123456789abcdef")) << id;
    EXPECT_EQ ('4', id[12]) << "version nibble: " << id;
    EXPECT_TRUE (String ("89ab").containsChar (id[16])) << "variant bits 10: " << id;
    // A second call returns the same string, so the id is made once per engine.
    EXPECT_EQ (id, engine->getProjectUniqueID());

    // After deleteInstance the stored pointer is stale. The test rebuilds the engine, stops its
    // timer and reattaches the recorder as SetUp would; TearDown later deletes this new instance.
    CEngine::deleteInstance();
    engine = CEngine::getInstance();
    engine->stopTimer();
    engine->addListener (&recorder);
    EXPECT_NE (id, engine->getProjectUniqueID());
}

// For each kind: a null add is ignored. A new id is stored, flags a change and sends the kind's
// word. Removing flags and sends the word. Removing a missing id does neither.
TEST_F (Engine, TypedAddAndRemoveNotifyAndFlagEveryKind)
{
    for (const auto& kind : allKinds())
    {
        SCOPED_TRACE (kind.word);
        const StringArray word (kind.word);

        engine->setChanged (false);
        kind.add (*engine, 0);
        EXPECT_FALSE (engine->isChanged()) << "null is ignored entirely";
        EXPECT_TRUE (words().isEmpty());

        kind.add (*engine, 3);
        EXPECT_TRUE (kind.exists (*engine, 3));
        EXPECT_TRUE (engine->isChanged());
        EXPECT_EQ (word, words());

        // A taken id: the map refuses (and deletes) the object, the add still reports an edit.
        engine->setChanged (false);
        kind.add (*engine, 3);
        EXPECT_TRUE (engine->isChanged());
        EXPECT_EQ (word, words());

        engine->setChanged (false);
        kind.remove (*engine, 3);
        EXPECT_FALSE (kind.exists (*engine, 3));
        EXPECT_TRUE (engine->isChanged());
        EXPECT_EQ (word, words());

        engine->setChanged (false);
        kind.remove (*engine, 3);
        EXPECT_FALSE (engine->isChanged()) << "removing nothing is no edit";
        EXPECT_TRUE (words().isEmpty());
    }
}

TEST_F (Engine, RemoveAndMoveByTypeWord)
{
    for (const auto& kind : allKinds())
    {
        SCOPED_TRACE (kind.word);
        kind.add (*engine, 2);
        words();

        engine->setChanged (false);
        // moveObject renumbers 2 to 5 only for movable kinds. For profile, id 2 stays in place,
        // nothing is flagged and no word is sent.
        engine->moveObject (kind.word, 2, 5, true);
        EXPECT_EQ (kind.movable, kind.exists (*engine, 5));
        EXPECT_EQ (! kind.movable, kind.exists (*engine, 2));
        EXPECT_EQ (kind.movable, engine->isChanged());
        EXPECT_EQ (kind.movable ? StringArray (kind.word) : StringArray(), words());

        // The object now lives at 5 if it moved, otherwise still at 2.
        const int id = kind.movable ? 5 : 2;
        // removeObject deletes only kinds marked removableByWord. The typed remove afterwards
        // clears whatever is left, so the next kind starts from an empty map.
        engine->removeObject (kind.word, id);
        EXPECT_EQ (! kind.removableByWord, kind.exists (*engine, id));
        kind.remove (*engine, id);
        EXPECT_FALSE (kind.exists (*engine, id));
        words();
    }

    // Words are compared case-sensitively; unknown words do nothing.
    engine->addGroup (withID<CGroup> (4));
    words();
    engine->setChanged (false);
    // Wrong case, a plural, the empty word and a kind that is not in the table each leave group 4
    // untouched.
    for (auto* word : { "Group", "groups", "", "executer" })
    {
        engine->removeObject (word, 4);
        engine->moveObject (word, 4, 8, false);
    }
    EXPECT_NE (nullptr, engine->getGroup (4).get());
    EXPECT_FALSE (engine->isChanged());
    EXPECT_TRUE (words().isEmpty());
}

TEST_F (Engine, MoveOntoATakenIDSwapsAndSendsEvenWhenNothingMoved)
{
    auto* a = withID<CGroup> (2);
    a->setName ("A");
    auto* b = withID<CGroup> (5);
    b->setName ("B");
    engine->addGroup (a);
    engine->addGroup (b);
    words();
    engine->setChanged (false);

    // Moving group 2 onto the taken id 5 swaps the two objects' ids. getGroups then still lists id
    // 2 before id 5.
    engine->moveObject ("group", 2, 5, false);
    EXPECT_EQ (String ("A"), engine->getGroup (5)->getName());
    EXPECT_EQ (String ("B"), engine->getGroup (2)->getName());
    auto groups = engine->getGroups();
    ASSERT_EQ (2, groups.size());
    EXPECT_EQ (2, groups[0]->getID());
    EXPECT_EQ (5, groups[1]->getID());
    EXPECT_TRUE (engine->isChanged());

    engine->setChanged (false);
    // Moving a missing id flags nothing, yet both moveObject calls broadcast the group word.
    engine->moveObject ("group", 9, 10, false);
    EXPECT_FALSE (engine->isChanged()) << "nothing moved, nothing to save";
    EXPECT_EQ (StringArray ("group", "group"), words());
}

// The next id is one above the highest id in use, not the lowest free one. Adding 7, 1 and 2 gives
// 8; removing 1 still gives 8; removing 7 leaves 2 as the highest, so 3.
TEST_F (Engine, NextFreeIDIsHighestPlusOne)
{
    struct Case
    {
        const char* word;
        std::function<int (CEngine&)> next;
    };
    const Case cases[] = {
        { "fixture", [] (CEngine& e) { return e.getNextFixtureID(); } },
        { "profile", [] (CEngine& e) { return e.getNextProfileID(); } },
        { "cuelist", [] (CEngine& e) { return e.getNextCueListID(); } },
        { "layout", [] (CEngine& e) { return e.getNextLayoutID(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.word);
        // Picks the Kind whose word matches. Every case word must be in the table, since the
        // iterator is dereferenced without a check.
        const auto& kind = *std::find_if (allKinds().begin(), allKinds().end(),
                                          [&] (const Kind& k) { return String (k.word) == c.word; });
        // An empty map gives 1.
        EXPECT_EQ (1, c.next (*engine));
        for (int id : { 7, 1, 2 })
            kind.add (*engine, id);
        EXPECT_EQ (8, c.next (*engine));
        kind.remove (*engine, 1);
        EXPECT_EQ (8, c.next (*engine)) << "gaps are not reused";
        kind.remove (*engine, 7);
        EXPECT_EQ (3, c.next (*engine));
    }
}

// Objects with id 0 or below are stored but no getter returns them. Both fixtures are held, yet
// getFixture for 0 and for -2 gives null.
TEST_F (Engine, GetsTreatIDsOfZeroOrBelowAsNone)
{
    engine->addFixture (withID<CFixture> (0));
    engine->addProfile (withID<CProfile> (0));
    engine->addPreset (withID<CPreset> (0));
    engine->addFixture (withID<CFixture> (-2));

    EXPECT_EQ (nullptr, engine->getFixture (0).get());
    EXPECT_EQ (nullptr, engine->getFixture (-2).get());
    EXPECT_EQ (nullptr, engine->getProfile (0).get());
    EXPECT_EQ (nullptr, engine->getPreset (0).get());
    EXPECT_EQ (2, engine->getFixtures().size()) << "they are stored all the same";

    engine->addCueList (withID<CCueList> (0));
    engine->addGroup (withID<CGroup> (0));
    engine->addEffect (withID<CEffect> (0));
    engine->addSequence (withID<CSequence> (0));
    EXPECT_EQ (nullptr, engine->getCueList (0).get());
    EXPECT_EQ (nullptr, engine->getGroup (0).get());
    EXPECT_EQ (nullptr, engine->getEffect (0).get());
    EXPECT_EQ (nullptr, engine->getSequence (0).get());
    // The one list held is the id-0 list added just above.
    EXPECT_EQ (1, engine->getCueLists().size());

    // getFixturesByIDs keeps one slot per requested id, null for ids it will not resolve.
    const auto picked = engine->getFixturesByIDs ({ 0, -2 });
    ASSERT_EQ (2, picked.size());
    EXPECT_EQ (nullptr, picked[0].get());
    EXPECT_EQ (nullptr, picked[1].get());
}

// An executer without a cue list holds id 0: a list stored under 0 must not become its list.
TEST_F (Engine, ExecuterWithoutCueListDoesNotPlayAListStoredUnderZero)
{
    auto* listUnderZero = withID<CCueList> (0);
    engine->addCueList (listUnderZero);
    auto executer = engine->getExecuter (1, 1);
    ASSERT_NE (nullptr, executer.get());
    ASSERT_EQ (0, executer->getCueListID());

    // A Go press on the unbound executer must not look up cue list 0, so the list stays stopped.
    executer->pressButton (CExecuter::buttonGo, false);
    EXPECT_FALSE (listUnderZero->isRunning());
}

TEST_F (Engine, PresetBySlotAndCategory)
{
    engine->addPreset (withID<CPreset> (3 << 16 | 7));
    ASSERT_NE (nullptr, engine->getPreset (7, 3).get());
    // The first argument fills the low 16 bits and the second the high bits: 3 << 16 | 7 = 196615
    // is found by (7, 3), and the swapped (3, 7) finds nothing.
    EXPECT_EQ (196615, engine->getPreset (7, 3)->getID());
    EXPECT_EQ (nullptr, engine->getPreset (3, 7).get());
}

TEST_F (Engine, FixturesByLayerAndByIDs)
{
    const char* layers[] = { "Stage", "", "Floor", "Stage", "all", "stage" };
    for (int i = 0; i < (int) std::size (layers); ++i)
    {
        auto* fixture = new CFixture (i + 1);
        fixture->setLayer (layers[i]);
        engine->addFixture (fixture);
    }

    // getLayerNames starts with all, then lists each distinct non-empty layer in fixture order,
    // compared case-sensitively. A fixture layer named all is not repeated, and empty layers are
    // left out.
    EXPECT_EQ (StringArray ("all", "Stage", "Floor", "stage"), engine->getLayerNames());

    auto stage = engine->getFixtures ("Stage");
    ASSERT_EQ (2, stage.size());
    EXPECT_EQ (1, stage[0]->getID());
    EXPECT_EQ (4, stage[1]->getID());
    // An empty filter returns every fixture, and an unknown layer returns none.
    EXPECT_EQ (6, engine->getFixtures ("").size());
    EXPECT_EQ (0, engine->getFixtures ("Nowhere").size());

    // The result keeps the request's order and length, with null for ids not in the show.
    auto picked = engine->getFixturesByIDs ({ 5, 99, 2 });
    ASSERT_EQ (3, picked.size());
    EXPECT_EQ (5, picked[0]->getID());
    EXPECT_EQ (nullptr, picked[1].get());
    EXPECT_EQ (2, picked[2]->getID());
}

TEST_F (Engine, LayerNamesOfAnEmptyShowAreJustAll)
{
    EXPECT_EQ (StringArray ("all"), engine->getLayerNames());
}

TEST_F (Engine, AllOffSwitchesOffEveryListBelowHighPriorityButTheMainExecuters)
{
    struct Case
    {
        int page, index, priority; // page -1: the list runs on no executer
        bool stillRunning;
    };
    // allOff should stop lists below priorityHigh, whether bound to a page executer or to none.
    // Lists at priorityHigh or above keep running, and so does the list on the main executer.
    const Case cases[] = {
        { 1, 1, CCueList::priorityLow, false },
        { 1, 2, CCueList::priorityNormal, false },
        { 2, 5, 59, false },
        { 3, 7, CCueList::priorityHigh, true },
        { 20, 10, CCueList::prioritySuper, true },
        { 0, 1, CCueList::priorityLow, true }, // the main executer is never switched off
        // A list no executer plays (one the main executer gave up for another) has no Off button of its own.
        { -1, 0, CCueList::priorityNormal, false },
        { -1, 0, 59, false },
        { -1, 0, CCueList::priorityHigh, true },
    };

    int listID = 0;
    for (const auto& c : cases)
    {
        // Each list gets one cue and is started with go, so it runs before allOff. List ids follow
        // the case order from 1.
        auto* list = new CCueList (++listID);
        list->setPriority (c.priority);
        list->insertCue (new CCue (0, 0, juce::var()), 0);
        list->go();
        engine->addCueList (list);
        // Cases with page -1 stay unbound. The others bind through the packed id, so page 0, index
        // 1 gives 1, the main executer.
        if (c.page >= 0)
            engine->getExecuter (c.page << 16 | c.index)->setCueList (listID);
    }

    engine->allOff();

    listID = 0;
    for (const auto& c : cases)
        EXPECT_EQ (c.stillRunning, engine->getCueList (++listID)->isRunning())
            << c.page << "." << c.index << " priority " << c.priority;
}

TEST_F (Engine, RemovingACueListUnbindsItsExecuters)
{
    engine->addCueList (new CCueList (4));
    engine->addCueList (new CCueList (5));
    auto first = engine->getExecuter (2, 3);
    auto second = engine->getExecuter (5, 1);
    auto other = engine->getExecuter (1, 1);
    first->setCueList (4);
    second->setCueList (4);
    other->setCueList (5);
    // Binding a list switches the executer to control mode 1, so the later check against 0 shows
    // the unbind.
    ASSERT_EQ (1, first->getControlMode());
    words();
    engine->setChanged (false);

    // Both executers bound to list 4 go back to list 0 and mode 0, while 1.1 keeps list 5. Only
    // one cuelist word is broadcast.
    engine->removeCueList (4);

    EXPECT_EQ (nullptr, engine->getCueList (4).get());
    for (auto& executer : { first, second })
    {
        EXPECT_EQ (0, executer->getCueListID());
        EXPECT_EQ (0, executer->getControlMode());
    }
    EXPECT_EQ (5, other->getCueListID());
    EXPECT_EQ (1, other->getControlMode());
    EXPECT_TRUE (engine->isChanged());
    EXPECT_EQ (StringArray ("cuelist"), words());
}

TEST_F (Engine, ClearAllEmptiesTheShowAndAnnouncesEveryKindInOrder)
{
    for (const auto& kind : allKinds())
        kind.add (*engine, 1);
    engine->getExecuter (4, 4)->setCueList (1);
    engine->getExecuter (4, 5)->setButtonOnly (true);
    engine->getExecuter (4, 6)->setControlMode (2);
    engine->setRecordingSequence (engine->getSequence (1));
    engine->setMaster (0.5f, true, nullptr);
    engine->setSpeed (120.0f, true, nullptr);
    engine->toggleBlackout();
    engine->setChanged (false);
    words();

    // clearAll removes every kind and the recording sequence, and resets each executer's list,
    // control mode and button-only state. Master, speed and blackout keep their values, and the
    // change flag stays false.
    engine->clearAll();

    EXPECT_EQ (StringArray ("layout", "sequence", "effect", "cuelist", "group", "preset", "fixture", "profile"),
               words());
    for (const auto& kind : allKinds())
        EXPECT_FALSE (kind.exists (*engine, 1)) << kind.word;
    EXPECT_EQ (nullptr, engine->getRecordingSequence().get());

    // Id 1 is the main executer; the others are the three page-4 executers configured above.
    for (int id : { 4 << 16 | 4, 4 << 16 | 5, 4 << 16 | 6, 1 })
    {
        auto executer = engine->getExecuter (id);
        ASSERT_NE (nullptr, executer.get()) << "executers stay";
        EXPECT_EQ (0, executer->getControlMode());
        EXPECT_EQ (0, executer->getCueListID());
        EXPECT_FALSE (executer->isButtonOnly());
    }

    EXPECT_FLOAT_EQ (0.5f, engine->getMaster());
    EXPECT_FLOAT_EQ (120.0f, engine->getSpeed());
    EXPECT_TRUE (engine->isBlackout());
    EXPECT_FALSE (engine->isChanged());
}

TEST_F (Engine, DeletingTheEngineLetsTheNextRequestBuildAFreshOne)
{
    engine->addGroup (withID<CGroup> (1));
    auto group = engine->getGroup (1);
    CEngine::deleteInstance();
    // The handle taken from getGroup reads null once the engine is deleted, so it does not keep
    // the group alive.
    EXPECT_EQ (nullptr, group.get());

    // The next getInstance builds a new, empty engine. The fixture state is restored by hand, as
    // in SetUp.
    engine = CEngine::getInstance();
    engine->stopTimer();
    engine->addListener (&recorder);
    EXPECT_EQ (nullptr, engine->getGroup (1).get());
}
