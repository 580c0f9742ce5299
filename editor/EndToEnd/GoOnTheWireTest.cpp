// Space in the console's window presses Go on the main executer, and the lights change on the wire:
// Art-Net heard on a loopback address of the test's own.
#include "DemoConsoleTest.h"

namespace
{
class GoOnTheWire : public DemoConsoleTest
{
protected:
    GoOnTheWire() : DemoConsoleTest (1) {}
};
} // namespace

TEST_F (GoOnTheWire, SpacePressesGoAndTheDimmersChangeOnTheWire)
{
    ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire&) { return true; }, TestDeadline::hangMs))
        << "no Art-Net from the console\n" << console->getLog();
    // Whatever the start-up fades, the dimmers come to rest: the same in two hearings in a row.
    std::vector<int> last;
    ASSERT_TRUE (wire->hearUntil ([&last] (const ArtNetWire& w)
                                  {
                                      const bool same = w.dimmers() == last;
                                      last = w.dimmers();
                                      return same;
                                  }, TestDeadline::hangMs)) << "the dimmers never stand still\n" << console->getLog();
    const auto before = wire->dimmers();
    // Without Go the dimmers' universe stands still, so a change below is Go's.
    for (int i = 0; i < 6; ++i)
        wire->hear();
    ASSERT_EQ (wire->dimmers(), before) << "the dimmers change without Go";

    ASSERT_TRUE (x.pressKeys (window, "space"));
    EXPECT_TRUE (wire->hearUntil ([&before] (const ArtNetWire& w) { return w.dimmers() != before; }, TestDeadline::hangMs))
        << "Go changed nothing on the wire\n" << console->getLog();
}
