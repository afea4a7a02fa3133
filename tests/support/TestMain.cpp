// Test main: every test process runs with HOME moved to a fresh temporary folder, so nothing a
// test does can touch the real user's files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

int main (int argc, char** argv)
{
    std::string tmpl = "/tmp/quarvo-test-home-XXXXXX";
    if (char* dir = mkdtemp (tmpl.data()))
    {
        setenv ("HOME", dir, 1);
        setenv ("XDG_CONFIG_HOME", (std::string (dir) + "/.config").c_str(), 1);
        setenv ("XDG_DATA_HOME", (std::string (dir) + "/.local/share").c_str(), 1);
        setenv ("XDG_DOCUMENTS_DIR", (std::string (dir) + "/Documents").c_str(), 1);
    }
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
