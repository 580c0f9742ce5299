/*
 * Tests CLayout, which holds a layout's name, zoom, offset and a map from fixture ID to position,
 * and the engine's list of layouts. Every case runs on the EngineTest fixture, so an edit can be
 * checked for whether it marks the project changed. The cases cover how the zoom is bounded, how
 * the offset is stored divided by the zoom, how points are read from text, the JSON key order and
 * round trip, reading a file with fields missing or bad, and the engine's next layout ID.
 */
#include "CEngine.h"
#include "CLayout.h"
#include "ValueTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

using juce::String;
using Point = juce::Point<int>;
using ValueTestSupport::parse;

namespace
{
class LayoutTest : public ValueTestSupport::EngineTest
{
protected:
    // Runs an edit and says whether it marked the project changed.
    bool marksChanged (std::function<void()> edit)
    {
        // Clearing the flag first makes the result depend on this edit alone; otherwise a change
        // from an earlier edit would read as true.
        engine->setChanged (false);
        edit();
        return engine->isChanged();
    }
};
} // namespace

TEST_F (LayoutTest, NewLayout)
{
    CLayout layout (4);
    EXPECT_EQ (String ("Layout 4"), layout.getName());
    EXPECT_EQ (1.0f, layout.getZoom());
    EXPECT_EQ (Point(), layout.getOffset());
    EXPECT_TRUE (layout.getFixtureIDs().isEmpty());
}

TEST_F (LayoutTest, ZoomStaysBetweenHalfAndDouble)
{
    CLayout layout (1);
    struct Case { float zoom; float expected; bool changed; };
    // The rows run in order on one layout: 0.4 and 2.5 are ignored, leaving 1.0. Setting 2.0 marks
    // a change the first time but not when repeated. NaN is ignored, so 0.5 stays.
    const Case cases[] = {
        { 0.4f, 1.0f, false }, { 2.5f, 1.0f, false }, { 2.0f, 2.0f, true }, { 2.0f, 2.0f, false },
        { 0.5f, 0.5f, true }, { std::numeric_limits<float>::quiet_NaN(), 0.5f, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.changed, marksChanged ([&] { layout.setZoom (c.zoom); })) << c.zoom;
        EXPECT_EQ (c.expected, layout.getZoom()) << c.zoom;
    }
}

TEST_F (LayoutTest, OffsetIsStoredUnzoomed)
{
    CLayout layout (1);
    layout.setZoom (2.0f);
    // With zoom 2 the offset is stored as 101/2 = 50 and 50/2 = 25, which is what the JSON shows.
    // getOffset multiplies back, so it returns 100, 50 and the odd 1 is lost.
    EXPECT_TRUE (marksChanged ([&] { layout.setOffset ({ 101, 50 }); }));
    EXPECT_EQ (Point (100, 50), layout.getOffset());
    EXPECT_EQ (String ("50, 25"), layout.toJSON()["offset"].toString());

    layout.setZoom (0.5f);
    // With zoom 0.5, -7 and 3 are stored as -14 and 6, and getOffset multiplies them back to -7,
    // 3.
    layout.setOffset ({ -7, 3 });
    EXPECT_EQ (String ("-14, 6"), layout.toJSON()["offset"].toString());
    EXPECT_EQ (Point (-7, 3), layout.getOffset());
}

TEST_F (LayoutTest, PositionsPerFixtureIncludingTheOrigin)
{
    CLayout layout (1);
    EXPECT_TRUE (marksChanged ([&] { layout.addFixture (3, { 120, -40 }); }));
    // Adding a fixture that is already at that position does not mark the project changed.
    EXPECT_FALSE (marksChanged ([&] { layout.addFixture (3, { 120, -40 }); }));
    EXPECT_TRUE (layout.containsFixture (3));
    EXPECT_EQ (Point (120, -40), layout.getPosition (3));

    // (0, 0) is a position like any other, for a new fixture and for a move.
    EXPECT_TRUE (marksChanged ([&] { layout.addFixture (5, {}); }));
    EXPECT_TRUE (layout.containsFixture (5));
    layout.setPosition (3, {});
    EXPECT_TRUE (layout.containsFixture (3));
    EXPECT_EQ (Point(), layout.getPosition (3));

    // An unplaced fixture reads as the origin too, so only containsFixture tells whether a fixture
    // is placed or absent.
    EXPECT_FALSE (layout.containsFixture (9));
    EXPECT_EQ (Point(), layout.getPosition (9));

    // The order of getFixtureIDs is not relied on, so the IDs are sorted before comparing.
    auto ids = layout.getFixtureIDs();
    ids.sort();
    EXPECT_EQ (juce::Array<int> ({ 3, 5 }), ids);

    EXPECT_TRUE (marksChanged ([&] { layout.removeFixture (3); }));
    EXPECT_FALSE (layout.containsFixture (3));
}

