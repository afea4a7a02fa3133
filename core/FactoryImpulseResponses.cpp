#include "FactoryImpulseResponses.h"

#include "CompleteFiles.h"
#include "UserFolders.h"
#include "UserNotices.h"

#include <QuarvoData.h>

#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace
{
// A factory file is rewritten when it is missing, empty or cannot be read whole. A file that
// differs from the archive's but is a complete WAV file is the user's own and is kept.
bool needsWriting (const juce::File& target, const juce::MemoryBlock& factoryBytes)
{
    if (! target.existsAsFile() || target.getSize() == 0)
        return true;
    juce::MemoryBlock existing;
    if (! target.loadFileAsData (existing) || existing.getSize() != (size_t) target.getSize())
        return true;
    if (existing == factoryBytes)
        return false;
    // A RIFF file is complete when it is as long as its header says (a write cut short by a
    // full disk is not).
    const auto* bytes = static_cast<const char*> (existing.getData());
    if (existing.getSize() < 12 || std::memcmp (bytes, "RIFF", 4) != 0 || std::memcmp (bytes + 8, "WAVE", 4) != 0)
        return true;
    const auto declared = (juce::uint64) juce::ByteOrder::littleEndianInt (bytes + 4) + 8;
    return existing.getSize() < declared;
}
}

bool installFactoryImpulseResponses (const void* archive, std::size_t archiveSize, const juce::File& userDataFolder)
{
    // Without a real folder the entries would land relative to the file-system root.
    if (userDataFolder == juce::File() || userDataFolder.getFullPathName().isEmpty())
        return false;

    // Something of the user's in the place of the folder stays as it is.
    if (userDataFolder.getChildFile ("Impulse Responses").existsAsFile())
        return false;

    juce::MemoryInputStream stream (archive, archiveSize, false);
    juce::ZipFile zip (stream);
    bool complete = true;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        const auto target = userDataFolder.getChildFile (entry->filename);
        if (! target.isAChildOf (userDataFolder))
            continue;
        if (entry->filename.endsWithChar ('/') || entry->filename.endsWithChar ('\\'))
        {
            complete = ensureFolderExists (target) && complete;
            continue;
        }
        // Temporary files of an earlier run that stopped half way go first.
        CompleteFiles::removeLeftovers (target);
        juce::MemoryBlock bytes;
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
        if (in == nullptr || in->readIntoMemoryBlock (bytes) != (size_t) entry->uncompressedSize)
        {
            complete = false;
            continue;
        }
        if (! needsWriting (target, bytes))
            continue;
        // Whole or not at all: a full disk leaves the old file (or none), never a cut one.
        complete = ensureFolderExists (target.getParentDirectory())
                   && CompleteFiles::write (target, bytes.getData(), bytes.getSize(), true) && complete;
    }
    return complete;
}

void installFactoryImpulseResponses()
{
    const auto userData = getUserDataFolder();
    if (userData.isEmpty())
        return;
    if (! installFactoryImpulseResponses (QuarvoData::FactoryIRs_zip, (std::size_t) QuarvoData::FactoryIRs_zipSize, juce::File (userData)))
        UserNotices::report ("factory-impulse-responses",
                             "The factory impulse responses could not all be written to \"" + getImpulseResponsesFolder()
                                 + "\" (the folder may be read-only, or the disk may be full). They are written again at the next start.");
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
