#pragma once

#include "PedalModel.h"
#include "TaperTable.h"

// The boost pedal: an oversampled asymmetric hard clip, an inverting band-pass whose gain and
// centre follow Gain, an oversampled soft curve blended by Gain, a fifth-order Bass/Treble
// section and half the Volume, limited to +-0.95. The sample is processed before the fade step.
class AffinityBoost final : public PedalModel<AffinityBoost, 4>
{
public:
    static constexpr const char* kKnobNames[4] = { "Gain", "Treble", "Volume", "Bass" };
    static constexpr bool kAdoptsRateAtOnce = false;
    static constexpr bool kProcessBeforeFade = true;

    void computeTargets (const float* k) noexcept;
    bool smoothStep() noexcept;
    void updateToneStack() noexcept;
    void updatePresenceFilter() noexcept {}
    void designAll() noexcept;
    float processSample (float x) noexcept;

    static float clipCurve (float g) noexcept { return g > 6.0f ? 6.0f : (g < -3.0f ? -3.0f : g); }
    static float blendCurve (float g, float gainValue) noexcept;

    amp::Smoothed volume, gain, treble, bass;

private:
    void designGainSection() noexcept;
    void designToneSection() noexcept;

    Waveshaper blendShaper; // second stage; its taps equal the first stage's
    amp::Section<double, 2> gainSection;
    amp::Section<double, 5> toneSection;
    bool gainMoving = false, toneMoving = false;
};
