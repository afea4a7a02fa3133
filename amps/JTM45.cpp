/*
 * Implements the light head: knob laws feed glide targets, and designAll builds fixed first-order
 * high-pass and low-pass input filters. The per-sample chain is a squared drive, those two
 * filters, the soft curve, the flipped passive tone stack, presence and a squared master.
 */
#include "JTM45.h"

using namespace amp::passive;

void JTM45::computeTargets (const float* k) noexcept
{
    presenceTarget = presenceLaw (k[0]);
    master.target = k[1];
    // preShape multiplies by preamp twice, so the drive is 100 times the square of this target.
    preamp.target = powerLaw (k[2], 0.002049, 0.2);
    bass.target = powerLaw (k[3], 0.9, 0.1);
    middle.target = invertedPowerLaw (k[4], 0.5, 0.5);
    treble.target = invertedPowerLaw (k[5], 0.5, 0.5);
}

void JTM45::updateToneStack() noexcept
{
    designToneStackFlipped (toneStack, kToneStack, bass, middle, treble, fs(), kToneFactor);
}

void JTM45::updatePresenceFilter() noexcept
{
    designFeedbackPresence (presence, fs(), presenceTarget);
}

void JTM45::designAll() noexcept
{
    const double f = fs();
    // High-pass tau s / (1 + tau s), tau = k / 2: a corner near 780 Hz.
    const double k = 0.000408080401;
    // The numerator sums to zero, placing a zero at z = 1 so the high-pass passes no DC.
    const double hpB[2] = { k * f, -k * f };
    const double hpA[2] = { 1.0 + k * f, 1.0 - k * f };
    inputHighPass.setCoefficients (hpB, hpA);
    // Low-pass 1 / (1 + tau s) carrying the factor -1: a corner near 2123 Hz.
    const double lpB[2] = { -1.0, -1.0 };
    const double lpA[2] = { 4.10120803005e-08 * f - 0.00015 * f - 1.0, 0.00015 * f - 4.10120803005e-08 * f - 1.0 };
    inputLowPass.setCoefficients (lpB, lpA);
    updatePresenceFilter();
    updateToneStack();
}

float JTM45::processSample (float x) noexcept
{
    return postShape (shape (preShape (x), shaperCurve()));
}

float JTM45::preShape (float x) noexcept
{
    const float u = static_cast<float> (((static_cast<double> (x) * 100.0) * preamp.value) * preamp.value);
    const float v = inputLowPass.process (inputHighPass.process (u));
    return v;
}

float JTM45::postShape (float w) noexcept
{
    const double y = toneStack.process (static_cast<double> (w));
    const float z = presence.process (static_cast<float> (y));
    // Master is applied twice: master 0.5 gives 8 * 0.25 = 2.
    return ((z * 8.0f) * master.value) * master.value;
}
