#pragma once

#include "PassiveFamily.h"

// A clean combo with five knobs and no presence: two second-order input low-passes, a curve
// scaled by 7 after its quotient, the passive stack with a 250 k bass pot and 10 k middle pot,
// and the squared master applied ahead of two fixed output filters.
class FenderBlackface final : public AmpModel<FenderBlackface, 5>, public amp::GainAndToneGlides
{
public:
    static constexpr const char* kKnobNames[5] = { "Master Volume", "Preamp Volume", "Bass", "Middle", "Treble" };
    static constexpr int kPresenceIndex = -1;
    static constexpr amp::ToneStackComponents kToneStack { 250e-12, 100e-9, 47e-9, 250e3, 250e3, 10e3, 100e3 };
    static constexpr double kToneFactor = -1.0 / (2.0 * (kToneStack.C1 + kToneStack.C2) * kToneStack.R2);

    void computeTargets (const float* k) noexcept;
    bool smoothStep() noexcept { return stepGlides(); }
    void updateToneStack() noexcept;
    void updatePresenceFilter() noexcept {}
    void designAll() noexcept;
    float processSample (float x) noexcept;
    static constexpr bool kShapesInStretches = true;
    float preShape (float x) noexcept;
    float postShape (float s) noexcept;
    // preShape and postShape as stages, run a stretch at a time.
    auto preShapeStages() noexcept
    {
        const double p = preamp.value;
        auto drive = [p] (float v) { return ((static_cast<double> (v) * 40.7946) * p) * p; };
        return amp::stages (std::move (drive), inputSection1, inputSection2);
    }
    auto postShapeStages() noexcept
    {
        const double g = master.value;
        auto level = [g] (double y) { return static_cast<float> (((y * 17.0) * g) * g); };
        return amp::stages (toneStack, std::move (level), outputLowPass, outputBandPass);
    }
    static auto shaperCurve() noexcept { return [] (float g) { return curve (g); }; }

    static float curve (float g) noexcept
    {
        const float q = amp::passive::SoftCurve { 0.2375f, 0.4189f } (g);
        return static_cast<float> (static_cast<double> (q) * 7.0);
    }


    amp::Section<double, 2> inputSection1, inputSection2;
    amp::Section<double, 3> toneStack;
    amp::Section<float, 1> outputLowPass;
    amp::Section<float, 2> outputBandPass;
};
