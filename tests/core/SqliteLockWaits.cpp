#include "SqliteLockWaits.h"

#include <sqlite3.h>

#include <cstdlib>

namespace coretest
{
namespace
{
thread_local LockWaits waitsOfThisThread;

sqlite3_vfs* passedTo = nullptr;

int countedSleep (sqlite3_vfs*, int microseconds)
{
    ++waitsOfThisThread.sleeps;
    waitsOfThisThread.microseconds += microseconds;
    return passedTo->xSleep (passedTo, microseconds);
}

// Lives as long as the process: connections opened through it may outlive the test that opened
// them (the process's one preset store).
sqlite3_vfs& countingVfs()
{
    static sqlite3_vfs vfs = []
    {
        passedTo = sqlite3_vfs_find (nullptr);
        if (passedTo == nullptr)
            std::abort();
        // The same methods and data: SQLite hands them this struct, whose pAppData and sizes are
        // the default VFS's own.
        sqlite3_vfs copy = *passedTo;
        copy.pNext = nullptr;
        copy.zName = "quarvo-counted-lock-waits";
        copy.xSleep = countedSleep;
        return copy;
    }();
    return vfs;
}

sqlite3_vfs* previousDefault = nullptr;
}

CountedLockWaits::CountedLockWaits()
{
    auto& vfs = countingVfs();
    previousDefault = sqlite3_vfs_find (nullptr);
    sqlite3_vfs_register (&vfs, 1);
}

CountedLockWaits::~CountedLockWaits()
{
    if (previousDefault != nullptr && previousDefault != &countingVfs())
        sqlite3_vfs_register (previousDefault, 1);
    sqlite3_vfs_unregister (&countingVfs());
    previousDefault = nullptr;
}

LockWaits CountedLockWaits::ofThisThread()
{
    return waitsOfThisThread;
}
}
