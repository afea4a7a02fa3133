#include "TemporaryHome.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
std::string temporaryHome;
}

void useTemporaryHome()
{
    std::string tmpl = "/tmp/quarvo-test-home-XXXXXX";
    if (char* dir = mkdtemp (tmpl.data()))
    {
        temporaryHome = dir;
        setenv ("HOME", dir, 1);
        setenv ("XDG_CONFIG_HOME", (std::string (dir) + "/.config").c_str(), 1);
        setenv ("XDG_DATA_HOME", (std::string (dir) + "/.local/share").c_str(), 1);
        setenv ("XDG_DOCUMENTS_DIR", (std::string (dir) + "/Documents").c_str(), 1);
    }
}

void removeTemporaryHome()
{
    if (temporaryHome.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all (temporaryHome, ignored);
}
