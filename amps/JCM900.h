#pragma once

#include "Marshell800.h"
#include "PassiveFamily.h"

// A mid-gain head: a resonant boost near 1.56 kHz ahead of the default amplifier's curve, a
// third-order section after it, and a tone stack whose numerator is the passive network but
// whose denominator is a fitted polynomial in the pot values; the feedback-network presence.
class JCM900 final : public amp::passive::SixKnobHead<JCM900>
{
public:
    static constexpr amp::ToneStackComponents kToneStack { 470e-12, 22e-9, 22e-9, 220e3, 1e6, 22e3, 33e3 };
    static constexpr double kToneFactor = -1.0 / (2.0 * (kToneStack.C1 + kToneStack.C2) * kToneStack.R2);

    // One term of the tone stack's A0: coefficient times s_bass^bass s_mid^mid s_tre^tre fs^fs.
    struct DenominatorTerm
    {
        double coefficient;
        int bass, mid, tre, fs;
    };
    static const DenominatorTerm kDenominator[37];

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
        auto drive = [p] (float v) { return ((static_cast<double> (v) * 12.91293504) * p) * p; };
        return amp::stages (std::move (drive), sectionA);
    }
    auto postShapeStages() noexcept
    {
        const float g = master.value;
        auto level = [g] (float z) { return (z * 2.5f) * g; };
        return amp::stages (sectionB, toneStack, presence, std::move (level));
    }
    static auto shaperCurve() noexcept { return [] (auto g) { return Marshell800::curve (g); }; }

    // The four fs^k parts' coefficients of the tone stack's A0 for the given pot values.
    static void denominatorPolynomial (double sBass, double sMid, double sTre, double q[4]) noexcept;


    amp::passive::LeadingB1Section<double, 2> sectionA;
    amp::Section<double, 3> sectionB;
    amp::Section<double, 3> toneStack;
    amp::passive::LeadingB1Section<float, 2> presence;
};
