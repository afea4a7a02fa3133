#include "TemporaryHome.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string privateFolder;
pid_t owner = 0;

// The temporary folder this process was given; a test program started by another one's tests
// makes its folder inside theirs.
std::string inheritedTemporaryFolder()
{
    struct stat info {};
    if (const char* dir = std::getenv ("TMPDIR"); dir != nullptr && dir[0] == '/'
                                                   && stat (dir, &info) == 0 && S_ISDIR (info.st_mode))
        return dir;
    return "/tmp";
}

void removeAtExit()
{
    removeTemporaryHome();
}
}

void useTemporaryHome()
{
    if (! privateFolder.empty())
        return;

    const auto shared = inheritedTemporaryFolder();
    std::string name = shared + "/quarvo-test-XXXXXX";
    const char* made = mkdtemp (name.data());
    const std::string home = name + "/home", temporary = name + "/tmp";
    if (made == nullptr || mkdir (home.c_str(), 0700) != 0 || mkdir (temporary.c_str(), 0700) != 0)
    {
        // Going on would leave the tests the real home folder and a temporary folder shared with
        // every other process.
        std::fprintf (stderr, "cannot make a private temporary folder in %s: %s\n", shared.c_str(), std::strerror (errno));
        if (made != nullptr)
        {
            std::error_code ignored;
            std::filesystem::remove_all (name, ignored);
        }
        std::_Exit (2);
    }

    privateFolder = name;
    owner = getpid();
    std::atexit (removeAtExit);

    setenv ("HOME", home.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv ("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv ("XDG_DOCUMENTS_DIR", (home + "/Documents").c_str(), 1);
    setenv ("TMPDIR", temporary.c_str(), 1);
    // The framework asks gsettings for the desktop's theme and scale and waits for it 200 ms at
    // most. Through dconf, a reader creates a file in HOME and every folder above it: one still
    // starting when the process ends would bring the removed folder back. In memory it writes
    // nothing and reads the same defaults (there is no desktop here).
    setenv ("GSETTINGS_BACKEND", "memory", 1);
}

void removeTemporaryHome()
{
    // A forked child that ends through exit() runs the exit handlers too; the folder is its parent's.
    if (privateFolder.empty() || getpid() != owner)
        return;
    std::error_code ignored;
    std::filesystem::remove_all (privateFolder, ignored);
    privateFolder.clear();
}
