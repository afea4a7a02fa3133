#pragma once

#include "BassLinearFamily.h"

// Five knobs and no Middle: a squared-preamp input gain, an input high-pass and a DC blocker
// ahead of a soft curve, the two-knob stack, and a first-order low-pass presence stage whose
// corner falls as Presence rises; the output gain is -10 times the squared Master Volume.
class VoxAC30 final : public AmpModel<VoxAC30, 5>
{
public:
    static constexpr const char* kKnobNames[5] = { "Presence", "Master Volume", "Preamp Volume", "Bass", "Treble" };
    static constexpr int kPresenceIndex = 0;
    static const amp::TwoKnobStack kToneStack;

    void computeTargets (const float* k) noexcept;
    bool smoothStep() noexcept;
    void updateToneStack() noexcept;
    void updatePresenceFilter() noexcept;
    void designAll() noexcept;
    float processSample (float x) noexcept;
    static constexpr bool kShapesInStretches = true;
    bool settled() const noexcept { return master.settled() && bass.settled() && treble.settled() && preamp.settled(); }
    float preShape (float x) noexcept;
    float postShape (float s) noexcept;
    // preShape and postShape as stages, run a stretch at a time.
    auto preShapeStages() noexcept
    {
        const double p = preamp.value;
        auto drive = [p] (float x) { return static_cast<float> (((static_cast<double> (x) * 25.0) * p) * p); };
        return amp::stages (std::move (drive), inputHighPass, dcBlocker);
    }
    auto postShapeStages() noexcept
    {
        const float g = master.value;
        return amp::stages (toneStack, presence, [g] (float z) { return ((z * -10.0f) * g) * g; });
    }
    static auto shaperCurve() noexcept { return [] (auto g) { return curve (g); }; }

    template <typename T> // one point or four side by side
    static T curve (T g) noexcept { return 0.8745f * g / (shaperlanes::absOf (g) + 0.2931f); }

    float presenceTarget = 0.0f;
    amp::Smoothed master, bass, treble, preamp;

    amp::Section<float, 2> inputHighPass;
    amp::Section<float, 1> dcBlocker;
    amp::Section<double, 3> toneStack;
    amp::Section<float, 1> presence;
};
