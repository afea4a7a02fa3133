#pragma once

#include "PassiveFamily.h"

// A class-A combo without a tone stack: each tone knob moves a second-order section of its own
// (bass and middle ahead of the curve, treble after it), an input shelf, a low-ceiling curve
// with a high output gain and the feedback-network presence stage.
class MatchlessCheiftainReverb final : public amp::passive::SixKnobHead<MatchlessCheiftainReverb>
{
public:
    static constexpr amp::passive::SoftCurve kCurve { 0.1677f, 0.08215f };

    void computeTargets (const float* k) noexcept;
    bool smoothStep() noexcept;
    void updateToneStack() noexcept; // the tone sections whose value moved this sample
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
        auto drive = [p] (float x) { return static_cast<float> (((static_cast<double> (x) * 70.7946) * p) * p); };
        return amp::stages (std::move (drive), inputShelf, bassSection, middleSection);
    }
    auto postShapeStages() noexcept
    {
        const float g = master.value;
        return amp::stages (trebleSection, presence, [g] (float y) { return (y * 16.0f) * g; });
    }
    static auto shaperCurve() noexcept { return [] (auto g) { return kCurve (g); }; }

    void designBass() noexcept;
    void designMiddle() noexcept;
    void designTreble() noexcept;

    bool bassMoving = false, middleMoving = false, trebleMoving = false;

    amp::Section<float, 1> inputShelf;
    amp::Section<float, 2> bassSection, middleSection, trebleSection, presence;
};
