#pragma once

#include "BassLinearFamily.h"

// A linear bass amplifier: Volume, Bass and Treble read through taper tables, two fixed
// single-precision sections and the two-knob stack, no curve and no presence stage.
class VoxyBass final : public AmpModel<VoxyBass, 3>
{
public:
    static constexpr const char* kKnobNames[3] = { "Volume", "Bass", "Treble" };
    static constexpr int kPresenceIndex = -1;
    static constexpr bool kHasMono = true;
    static const amp::TwoKnobStack kToneStack;

    void computeTargets (const float* k) noexcept;
    bool smoothStep() noexcept;
    void updateToneStack() noexcept;
    void updatePresenceFilter() noexcept {}
    void designAll() noexcept;
    float processSample (float x) noexcept;

    amp::Smoothed volume, bass, treble;

    amp::Section<float, 2> first, second;
    amp::Section<double, 3> toneStack;
};
