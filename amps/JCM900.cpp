/*
 * Builds and runs a six-knob head whose tone stack takes its numerator from the passive-network
 * design but its denominator from the 37-term fitted polynomial kDenominator. That polynomial is
 * evaluated in the pot positions and converted by a bilinear transform. computeTargets maps knobs
 * to glide targets, with middle and treble reversed. designAll designs the fixed sections A and B
 * from fs polynomials, then the tone stack and presence. The per-sample path runs a squared-preamp
 * drive into sectionA, then the default amplifier's curve, sectionB, the tone stack, presence and
 * master gain.
 */
#include "JCM900.h"

using namespace amp::passive;

// Rows are grouped by fs power 0 to 3; every fs^3 row carries a bass or mid factor, so with both
// pots at zero the fs^3 coefficient vanishes.
const JCM900::DenominatorTerm JCM900::kDenominator[37] = {
    { -68.39852664, 1, 0, 0, 0 },       { 15.04767586, 0, 0, 1, 0 },        { -80.84705849, 0, 0, 0, 0 },
    { 0.05612729976, 1, 1, 0, 1 },      { 0.5471741992, 1, 0, 1, 1 },       { -0.007911717373, 0, 1, 1, 1 },
    { 0.001234800595, 0, 2, 0, 1 },     { 0.003101735648, 0, 0, 2, 1 },     { -3.195534774, 1, 0, 0, 1 },
    { 0.04007657855, 0, 1, 0, 1 },      { 0.04723739909, 0, 0, 1, 1 },      { -0.2838672076, 0, 0, 0, 1 },
    { -0.0004341513318, 1, 1, 1, 2 },   { 0.0001156258122, 1, 0, 2, 2 },    { -1.626343391e-6, 0, 1, 2, 2 },
    { -9.5513293e-6, 0, 2, 1, 2 },      { 0.002448571, 1, 1, 0, 2 },        { 0.0009586638124, 1, 0, 1, 2 },
    { 2.588623182e-5, 0, 1, 1, 2 },     { 5.3868562e-5, 0, 2, 0, 2 },       { 1.042527815e-5, 0, 0, 2, 2 },
    { -0.006589285065, 1, 0, 0, 2 },    { -0.0001244738611, 0, 1, 0, 2 },   { -1.105079484e-5, 0, 0, 1, 2 },
    { -4.721703249e-5, 0, 0, 0, 2 },
    { -9.174244771e-8, 1, 1, 2, 3 },    { -2.01833385e-9, 0, 2, 2, 3 },     { 1.055038149e-7, 1, 1, 1, 3 },
    { 2.293561193e-7, 1, 0, 2, 3 },     { 5.045834624e-9, 0, 1, 2, 3 },     { 2.321083927e-9, 0, 2, 1, 3 },
    { 4.507890271e-7, 1, 1, 0, 3 },     { -2.431174864e-7, 1, 0, 1, 3 },    { -5.348584701e-9, 0, 1, 1, 3 },
    { 9.917358597e-9, 0, 2, 0, 3 },     { -1.038774715e-6, 1, 0, 0, 3 },    { -2.285304372e-8, 0, 1, 0, 3 },
};

void JCM900::computeTargets (const float* k) noexcept
{
    presenceTarget = presenceLaw (k[0]);
    master.target = k[1];
    preamp.target = powerLaw (k[2], 0.5, 0.5);
    bass.target = powerLaw (k[3], 0.5, 0.5);
    // Middle and treble are reversed here and reversed again before the passive design, so the
    // passive numerator sees the knob direction while the fitted denominator sees the reversed
    // one.
    middle.target = 1.0f - k[4];
    treble.target = 1.0f - k[5];
}

void JCM900::denominatorPolynomial (double sBass, double sMid, double sTre, double q[4]) noexcept
{
    // All four slots are cleared first because the loop only accumulates into them.
    q[0] = q[1] = q[2] = q[3] = 0.0;
    for (const auto& term : kDenominator)
    {
        double v = term.coefficient;
        // Powers come from repeated multiplication, and an exponent of zero leaves the coefficient
        // as is; row {0.05612729976, 1, 1, 0, 1} adds 0.0561 * sBass * sMid to q[1].
        for (int i = 0; i < term.bass; ++i) v *= sBass;
        for (int i = 0; i < term.mid; ++i) v *= sMid;
        for (int i = 0; i < term.tre; ++i) v *= sTre;
        // term.fs indexes q directly, so every fs exponent in kDenominator must stay within 0..3.
        q[term.fs] += v;
    }
}

void JCM900::updateToneStack() noexcept
{
    // Pot values kept a hair inside 0..1: the fitted A0 has no fs^3 term of its own, so at
    // Bass 0 with Middle at maximum a pole would sit on z = -1.
    const double sBass = potPosition (bass.value);
    const double sMid = potPosition (middle.value);
    const double sTre = potPosition (treble.value);

    double B[4], unused[4];
    // Only B is kept; the passive design's own denominator goes to unused and is replaced by the
    // fitted one below.
    amp::designPassiveToneStack (kToneStack, sBass, 1.0 - sMid, 1.0 - sTre, fs(), kToneFactor, B, unused);

    // num is all zeros and the transformed numerator Bfs is never read; only A from the bilinear
    // step is used.
    double q[4], num[4] = { 0.0, 0.0, 0.0, 0.0 }, A[4], Bfs[4];
    denominatorPolynomial (sBass, sMid, sTre, q);
    amp::bilinear<3> (num, q, static_cast<double> (fs()), Bfs, A);
    // Pairs B from the passive network with A from the fit, both built from the same clamped pot
    // values.
    toneStack.setCoefficients (B, A);
}

void JCM900::updatePresenceFilter() noexcept
{
    designFeedbackPresence (presence, fs(), presenceTarget);
}

void JCM900::designAll() noexcept
{
    const double f = fs();
    // Resonant boost: unity at DC and at the top, about +25 dB at 1562 Hz.
    const double aNum[3] = { 0.49999999995866007, 0.004967899999589254, 2.0764599998283183e-8 };
    const double aDen[3] = { 0.49999999995866007, 0.00026789999997785003, 2.0764599998283183e-8 };
    designFromFsPolynomials<2> (sectionA, aNum, aDen, f);
    // No DC, 0.7356 at the top; zeros near 174 and 968 Hz, poles near 12, 87 and 1648 Hz.
    const double bNum[4] = { 0.0, 0.007640766065201021, 1.6526133828813595e-5, 4.6079439648857414e-9 };
    const double bDen[4] = { 0.33333329422509117, 0.010119171301514835, 3.437252416597944e-5, 6.263882329212116e-9 };
    designFromFsPolynomials<3> (sectionB, bNum, bDen, f);
    // Tone stack and presence come last since they depend on knob values as well as fs.
    updateToneStack();
    updatePresenceFilter();
}

float JCM900::processSample (float x) noexcept
{
    return postShape (shape (preShape (x), shaperCurve()));
}

float JCM900::preShape (float x) noexcept
{
    // Drive is 12.91293504 times preamp squared: preamp 0.5 gives about 3.23.
    const double u = ((static_cast<double> (x) * 12.91293504) * preamp.value) * preamp.value;
    const float g = static_cast<float> (sectionA.process (u));
    return g;
}

float JCM900::postShape (float s) noexcept
{
    const double b = sectionB.process (static_cast<double> (s));
    const double y = toneStack.process (b);
    const float z = presence.process (static_cast<float> (y));
    // Fixed 2.5 times master, which is the raw knob position.
    return (z * 2.5f) * master.value;
}

