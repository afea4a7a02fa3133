// Test main: every test process runs with HOME moved to a fresh temporary folder, so nothing a
// test does can touch the real user's files.
#include "TemporaryHome.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    useTemporaryHome();
    ::testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();
    removeTemporaryHome();
    return result;
}
