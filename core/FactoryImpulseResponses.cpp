#include "FactoryImpulseResponses.h"

#include "UserFolders.h"

#include <QuarvoData.h>

#include <mutex>
#include <system_error>
#include <thread>

bool installFactoryImpulseResponses (const void* archive, std::size_t archiveSize, const juce::File& userDataFolder)
{
    // Without a real folder the entries would land relative to the file-system root.
    if (userDataFolder == juce::File() || userDataFolder.getFullPathName().isEmpty())
        return false;

    const auto folder = userDataFolder.getChildFile ("Impulse Responses");
    if (folder.isDirectory())
        return false;

    if (! ensureFolderExists (userDataFolder))
        return false;
    juce::MemoryInputStream stream (archive, archiveSize, false);
    juce::ZipFile zip (stream);
    return zip.uncompressTo (userDataFolder, true).wasOk();
}

void installFactoryImpulseResponses()
{
    const auto userData = getUserDataFolder();
    if (userData.isEmpty())
        return;
    installFactoryImpulseResponses (QuarvoData::FactoryIRs_zip, (std::size_t) QuarvoData::FactoryIRs_zipSize, juce::File (userData));
}

namespace
{
// Owns the one installer thread of this process. Being a function-local static, it is
// destroyed when the module's static objects are, so the thread is joined before the code it
// runs can be unloaded.
class InstallerThread
{
public:
    ~InstallerThread() { finish(); }

    void start()
    {
        const std::lock_guard<std::mutex> lock (guard);
        if (launched)
            return;
        launched = true;
        try
        {
            worker = std::thread ([] { installFactoryImpulseResponses(); });
        }
        catch (const std::system_error&) {}   // no thread, no install: the next run tries again
    }
    void finish()
    {
        const std::lock_guard<std::mutex> lock (guard);
        if (worker.joinable())
            worker.join();
    }

private:
    std::mutex guard;
    bool launched = false;
    std::thread worker;
};

InstallerThread& installerThread()
{
    static InstallerThread instance;
    return instance;
}
}

void startFactoryImpulseResponseInstaller() { installerThread().start(); }
void finishFactoryImpulseResponseInstaller() { installerThread().finish(); }