TEST_F (LayoutTest, PointText)
{
    struct Case { const char* text; Point expected; };
    // Each of the two comma-separated fields reads as its leading number, and a field with no
    // digits reads as 0. Any other count of fields gives the origin, and numbers out of range are
    // clamped to the int limits.
    const Case cases[] = {
        { "12,-4", { 12, -4 } }, { "120, -40", { 120, -40 } }, { "  7x,  +3 ", { 7, 3 } }, { "a, 5", { 0, 5 } },
        { "12", {} }, { "1, 2, 3", {} }, { "", {} }, { ",", {} },
        { "-2147483648, 99999999999", { INT_MIN, INT_MAX } }, { "-, +", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.expected, CLayout::textToPoint (c.text)) << c.text;
    EXPECT_EQ (String ("120, -40"), CLayout::pointToText ({ 120, -40 }));
}

TEST_F (LayoutTest, JSONRoundTrip)
{
    CLayout layout (2);
    layout.setName ("Truss");
    layout.setZoom (1.5f);
    layout.setOffset ({ 30, -15 });
    layout.addFixture (1, { 10, 20 });
    layout.addFixture (2, {});
    layout.addFixture (40, { -5, 7 });

    const auto json = layout.toJSON();
    const auto& properties = json.getDynamicObject()->getProperties();
    ASSERT_EQ (4, properties.size());
    // The JSON keys come out in this fixed order, four keys in all.
    const char* order[] = { "name", "zoom", "offset", "map" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (String (order[i]), properties.getName (i).toString());
    // A fixture at the origin is still written to the map.
    EXPECT_EQ (String ("0, 0"), json["map"]["2"].toString());

    CLayout back (2, json);
    EXPECT_EQ (String ("Truss"), back.getName());
    EXPECT_EQ (1.5f, back.getZoom());
    EXPECT_EQ (layout.getOffset(), back.getOffset());
    for (int id : { 1, 2, 40 })
    {
        EXPECT_TRUE (back.containsFixture (id)) << id;
        EXPECT_EQ (layout.getPosition (id), back.getPosition (id)) << id;
    }
    EXPECT_EQ (3, back.getFixtureIDs().size());
}

TEST_F (LayoutTest, ReadingAFile)
{
    // Without "zoom" the zoom reads as 0; reading adds to the positions already there.
    CLayout layout (1);
    layout.addFixture (8, { 1, 1 });
    // Only the fields present are read. Fixture 8, already there, survives the read. Key "x"
    // places fixture 0. Fixture 4 with "bad" is placed at the origin.
    layout.fromJSON (parse (R"({"name": "L", "offset": "12,-4", "map": {"3": "5, 6", "x": "1, 2", "4": "bad"}})"));
    EXPECT_EQ (0.0f, layout.getZoom());
    // The stored 12, -4 is multiplied by the zoom of 0 when read back, so the offset reads as the
    // origin.
    EXPECT_EQ (Point(), layout.getOffset());
    EXPECT_TRUE (layout.containsFixture (8));
    EXPECT_EQ (Point (5, 6), layout.getPosition (3));
    EXPECT_EQ (Point (1, 2), layout.getPosition (0)); // a key that is not a number places fixture 0
    EXPECT_TRUE (layout.containsFixture (4));

    // A zoom of 0 must not divide by zero; absurd zooms keep the offset within the int range.
    layout.setOffset ({ 10, -10 });
    // With zoom 0, setOffset stores 10, -10 undivided instead of dividing by zero.
    EXPECT_EQ (String ("10, -10"), layout.toJSON()["offset"].toString());
    layout.fromJSON (parse (R"({"zoom": 1e30, "offset": "5, -5"})"));
    // The stored 5, -5 times 1e30 is clamped to INT_MAX and INT_MIN on reading.
    EXPECT_EQ (Point (INT_MAX, INT_MIN), layout.getOffset());
    layout.fromJSON (parse (R"({"zoom": 1e-30})"));
    layout.setOffset ({ 1, -1 });
    // Dividing 1, -1 by 1e-30 overflows, so the value is clamped to the int limits when stored.
    EXPECT_EQ (String ("2147483647, -2147483648"), layout.toJSON()["offset"].toString());
}

TEST_F (LayoutTest, EngineKeepsLayouts)
{
    engine->addLayout (new CLayout (3));
    engine->addLayout (new CLayout (1));
    // Layouts 3 and 1 give 4 as the next ID, one more than the highest rather than the count.
    EXPECT_EQ (4, engine->getNextLayoutID());
    // Layout 1, although added second, comes first in the list.
    EXPECT_EQ (String ("Layout 1"), engine->getLayouts()[0]->getName());
}
