#pragma once

#include "PassiveFamily.h"

// A high-gain head: a huge squared preamp gain into a third- and a fourth-order section, an
// asymmetric-knee curve that saturates at 0.409, the passive stack with 20 nF capacitors and a
// 47 k slope resistor, and the feedback-network presence stage.
class Soldano final : public amp::passive::SixKnobHead<Soldano>
{
public:
    static constexpr amp::ToneStackComponents kToneStack { 470e-12, 20e-9, 20e-9, 250e3, 1e6, 25e3, 47e3 };
    static constexpr double kToneFactor = -1.0 / (2.0 * (kToneStack.C1 + kToneStack.C2) * kToneStack.R2);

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
        const double p = preamp.value;
        auto drive = [p] (float v) { return ((static_cast<double> (v) * 200000.0) * p) * p; };
        return amp::stages (std::move (drive), sectionA, sectionB);
    }
    auto postShapeStages() noexcept
    {
        const float g = master.value;
        auto level = [g] (float z) { return (z * 2.8f) * g; };
        return amp::stages (toneStack, presence, std::move (level));
    }
    static auto shaperCurve() noexcept { return [] (auto g) { return curve (g); }; }

    template <typename T> // one point or four side by side
    static T curve (T g) noexcept
    {
        const T sg = shaperlanes::select (g < 0.0f, T {} - 1.0f, T {} + 1.0f);
        const T ag = shaperlanes::absOf (g);
        return sg * ((g * 0.409f) * g + ag * 0.4951f) / ((g * g + ag * 1.918f) + 0.03848f);
    }


    amp::LeadingB1Section<double, 3> sectionA; // iirStep3's order
    amp::LeadingB1Section<double, 4> sectionB; // iirStep4's order
    amp::Section<double, 3> toneStack;
    amp::passive::LeadingB1Section<float, 2> presence;
};
