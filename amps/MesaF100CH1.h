#pragma once

#include "MesaF100Channel.h"

// Channel 0 of the two-channel amplifier: preamp gain 50, two sections, the tone stack ahead of
// the shaper, two more sections, an asymmetric hard clip, three output sections, gain 6.
// No presence stage.
class MesaF100CH1 final : public MesaF100Channel<MesaF100CH1>
{
public:
    static constexpr Law kMasterLaw { 0.0, 1.0 }; // the knob value itself
    static constexpr Law kPreampLaw { 0.5, 0.5 };

    // S1, S2 before the tone stack, S3, S4 before the shaper, S5..S7 after it.
    static constexpr amp::SecondOrderConstants kSections[7] = {
        { 0.1838, 447.5, 22675, 1504, 213000 },
        { 1.312, 126200, 3.0625e9, 61700, 9.2475e8 },
        { 0.3021, 3966.5, 1521000, 12490, 7342500 },
        { 1.205, 147750, 4.2425e9, 74000, 1.3425e9 },
        { 0.2588, 365.2, 560500, 700, 71850 },
        { 1.412, 20405, 1467250, 17270, 3.7375e7 },
        { 1.742, 145650, 3.2625e9, 72150, 1.41125e9 },
    };

    // Positive side saturates first.
    static float curve (float g) noexcept
    {
        if (g > 0.5f) return 0.5f;
        if (static_cast<double> (g) < -0.77) return -0.77f;
        return g;
    }

    void designAll() noexcept;
    float processSample (float x) noexcept;
    static constexpr bool kShapesInStretches = true;
    float preShape (float x) noexcept;
    float postShape (float s) noexcept;
    // preShape and postShape as stages, run a stretch at a time.
    auto preShapeStages() noexcept
    {
        const double p = preamp.value;
        auto drive = [p] (float v) { return static_cast<float> (p * (static_cast<double> (v) * 50.0)); };
        return amp::stages (std::move (drive), sections[0], sections[1], toneStack, sections[2], sections[3]);
    }
    auto postShapeStages() noexcept
    {
        const float g = master.value;
        auto level = [g] (float out) { return (g * out) * 6.0f; };
        return amp::stages (sections[4], sections[5], sections[6], std::move (level));
    }
    static auto shaperCurve() noexcept { return [] (float g) { return curve (g); }; }

    amp::Section<float, 2> sections[7];
};
