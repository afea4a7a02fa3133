/*
 * Six-knob amplifier in which every knob glides. smoothStep advances all six glides, redesigns the
 * presence stage when its value moved, and reports whether the tone stack needs redesign.
 * designAll builds the input high-pass, the third-order pre-shaper, the folded tone stack,
 * presence and four fixed second-order sections. Each sample is driven by 5 times gain, filtered,
 * and shaped by the knee curve. It then runs through the tone stack, the fixed sections and
 * presence, and is scaled by master times 1.8.
 */
#include "Rectifier.h"

namespace
{
using amp::custom::FoldedTerm;

// The passive stack (C1 680 pF, C2 = C3 20 nF, R1 220k, R2 1M, R3 25k, R4 47k) scaled by its
// common factor and folded to seven digits; tripled constants as stored.
const FoldedTerm kToneStack[] = {
    { 0, 0, 0, 0, 0.0, 24.17795, 0.0, 72.53385 },
    { 1, 0, 0, 0, 0.025, 0.1231431 },
    { 1, 1, 0, 0, 1.0, 1.0 },
    { 1, 0, 1, 0, 0.02417795, 0.02417795 },
    { 1, 0, 0, 1, 0.007234043, 0.0 },
    { 2, 0, 0, 0, 1.032495e-5, 8.29795e-5 },
    { 2, 1, 0, 0, 0.0004129981, 0.00223118 },
    { 2, 0, 1, 0, 3.223404e-5, -1.32205e-5 },
    { 2, 0, 0, 1, 2.72e-5, 0.0 },
    { 2, 0, 2, 0, -2.5e-5, -2.5e-5 },
    { 2, 1, 1, 0, 0.001, 0.001 },
    { 3, 0, 0, 0, 0.0, 1.36e-8, 0.0, 4.08e-8 },
    { 3, 1, 0, 0, 0.0, 5.44e-7, 0.0, 1.632e-6 },
    { 3, 0, 1, 0, 8.779497e-9, -4.820503e-9, 2.633849e-8, -1.446151e-8 },
    { 3, 0, 0, 1, 1.36e-8, 0.0, 4.08e-8, 0.0 },
    { 3, 0, 2, 0, -8.779497e-9, -8.779497e-9, -2.633849e-8, -2.633849e-8 },
    { 3, 1, 1, 0, 3.511799e-7, 3.511799e-7, 1.05354e-6, 1.05354e-6 },
    { 3, 1, 0, 1, 5.44e-7, 0.0, 1.632e-6, 0.0 },
    { 3, 0, 1, 1, -1.36e-8, 0.0, -4.08e-8, 0.0 },
};

// The four rows are the pre-shaper's four coefficients; designFromPolynomials combines each row
// with the fs powers set up in designAll.
const amp::custom::FsPolynomial kPreShaperB[4] = { { 0, 0, 0, -2876462000.0, -182748500000.0 },
                                           { 0, 0, 0, -2876462000.0, -548245600000.0 },
                                           { 0, 0, 0, 2876462000.0, -548245600000.0 },
                                           { 0, 0, 0, 2876462000.0, -182748500000.0 } };
const amp::custom::FsPolynomial kPreShaperA[4] = { { 0, 1.0, 26827.49, 145833300.0, 182748500000.0 },
                                           { 0, -3.0, -26827.49, 145833300.0, 548245600000.0 },
                                           { 0, 3.0, -26827.49, -145833300.0, 548245600000.0 },
                                           { 0, -1.0, 26827.49, -145833300.0, 182748500000.0 } };

constexpr amp::custom::SecondOrderConstants kFixedA { 0.03257, 577.0, 682250.0, 1.0, 25375.0, 113375000.0 };
constexpr amp::custom::SecondOrderConstants kFixedB { 1.477, 2756.0, 1089000.0, 1.0, 680.0, 309500.0 };
constexpr amp::custom::SecondOrderConstants kFixedC { 2.195, 115600.0, 2053250000.0, 1.0, 31640.0, 589000000.0 };
constexpr amp::custom::SecondOrderConstants kFixedD { 1.913, 103650.0, 1196000000.0, 1.0, 27265.0, 117125000.0 };
} // namespace

