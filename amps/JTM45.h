#pragma once

#include "PassiveFamily.h"

// A light early head: a small squared preamp gain, a first-order high-pass and low-pass ahead
// of a low-ceiling soft curve, the passive stack with a 100 nF bass capacitor and a 100 k slope
// resistor, the feedback-network presence and a squared master.
class JTM45 final : public amp::passive::SixKnobHead<JTM45>
{
public:
    static constexpr amp::ToneStackComponents kToneStack { 250e-12, 100e-9, 22e-9, 250e3, 1e6, 25e3, 100e3 };
    static constexpr double kToneFactor = -1.0 / (2.0 * (kToneStack.C1 + kToneStack.C2) * kToneStack.R2);
    static constexpr amp::passive::SoftCurve kCurve { 0.4267f, 0.02243f };

    void computeTargets (const float* k) noexcept;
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
        auto drive = [p] (float x) { return static_cast<float> (((static_cast<double> (x) * 100.0) * p) * p); };
        return amp::stages (std::move (drive), inputHighPass, inputLowPass);
    }
    auto postShapeStages() noexcept
    {
        const float g = master.value;
        return amp::stages (toneStack, presence, [g] (float z) { return ((z * 8.0f) * g) * g; });
    }
    static auto shaperCurve() noexcept { return [] (auto g) { return kCurve (g); }; }


    amp::Section<float, 1> inputHighPass, inputLowPass;
    amp::Section<double, 3> toneStack;
    amp::Section<float, 2> presence;
};
