// Test main: every test process runs with HOME and TMPDIR in a fresh folder of its own (removed
// at exit, also after only listing the tests), so nothing a test does can touch the real user's
// files or meet another test process's; and a test that leaves the framework's timers dead fails
// itself (TimersCheck.*) instead of a later one.
#include "TemporaryHome.h"
#include "TimersCheck.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    useTemporaryHome();
    ::testing::InitGoogleTest (&argc, argv);
    checkTimersAfterEachTest();
    const int result = RUN_ALL_TESTS();
    removeTemporaryHome();
    return result;
}
