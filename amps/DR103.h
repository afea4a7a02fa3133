#pragma once

#include "CustomStackFamily.h"

// The tone stack comes first: a fifth-order network ahead of a gentle cubic-ratio curve, after two
// input sections (the second a near-flat gain of about 2400). Middle and Treble never reach 0 or 1.
class DR103 final : public AmpModel<DR103, 6>, public amp::custom::GainAndToneGlides
{
public:
    static constexpr const auto& kKnobNames = amp::custom::kSixKnobNames;
    static constexpr int kPresenceIndex = 0;

    static constexpr amp::custom::CubicRatioCurve kCurve { 0.7036f, -0.05526f, 0.1033f, 0.002166f, 0.3286f, 0.162f, false };

    void computeTargets (const float* k) noexcept;
    bool smoothStep() noexcept { return stepGlides(); }
    void updateToneStack() noexcept;
    void updatePresenceFilter() noexcept;
    void designAll() noexcept;
    float processSample (float x) noexcept;
    static constexpr bool kShapesInStretches = true;
    float preShape (float x) noexcept;
    float postShape (float s) noexcept;
    // preShape and postShape as stages, run a stretch at a time.
    auto preShapeStages() noexcept
    {
        const double p = preamp.value;
        auto drive = [p] (float v) { return static_cast<float> (static_cast<double> (v) * 20.07946 * p); };
        return amp::stages (std::move (drive), input1, input2, toneStack);
    }
    auto postShapeStages() noexcept
    {
        const float g = master.value;
        auto level = [g] (float z) { return z * 4.0f * g; };
        return amp::stages (presence, std::move (level));
    }
    static auto shaperCurve() noexcept { return [] (auto g) { return kCurve (g); }; }

    float presenceTarget = 0.0f;

    amp::Section<float, 2> input1;
    amp::Section<double, 2> input2;
    amp::Section<double, 5> toneStack;
    amp::Section<float, 2> presence;
};