void Rectifier::computeTargets (const float* k) noexcept
{
    // Gain and Master stay linear; both are read from their smoothed values each sample, so their
    // glides need no redesign.
    gain.target = k[0];
    // Bass is cubed, Middle squared, Treble raised to 1.5 and Presence to 0.1. At knob 0.5 these
    // give 0.125, 0.25, about 0.354 and about 0.933, so Presence climbs steeply near zero.
    bass.target = std::pow (k[1], 3.0f);
    middle.target = std::pow (k[2], 2.0f);
    treble.target = std::pow (k[3], 1.5f);
    presenceLevel.target = std::pow (k[4], 0.1f);
    master.target = k[5];
}

bool Rectifier::smoothStep() noexcept
{
    gain.step();
    // Each step result goes into its own variable before the || below, so every glide advances
    // even when an earlier one reports a change.
    const bool b = bass.step();
    const bool m = middle.step();
    const bool t = treble.step();
    const bool p = presenceLevel.step();
    master.step();
    // The presence stage follows its smoothed value; each designer writes only its own section,
    // so running it before the template's tone-stack redesign gives the same coefficients.
    if (p)
        updatePresenceFilter();
    // Only Bass, Middle and Treble count as a tone-stack change; Presence was handled above.
    return b || m || t;
}

void Rectifier::updateToneStack() noexcept
{
    amp::custom::designFoldedStack<3> (kToneStack, fs(), bass.value, middle.value, treble.value, toneStack);
}

void Rectifier::updatePresenceFilter() noexcept
{
    // Single precision throughout.
    const float f = fs();
    const float P = presenceLevel.value;
    const float fs2 = f * f;
    // At P = 1 the fs^2 part of b0 is (0.00576 - 0.00558) fs^2 = 0.00018 fs^2, against 0.00576
    // fs^2 at P = 0; b1 is minus twice that fs^2 part.
    const float b[3] = { f - 0.00558f * P * fs2 + 0.00576f * fs2,
                         0.01116f * P * fs2 - 0.01152f * fs2,
                         0.00576f * fs2 - 0.00558f * P * fs2 - f };
    const float a[3] = { 0.00558f * P * fs2 - 0.00564f * fs2 - 1.16f * f + 0.155f * P * f - 27.77778f,
                         0.01128f * fs2 - 0.01116f * P * fs2 - 55.55556f,
                         0.00558f * P * fs2 - 0.00564f * fs2 + 1.16f * f - 0.155f * P * f - 27.77778f };
    presence.setCoefficients (b, a);
}

void Rectifier::designAll() noexcept
{
    const float f = fs();
    const float hp_b[2] = { f, -f };
    // Bilinear form of s / (s + 277.7778). The numerator sums to zero, so DC is blocked, and at fs
    // = 48000 the denominator is {48277.78, -47722.22}.
    const float hp_a[2] = { f + 277.7778f, 277.7778f - f };
    inputHighPass.setCoefficients (hp_b, hp_a);

    const auto powers = amp::custom::FsPowers::squaresInSingle (f);
    amp::custom::designFromPolynomials<float, 3> (kPreShaperB, kPreShaperA, powers, preShaper);
    // The tone stack and presence designers each write only their own section, so their order
    // against the fixed sections does not matter.
    updateToneStack();
    updatePresenceFilter();
    amp::custom::designSecondOrder (kFixedA, powers, fixedA);
    amp::custom::designSecondOrder (kFixedB, powers, fixedB);
    amp::custom::designSecondOrder (kFixedC, powers, fixedC);
    amp::custom::designSecondOrder (kFixedD, powers, fixedD);
}

float Rectifier::processSample (float x) noexcept
{
    return postShape (shape (preShape (x), shaperCurve()));
}

float Rectifier::preShape (float x) noexcept
{
    const float u = inputHighPass.process (x * 5.0f * gain.value);
    const float v = preShaper.process (u);
    return v;
}

float Rectifier::postShape (float s) noexcept
{
    // The tone stack runs in double; its output is rounded to float before the four fixed
    // sections.
    float y = static_cast<float> (toneStack.process (static_cast<double> (s)));
    y = fixedA.process (y);
    y = fixedB.process (y);
    y = fixedC.process (y);
    y = fixedD.process (y);
    y = presence.process (y);
    return master.value * y * 1.8f;
}

