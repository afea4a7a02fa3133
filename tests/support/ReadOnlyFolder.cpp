/*
 * Makes a folder read-only with chmod, drops the calling thread's file-permission override if it
 * holds it, then checks the result by creating a probe file. The destructor raises the override
 * again and loosens the modes. The capability helpers call capget and capset directly with pid 0,
 * which act on the calling thread only.
 */
#include "ReadOnlyFolder.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// The capability sets of the calling thread (not the process: the raw call acts on one thread).
bool getCapabilities (__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    return syscall (SYS_capget, &header, data) == 0;
}

bool setCapabilities (__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    return syscall (SYS_capset, &header, data) == 0;
}

// The two that let root read and write past file permissions.
constexpr __u32 overrideBits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool setOverride (bool on)
{
    __user_cap_data_struct caps[2] {};
    if (! getCapabilities (caps))
        return false;
    // Both bits are below 32, so only the first of the two version-3 data words changes. Dropping
    // clears them from the effective set but leaves them permitted, so a later call can raise them
    // again. Raising takes only bits that are still permitted.
    caps[0].effective = on ? (caps[0].effective | (caps[0].permitted & overrideBits))
                           : (caps[0].effective & ~overrideBits);
    return setCapabilities (caps);
}

bool hasOverride()
{
    __user_cap_data_struct caps[2] {};
    return getCapabilities (caps) && (caps[0].effective & overrideBits) != 0;
}
}

ReadOnlyFolder::ReadOnlyFolder (const juce::File& f) : folder (f)
{
    folder.createDirectory();
    // Only files whose mode really changed are recorded, so the destructor loosens nothing it did
    // not tighten.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        if (chmod (file.getFullPathName().toRawUTF8(), 0444) == 0)
            madeReadOnly.add (file);
    if (chmod (folder.getFullPathName().toRawUTF8(), 0555) == 0)
        madeReadOnly.add (folder);

    if (hasOverride())
        overrideDropped = setOverride (false);

    // A random name keeps the probe from meeting an existing file. If the probe can be made, the
    // folder is still writable and reason is set, so holds() reports false.
    const auto probe = folder.getChildFile ("probe-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
    if (probe.create().wasOk())
    {
        probe.deleteFile();
        reason = "this process can still write to " + folder.getFullPathName()
                 + " after making it read-only (root without the right to give up its file override?)";
    }
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (overrideDropped)
        setOverride (true);
    for (const auto& f : madeReadOnly)
        chmod (f.getFullPathName().toRawUTF8(), f.isDirectory() ? 0755 : 0644);
}
