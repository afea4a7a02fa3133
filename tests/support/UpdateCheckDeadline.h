#pragma once

// For test programs that link the GUI library: a short deadline for the update checks a test
// starts, put back to the product's when the test ends however it ends.

#include "gui/CheckUpdateThread.h"

// A check that a stop or its deadline did not reach, or that was waited for instead of abandoned,
// sits out a connection time-out; one that was reached ends in milliseconds. Half the time-out
// tells them apart however busy the machine is.
constexpr long long wellBeforeACheckTimesOutMs = CheckUpdateThread::connectionTimeoutMs / 2;

// Checks started while this lives end at this deadline.
struct ScopedDeadline
{
    explicit ScopedDeadline (int ms) { CheckUpdateThread::setRequestDeadlineForTesting (ms); }
    ~ScopedDeadline() { CheckUpdateThread::setRequestDeadlineForTesting (0); }

    ScopedDeadline (const ScopedDeadline&) = delete;
    ScopedDeadline& operator= (const ScopedDeadline&) = delete;
};
