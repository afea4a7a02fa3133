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
    float preShape (float x) noexcept;
    float postShape (float s) noexcept;
    static auto shaperCurve() noexcept { return [] (float g) { return curve (g); }; }

    static float curve (float g) noexcept;

    amp::Smoothed gain, levelSwitch, brightSwitch;

private:
    void designInputStage() noexcept;
    void designBrightStage() noexcept;
    void designLevelStage() noexcept;

    amp::Section<float, 1> inputStage, brightStage, levelStage;
    bool gainMoving = false, levelMoving = false, brightMoving = false;
};
