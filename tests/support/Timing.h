#pragma once

// Time taken and waits on threads other than the message thread (a test's main thread without a
// message loop, a forked child); a message thread pumps instead (MessagePump.h).

#include <chrono>
#include <thread>

namespace testsig
{
// Milliseconds the action took.
template <typename Action>
long long millisecondsOf (Action&& action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start).count();
}

// Polls until done() holds or timeoutMs have passed; whether it holds.
template <typename Condition>
bool waitUntil (Condition&& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    while (! done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    return done();
}
}
