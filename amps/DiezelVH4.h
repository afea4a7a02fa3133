#pragma once

#include "CustomStackFamily.h"

// Three input sections (third-order high-pass, shelf, third-order low-pass) into a very steep knee
// that folds back slowly, the passive stack with its middle pot as a variable resistor, presence.
class DiezelVH4 final : public AmpModel<DiezelVH4, 6>, public amp::custom::GainAndToneGlides
{
public:
    static constexpr const auto& kKnobNames = amp::custom::kSixKnobNames;
    static constexpr int kPresenceIndex = 0;

    static constexpr amp::custom::KneeCurve kCurve { 124700.0f, 171600.0f, 8536.0f };
    static constexpr amp::ToneStackComponents kToneStack { 560e-12, 22e-9, 22e-9, 220e3, 1e6, 0.0, 39e3 };
    static constexpr double kMiddleResistance = 22e3;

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
        auto drive = [p] (float v) { return p * (static_cast<double> (v) * 200.0); };
        return amp::stages (std::move (drive), inputHighPass, inputShelf, inputLowPass);
    }
    auto postShapeStages() noexcept
    {
        const float g = master.value;
        auto level = [g] (float z) { return (g * z) * 0.9f; };
        return amp::stages (toneStack, presence, std::move (level));
    }
    static auto shaperCurve() noexcept { return [] (auto g) { return kCurve (g); }; }

    float presenceTarget = 0.0f;

    amp::Section<double, 3> inputHighPass;
    amp::Section<float, 1> inputShelf;
    amp::Section<double, 3> inputLowPass;
    amp::Section<double, 3> toneStack;
    amp::Section<float, 2> presence;
};
