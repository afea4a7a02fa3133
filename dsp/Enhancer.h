#pragma once

#include "PedalModel.h"

// The enhancer pedal: a shelving boost set by GAIN ahead of a soft asymmetric curve (inverted),
// a low-pass whose corner the BRIGHT switch selects and a DC-blocking output stage whose gain
// the +3dB switch selects. The switches glide like knobs and act when they cross 0.5.
class Enhancer final : public PedalModel<Enhancer, 3>
{
public:
    static constexpr const char* kKnobNames[3] = { "GAIN", "+3dB", "BRIGHT" };
    static constexpr bool kAdoptsRateAtOnce = true;

    DefaultRule defaultRule() const override { return DefaultRule::enhancer; }

    void computeTargets (const float* k) noexcept;
    bool smoothStep() noexcept;
    void updateToneStack() noexcept;
    void updatePresenceFilter() noexcept {}
    void designAll() noexcept;
    float processSample (float x) noexcept;

    static constexpr bool kShapesInStretches = true;
    bool settled() const noexcept;
    // Inline: the steady path runs them a stretch at a time.
    float preShape (float x) noexcept { return inputStage.process (silenceIfNotFinite (x)); }
    float postShape (float s) noexcept
    {
        const float s2 = -s;
        const float s3 = brightStage.process (s2);
        const float s4 = levelStage.process (s3);
        return s4 * 1.25f;
    }
    static auto shaperCurve() noexcept { return [] (auto g) { return curveOf (g); }; }

    static float curve (float g) noexcept { return curveOf (g); }
    // For one point or eight side by side (both halves computed, one chosen; their
    // denominators stay positive).
    template <typename T>
    static T curveOf (T g) noexcept
    {
        const T m = shaperlanes::absOf (g);
        const T m2 = m * m;
        const T m3 = m2 * m;
        const T positive = ((5.321f * m3 - 17.02f * m2) + 55.15f * m) / (((0.2738f * m2 + m3) - 9.044f * m) + 51.41f);
        const T negative = -(((4.373f * m3 - 10.7f * m2) + 28.9f * m) / (((0.09519f * m2 + m3) - 4.979f * m) + 26.63f));
        return shaperlanes::select (g >= 0.0f, positive, negative);
    }

    amp::Smoothed gain, levelSwitch, brightSwitch;

private:
    void designInputStage() noexcept;
    void designBrightStage() noexcept;
    void designLevelStage() noexcept;

    amp::Section<float, 1> inputStage, brightStage, levelStage;
    bool gainMoving = false, levelMoving = false, brightMoving = false;
};
