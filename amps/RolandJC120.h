#pragma once

#include "BassLinearFamily.h"

// A clean amplifier: no curve and no input section; the input goes straight into a third-order
// Bass/Middle/Treble stack. Presence switches between a plain output gain and a first-order
// shelf whose gain is the Master Volume at DC and 1 toward Nyquist.
class RolandJC120 final : public AmpModel<RolandJC120, 5>
{
public:
    static constexpr const char* kKnobNames[5] = { "Presence", "Master Volume", "Bass", "Middle", "Treble" };
    static constexpr int kPresenceIndex = 0;
    static const amp::ColumnTerm kNumerator[15];
    static const amp::ColumnTerm kDenominator[13];

    DefaultRule defaultRule() const override { return DefaultRule::firstIndexZero; }

    void computeTargets (const float* k) noexcept;
    bool smoothStep() noexcept;
    void updateToneStack() noexcept;
    void updatePresenceFilter() noexcept;
    void designAll() noexcept;
    float processSample (float x) noexcept;

    float presenceTarget = 0.0f;
    amp::Smoothed master, bass, middle, treble;

    amp::Section<double, 3> toneStack;
    amp::Section<float, 1> presence;
};
