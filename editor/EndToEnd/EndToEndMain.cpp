#include "ScratchFolder.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    // The consoles these tests start inherit the folder as their TMPDIR: whatever the tests and the consoles
    // leave in it (homes with a console's socket, shows) goes when the run ends.
    const ScratchFolder scratch ("tavlo-e2e", "home");
    if (! scratch.isValid())
        return 1;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
