#pragma once

#include "PassiveFamily.h"

// A bass combo pushed as a guitar amp: the Preamp knob sets a second-order input network
// (redesigned while it glides) and moves the first of three first-order sections, a wide-knee
// curve, the passive stack with un-inverted Middle and Treble and a 56 k slope resistor, and a
// presence stage of its own whose target falls as the knob rises.
class Bassman final : public amp::passive::SixKnobHead<Bassman>
{
public:
    static constexpr amp::ToneStackComponents kToneStack { 250e-12, 22e-9, 22e-9, 250e3, 1e6, 25e3, 56e3 };
    static constexpr double kToneFactor = 1.0 / (2.0 * (kToneStack.C1 + kToneStack.C2) * kToneStack.R2);
    static constexpr amp::passive::SoftCurve kCurve { 0.8745f, 0.2931f };

    void computeTargets (const float* k) noexcept;
    bool smoothStep() noexcept;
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
        return amp::stages ([] (float x) { return static_cast<double> (x * 6.0f); }, inputNetwork, s1, s2, s3);
    }
    auto postShapeStages() noexcept
    {
        const float g = master.value;
        return amp::stages (toneStack, presence, [g] (float z) { return (z * 6.0f) * g; });
    }
    static auto shaperCurve() noexcept { return [] (auto g) { return kCurve (g); }; }

    void designInputNetwork() noexcept;
    void designS1() noexcept;


    amp::Section<double, 2> inputNetwork;
    amp::Section<float, 1> s1, s2, s3;
    amp::Section<double, 3> toneStack;
    amp::Section<float, 2> presence;
};
