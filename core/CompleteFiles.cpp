#include "CompleteFiles.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace CompleteFiles
{
namespace
{
bool writeAll (int fd, const char* bytes, std::size_t size)
{
    while (size > 0)
    {
        const auto written = ::write (fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t> (written);
    }
    return true;
}

// The new name in the folder survives a power cut once the folder itself is on the disk.
void syncFolder (const juce::File& folder)
{
    const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}
}

juce::String temporaryPrefix (const juce::File& target)
{
    return target.getFileName() + ".partial";
}

bool moveWithoutReplacing (const juce::File& from, const juce::File& to)
{
    const auto source = from.getFullPathName().toStdString();
    const auto destination = to.getFullPathName().toStdString();
    // A hard link fails when the name is taken, where a rename would silently replace it.
    if (::link (source.c_str(), destination.c_str()) == 0)
    {
        ::unlink (source.c_str());
        return true;
    }
    if (errno == EEXIST || to.exists())
        return false;
    // File systems without hard links: the name was free a moment ago.
    return ::rename (source.c_str(), destination.c_str()) == 0;
}

juce::File moveAside (const juce::File& file, const juce::StringArray& companionSuffixes)
{
    for (int n = 1; n < 1000; ++n)
    {
        const auto asideName = file.getFileName() + ".damaged" + (n > 1 ? "-" + juce::String (n) : juce::String());
        const auto aside = file.getSiblingFile (asideName);
        const auto taken = [&]
        {
            if (aside.exists())
                return true;
            for (const auto& suffix : companionSuffixes)
                if (file.getSiblingFile (asideName + suffix).exists())
                    return true;
            return false;
        };
        if (taken())
            continue;
        if (! moveWithoutReplacing (file, aside))
        {
            if (aside.exists())
                continue; // taken a moment ago by someone else
            return {};
        }
        for (const auto& suffix : companionSuffixes)
        {
            const auto companion = file.getSiblingFile (file.getFileName() + suffix);
            if (companion.exists())
                moveWithoutReplacing (companion, file.getSiblingFile (asideName + suffix));
        }
        return aside;
    }
    return {};
}

bool write (const juce::File& target, const void* data, std::size_t size, bool replaceExisting)
{
    if (target == juce::File() || (data == nullptr && size > 0))
        return false;
    const auto folder = target.getParentDirectory();
    // A name of this write's own (process and count): another thread or program writing the same
    // target at the same time fills a different temporary file. A name an earlier process left
    // behind is skipped.
    static std::atomic<unsigned> writes { 0 };
    juce::File temporary;
    std::string tempPath;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt)
    {
        temporary = folder.getChildFile (temporaryPrefix (target) + "-" + juce::String ((int) ::getpid()) + "-"
                                         + juce::String (writes.fetch_add (1)));
        tempPath = temporary.getFullPathName().toStdString();
        fd = ::open (tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool ok = writeAll (fd, static_cast<const char*> (data), size) && ::fsync (fd) == 0;
    ok = (::close (fd) == 0) && ok;
    if (ok)
    {
        if (replaceExisting)
            ok = ::rename (tempPath.c_str(), target.getFullPathName().toRawUTF8()) == 0;
        else
            ok = moveWithoutReplacing (temporary, target) || target.existsAsFile();
    }
    ::unlink (tempPath.c_str()); // gone already when it was moved
    if (ok)
        syncFolder (folder);
    return ok && target.existsAsFile();
}

void removeLeftovers (const juce::File& target)
{
    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory())
        return;
    const auto prefix = temporaryPrefix (target);
    const auto aMinuteAgo = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1);
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, prefix + "*", juce::File::findFiles))
    {
        const auto& leftover = entry.getFile();
        if (leftover.getFileName().startsWith (prefix) && leftover.getLastModificationTime() < aMinuteAgo)
            leftover.deleteFile();
    }
}
}
