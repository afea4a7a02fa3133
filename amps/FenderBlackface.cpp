/*
 * Builds a five-knob model with no presence. designAll writes the input and output filter
 * coefficients inline from the sample rate. Each sample goes squared-preamp drive, two input
 * sections, the curve scaled by 7, tone stack, squared master, a fixed output low-pass and a
 * band-pass.
 */
#include "FenderBlackface.h"

using namespace amp::passive;

void FenderBlackface::computeTargets (const float* k) noexcept
{
    master.target = k[0];
    // Preamp tops out near 0.28, and preShape multiplies by it twice. Full knob therefore gives
    // drive 40.7946 x 0.0784 ≈ 3.2.
    preamp.target = static_cast<float> (0.2800000011 * static_cast<double> (k[1]));
    bass.target = powerLaw (k[2], 0.95, 0.05);
    // Middle is reversed, so knob 0 gives middle 1.
    middle.target = 1.0f - k[3];
    treble.target = invertedPowerLaw (k[4], 0.5, 0.5);
}

void FenderBlackface::updateToneStack() noexcept
{
    designToneStackFlipped (toneStack, kToneStack, bass, middle, treble, fs(), kToneFactor);
}

void FenderBlackface::designAll() noexcept
{
    const double f = fs();
    const double f2 = f * f;
    // -(1 + 4.29e-05 s) / (1 + 4.9e-05 s + 9.438e-11 s^2), constants times 1.0000000000868.
    const double in1B[3] = { -4.2900000003723725e-05 * f - 0.5000000000434001, -1.0000000000868001,
                             4.2900000003723725e-05 * f - 0.5000000000434001 };
    const double in1A[3] = { 1.8876000001638438e-10 * f2 + 4.900000000425321e-05 * f + 0.5000000000434001,
                             1.0000000000868001 - 3.7752000003276877e-10 * f2,
                             1.8876000001638438e-10 * f2 - 4.900000000425321e-05 * f + 0.5000000000434001 };
    inputSection1.setCoefficients (in1B, in1A);
    // 1 / (1 + 6.3e-06 s + 4.9e-12 s^2), constants times 1.00000000026.
    const double in2B[3] = { 0.5000000001299999, 1.0000000002599998, 0.5000000001299999 };
    const double in2A[3] = { 9.800000002548e-12 * f2 + 6.300000001638e-06 * f + 0.5000000001299999,
                             1.0000000002599998 - 1.9600000005096e-11 * f2,
                             9.800000002548e-12 * f2 - 6.300000001638e-06 * f + 0.5000000001299999 };
    inputSection2.setCoefficients (in2B, in2A);

    updateToneStack();

    // 1 / (1 + 8e-06 s): near 19.9 kHz.
    const double lpB[2] = { 1.0, 1.0 };
    // This first-order section is not halved, so 8e-06 s maps to 1.6e-05 f. At f = 48000 that
    // gives a0 = 1.768 and a1 = 0.232.
    const double lpA[2] = { 1.0 + 1.6e-05 * f, 1.0 - 1.6e-05 * f };
    outputLowPass.setCoefficients (lpB, lpA);

    // 0.0022 s / (1 + 0.0023164 s + 2.134e-08 s^2), constants times 1.0000000003992002.
    const double fs2 = static_cast<float> (fs() * fs());
    // Not halved either: 2 x 0.0022 = 0.0044 f in b0 and b2 with b1 zero, which puts zeros at DC
    // and at fs/2.
    const double bpB[3] = { 0.004400000001756481 * f, 0.0, -0.004400000001756481 * f };
    const double bpA[3] = { 8.536000003407572e-08 * fs2 + 0.004632800001849415 * f + 1.0000000003992002,
                            2.0000000007984005 - 1.7072000006815143e-07 * fs2,
                            8.536000003407572e-08 * fs2 - 0.004632800001849415 * f + 1.0000000003992002 };
    outputBandPass.setCoefficients (bpB, bpA);
}

float FenderBlackface::processSample (float x) noexcept
{
    return postShape (shape (preShape (x), shaperCurve()));
}

float FenderBlackface::preShape (float x) noexcept
{
    // Multiplying by preamp twice gives a squared law on top of computeTargets' 0.28 scale.
    const double u = ((static_cast<double> (x) * 40.7946) * preamp.value) * preamp.value;
    const float v = static_cast<float> (inputSection2.process (inputSection1.process (u)));
    return v;
}

float FenderBlackface::postShape (float w) noexcept
{
    const double y = toneStack.process (static_cast<double> (w));
    // Master is squared in double: master 0.5 gives 17 x 0.25 = 4.25 times the tone stack output.
    const float g = static_cast<float> (((y * 17.0) * master.value) * master.value);
    return outputBandPass.process (outputLowPass.process (g));
}

