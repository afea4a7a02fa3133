#pragma once

#include "EnglPowerballChannel.h"

// Channel 1: input gain 7, a wider curve, an inverting section after the tone stack, then the
// presence stage and the plain master gain.
class EnglPowerballCH2 final : public EnglPowerballChannel<EnglPowerballCH2>
{
public:
    static constexpr amp::SecondOrderConstants kSections[4] = {
        { 0.4688, 29.625, 1568, 340.7, 31400 },
        { 0.8671, 33625, 1.5895e8, 44940, 2.05975e8 },
        { 0.9362, 87650, 2.28925e9, 67350, 8.195e8 },
        { -1.616, -5855, 0, 5910, 162950 },
    };
    static constexpr amp::SoftCurve kCurve { 0.8869f, 0.1247f };

    static constexpr double kInputGain = 7.0;
    float finish (float y) noexcept;

    amp::Section<float, 2> sections[4];
};
