#pragma once

#include "CustomStackFamily.h"

// A short chain: a broad band-pass, a soft cubic-ratio curve and a tone stack of its own whose
// treble enters only the numerator. No presence control; the knobs begin with Master Volume.
class OrangeAD30 final : public AmpModel<OrangeAD30, 5>, public amp::custom::GainAndToneGlides
{
public:
    static constexpr const char* kKnobNames[5] = { "Master Volume", "Preamp Volume", "Bass", "Middle", "Treble" };
    static constexpr int kPresenceIndex = -1;

    static constexpr amp::custom::CubicRatioCurve kCurve { 0.8126f, -0.1091f, 0.1145f, -0.02084f, 0.2648f, 0.1417f, true };

    void computeTargets (const float* k) noexcept;
    bool smoothStep() noexcept { return stepGlides(); }
    void updateToneStack() noexcept;
    void updatePresenceFilter() noexcept {}
    void designAll() noexcept;
    float processSample (float x) noexcept;
    static constexpr bool kShapesInStretches = true;
    float preShape (float x) noexcept;
    float postShape (float s) noexcept;
    // preShape and postShape as stages, run a stretch at a time.
    auto preShapeStages() noexcept
    {
        const double p = preamp.value;
        auto drive = [p] (double y) { return static_cast<float> (y * 400.0 * p); };
        return amp::stages (inputBandPass, std::move (drive));
    }
    auto postShapeStages() noexcept
    {
        const double g = master.value;
        auto level = [g] (double z) { return static_cast<float> (z * 2.0 * g); };
        return amp::stages (toneStack, std::move (level));
    }
    static auto shaperCurve() noexcept { return [] (auto g) { return kCurve (g); }; }


    amp::Section<double, 2> inputBandPass;
    amp::Section<double, 3> toneStack;
};
