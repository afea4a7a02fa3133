#pragma once

#include "EnglPowerballChannel.h"

// Channel 2: the high-gain single-channel model's first three and last three sections and its
// curve around the shared tone stack, input gain 280, master (x 0.9) ahead of the last three.
class EnglPowerballCH3 final : public EnglPowerballChannel<EnglPowerballCH3>
{
public:
    static constexpr amp::SecondOrderConstants kSections[6] = {
        amp::kSavageSections[0], amp::kSavageSections[1], amp::kSavageSections[2],
        amp::kSavageSections[9], amp::kSavageSections[10], amp::kSavageSections[11],
    };

    static constexpr double kInputGain = 280.0;
    static constexpr amp::SoftCurve kCurve = amp::kSavageCurve;
    float finish (float y) noexcept;

    amp::Section<float, 2> sections[6];
};
