#pragma once

#include "CustomStackFamily.h"

// High input gain after two input sections, a cubic-ratio curve, a loaded passive stack (middle
// pot shunted by 47k, 1M load at the output), then a fourth-order section and the presence stage.
class Torrid51 final : public AmpModel<Torrid51, 6>, public amp::custom::GainAndToneGlides
{
public:
    static constexpr const auto& kKnobNames = amp::custom::kSixKnobNames;
    static constexpr int kPresenceIndex = 0;

    static constexpr amp::custom::CubicRatioCurve kCurve { 0.4816f, -0.08552f, 0.06875f,
                                                           -0.1302f, 0.1537f, 0.00661f, false };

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
        const float p = preamp.value;
        auto drive = [p] (float v) { return v * 2000.0f * p; };
        return amp::stages (std::move (drive), input1, input2);
    }
    auto postShapeStages() noexcept
    {
        const float g = master.value;
        auto level = [g] (float z) { return z * 7.0f * g; };
        return amp::stages (toneStack, outputSection, presence, std::move (level));
    }
    static auto shaperCurve() noexcept { return [] (auto g) { return kCurve (g); }; }

    float presenceTarget = 0.0f;

    amp::Section<float, 2> input1, input2;
    amp::Section<double, 3> toneStack;
    amp::custom::Step4Section outputSection;
    amp::Section<float, 2> presence;
};
