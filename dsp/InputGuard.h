#pragma once

#include <cmath>

// A non-finite input sample would stay in a filter history or delay line for ever: it enters
// every module as silence.
inline float silenceIfNotFinite (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}
