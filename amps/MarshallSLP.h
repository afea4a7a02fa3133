/*
 * Declares a six-knob head whose glide base supplies the master, preamp and tone values, while the
 * constants here fix the curve, the tone-stack parts and the presence network. The stage builders
 * capture preamp and master by value, so a glide that moves during a stretch takes effect only at
 * the next call.
 */
#pragma once

#include "CustomStackFamily.h"

// Input gain of 150 times the squared preamp value, one third-order input low-pass, a cubic-ratio
// curve, the passive stack with its middle pot as a variable resistor, and a brighter presence.
class MarshallSLP final : public AmpModel<MarshallSLP, 6>, public amp::custom::GainAndToneGlides
{
public:
    static constexpr const auto& kKnobNames = amp::custom::kSixKnobNames;
    static constexpr int kPresenceIndex = 0;

    static constexpr amp::custom::CubicRatioCurve kCurve { 0.6758f, 0.1404f, 0.1134f, 0.6963f, 0.6968f, 0.3234f, true };
    // The sixth part is zero; designVariableMiddleStack takes kMiddleResistance separately as the
    // middle pot's resistance.
    static constexpr amp::ToneStackComponents kToneStack { 500e-12, 22e-9, 22e-9, 250e3, 1e6, 0.0, 33e3 };
    static constexpr double kMiddleResistance = 25e3;
    static constexpr amp::custom::FeedbackPresence kPresence { 0.001236, 0.00108, 0.002472, 0.00216, 1.034333333, 0.001116,
                                                       0.03, 0.002232, 27.77777778, 55.55555556 };

    void computeTargets (const float* k) noexcept;
    bool smoothStep() noexcept { return stepGlides(); }
    void updateToneStack() noexcept;
    void updatePresenceFilter() noexcept;
    void designAll() noexcept;
    float processSample (float x) noexcept;
    static constexpr bool kShapesInStretches = true;
    float preShape (float x) noexcept;
    float postShape (float s) noexcept;
    // preShape and postShape as stages.
    auto preShapeStages() noexcept
    {
        const float p = preamp.value;
        // Same operation order as preShape: preamp times input, times preamp again, times 150.
        return amp::stages ([p] (float v) { return ((p * v) * p) * 150.0f; }, inputLowPass);
    }
    auto postShapeStages() noexcept
    {
        const float g = master.value;
        // Matches postShape: z * g in float, then 2.5 in double.
        return amp::stages (toneStack, presence,
                            [g] (float z) { return static_cast<float> (static_cast<double> (z * g) * 2.5); });
    }
    static auto shaperCurve() noexcept { return [] (auto g) { return kCurve (g); }; }

    // Set by computeTargets and read directly by updatePresenceFilter; it has no glide.
    float presenceTarget = 0.0f;

    amp::Section<double, 3> inputLowPass;
    amp::Section<double, 3> toneStack;
    amp::Section<float, 2> presence;
};
