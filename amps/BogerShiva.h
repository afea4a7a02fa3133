#pragma once

#include "CustomStackFamily.h"

// The tone stack sits ahead of the curve, so the tone knobs set how hard it is driven. One fixed
// fourth-order section in front, no fixed input gain, the feedback presence network behind.
class BogerShiva final : public AmpModel<BogerShiva, 5>
{
public:
    static constexpr const char* kKnobNames[5] = { "Presence", "Master Volume", "Preamp Volume", "Bass", "Treble" };
    static constexpr int kPresenceIndex = 0;

    template <typename T> // one point or four side by side
    static T curve (T g) noexcept { return 0.5785f * g / (shaperlanes::absOf (g) + 0.2499f); }

    void computeTargets (const float* k) noexcept;
    bool smoothStep() noexcept;
    void updateToneStack() noexcept;
    void updatePresenceFilter() noexcept;
    void designAll() noexcept;
    float processSample (float x) noexcept;
    static constexpr bool kShapesInStretches = true;
    bool settled() const noexcept { return master.settled() && preamp.settled() && bass.settled() && treble.settled(); }
    float preShape (float x) noexcept;
    float postShape (float s) noexcept;
    // preShape and postShape as stages, run a stretch at a time.
    auto preShapeStages() noexcept
    {
        const float p = preamp.value;
        auto drive = [p] (float v) { return static_cast<double> (v * p); };
        return amp::stages (std::move (drive), inputSection, toneStack);
    }
    auto postShapeStages() noexcept
    {
        const float g = master.value;
        auto level = [g] (float z) { return z * 40.0f * g; };
        return amp::stages (presence, std::move (level));
    }
    static auto shaperCurve() noexcept { return [] (auto g) { return curve (g); }; }

    float presenceTarget = 0.0f;
    amp::Smoothed master, preamp, bass, treble;

    amp::Step4Section inputSection;
    amp::Section<double, 3> toneStack;
    amp::Section<float, 2> presence;
};
