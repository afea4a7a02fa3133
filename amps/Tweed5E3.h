#pragma once

#include "PassiveFamily.h"

// A small three-knob combo: a fixed input gain and high-pass, the preamp as a gain after it, a
// single first-order tone control whose pole the Tone knob moves, a fixed dip and a coupling
// high-pass ahead of the curve, and a bright output filter. No presence stage.
class Tweed5E3 final : public AmpModel<Tweed5E3, 3>
{
public:
    static constexpr const char* kKnobNames[3] = { "Preamp Volume", "Master Volume", "Tone" };
    static constexpr int kPresenceIndex = -1;
    static constexpr amp::passive::SoftCurve kCurve { 0.8745f, 0.2931f };

    void computeTargets (const float* k) noexcept;
    bool smoothStep() noexcept;
    void updateToneStack() noexcept; // the tone filter, the model's only tone control
    void updatePresenceFilter() noexcept {}
    void designAll() noexcept;
    float processSample (float x) noexcept;
    static constexpr bool kShapesInStretches = true;
    bool settled() const noexcept { return preamp.settled() && master.settled() && tone.settled(); }
    float preShape (float x) noexcept;
    float postShape (float s) noexcept;
    // preShape and postShape as stages, run a stretch at a time.
    auto preShapeStages() noexcept
    {
        const float p = preamp.value;
        auto input = [] (float x) { return static_cast<float> (static_cast<double> (x) * 6.29105); };
        return amp::stages (std::move (input), inputHighPass, [p] (float h) { return h * p; }, toneFilter, fixedSection,
                            couplingHighPass);
    }
    auto postShapeStages() noexcept
    {
        const float g = master.value;
        return amp::stages (outputFilter, [g] (float y) { return static_cast<float> ((static_cast<double> (y) * 0.2) * g); });
    }
    static auto shaperCurve() noexcept { return [] (auto g) { return kCurve (g); }; }

    amp::Smoothed preamp, master, tone;

    amp::Section<float, 1> inputHighPass, toneFilter;
    amp::Section<float, 2> fixedSection;
    amp::Section<float, 1> couplingHighPass, outputFilter;
};
