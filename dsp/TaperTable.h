#pragma once

#include "ModuleBase.h"

#include <array>
#include <cmath>

// 256-entry knob taper tables. Entry i is law(x) with x = (i - offset) / span limited to 0..1,
// rounded to six decimals and stored as a float; a knob value v reads entry taperIndex(v).
namespace taper
{
using Table = std::array<float, 256>;

template <typename Law>
Table make (int offset, int span, Law law)
{
    Table t {};
    for (int i = 0; i < 256; ++i)
    {
        double x = static_cast<double> (i - offset) / static_cast<double> (span);
        x = x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
        t[static_cast<std::size_t> (i)] = static_cast<float> (std::round (law (x) * 1.0e6) / 1.0e6);
    }
    return t;
}

inline float lookup (const Table& t, float knob) noexcept
{
    return t[static_cast<std::size_t> (taperIndex (knob))];
}

inline double pow7 (double x) noexcept
{
    const double x2 = x * x;
    return x2 * x2 * x2 * x;
}

// x' = (i - 2) / 251: the gate's threshold, the boost's three knobs.
extern const Table linear;      // x'
extern const Table volume;      // 0.8 x' + 0.2 x'^7
extern const Table halfSeventh; // 0.5 x' + 0.5 x'^7
}
