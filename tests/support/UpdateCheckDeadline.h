#pragma once

// For test programs that link the GUI library: a short deadline for the update checks a test
// starts, put back to the product's when the test ends however it ends.

#include "gui/CheckUpdateThread.h"

// Checks started while this lives end at this deadline.
struct ScopedDeadline
{
    explicit ScopedDeadline (int ms) { CheckUpdateThread::setRequestDeadlineForTesting (ms); }
    ~ScopedDeadline() { CheckUpdateThread::setRequestDeadlineForTesting (0); }

    ScopedDeadline (const ScopedDeadline&) = delete;
    ScopedDeadline& operator= (const ScopedDeadline&) = delete;
};
