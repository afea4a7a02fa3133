#pragma once

// How long a call waited on another connection's lock, as SQLite asked to wait rather than as a
// clock tells it: a busy machine stretches the clock, never what SQLite asks for. SQLite waits on
// a lock only in its busy handler, which sleeps through the connection's VFS (xSleep). While a
// CountedLockWaits lives, connections opened without naming a VFS get one that passes everything
// to the default VFS and adds up each thread's sleeps; they keep it after it is gone.

#include <ostream>

namespace coretest
{
struct LockWaits
{
    int sleeps = 0;             // times SQLite slept on a lock
    long long microseconds = 0; // how long it asked to sleep, in all

    long long milliseconds() const { return microseconds / 1000; }
};

inline std::ostream& operator<< (std::ostream& out, const LockWaits& w)
{
    return out << w.sleeps << " sleeps on a lock, " << w.milliseconds() << " ms in all";
}

class CountedLockWaits
{
public:
    CountedLockWaits();  // makes the counting VFS the default
    ~CountedLockWaits(); // gives the default back to the VFS that had it

    CountedLockWaits (const CountedLockWaits&) = delete;
    CountedLockWaits& operator= (const CountedLockWaits&) = delete;

    // The calling thread's sleeps on locks, of connections opened while a CountedLockWaits lived.
    static LockWaits ofThisThread();

    // The calling thread's sleeps on locks while action runs.
    template <typename Action>
    static LockWaits during (Action&& action)
    {
        const auto before = ofThisThread();
        action();
        const auto after = ofThisThread();
        return { after.sleeps - before.sleeps, after.microseconds - before.microseconds };
    }
};
}
