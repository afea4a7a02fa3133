#pragma once

#include "EnglPowerballChannel.h"

// Channel 0: a low input gain (0.02), a tight curve, an inverting section after the tone
// stack, then the presence stage and an output gain of 60.
class EnglPowerballCH1 final : public EnglPowerballChannel<EnglPowerballCH1>
{
public:
    static constexpr amp::SecondOrderConstants kSections[4] = {
        { 0.4616, 2953, 290250, 5475, 1388250 },
        { 0.8038, 40105, 5.81e8, 38120, 4.335e8 },
        { 0.8038, 95500, 3.6375e9, 96000, 2.6175e9 },
        { -2.448, -17515, 706.25, 17630, 487250 },
    };
    static constexpr amp::SoftCurve kCurve { 0.5785f, 0.02499f };

    static constexpr double kInputGain = 0.02;
    float finish (float y) noexcept;

    amp::Section<float, 2> sections[4];
};
