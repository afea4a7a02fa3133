/*
 * Runs the input through two fixed second-order sections, then a two-knob Bass/Treble stack, and
 * scales by 40 and the volume. Volume, Bass and Treble targets come from taper lookups. smoothStep
 * steps all three but reports only Bass and Treble, which updateToneStack uses.
 */
#include "VoxyBass.h"

// The rows hold the same terms as VoxAC30's kToneStack, rounded to about seven digits, with the
// terms of the first two rows in another order. Each row's leading count matches its number of
// terms.
const amp::TwoKnobStack VoxyBass::kToneStack {
    { 5, { { 1.0, 2, 0 }, { -0.9900227, 1, 0 }, { -0.01997732, 0, 0 }, { -0.002290249, 0, 1 }, { 0.002267574, 1, 1 } } },
    { 5, { { 0.0005597279, 2, 0 }, { -0.0005587302, 1, 0 }, { -2.195011e-06, 0, 0 }, { -2.01542e-05, 0, 1 },
           { 1.995465e-05, 1, 1 } } },
    { 4, { { 4.829025e-08, 2, 0 }, { -4.829025e-08, 1, 0 }, { 4.390023e-07, 2, 1 }, { -4.433923e-07, 1, 1 } } },
    { 4, { { 1.448707e-07, 2, 0 }, { -1.448707e-07, 1, 0 }, { 1.317007e-06, 2, 1 }, { -1.330177e-06, 1, 1 } } },
    { 2, { { 22.67574, 1, 0 }, { -22.90249, 0, 0 } } },
    { 2, { { 68.02721, 1, 0 }, { -68.70748, 0, 0 } } },
    { 3, { { 1.0, 2, 0 }, { -0.7882086, 1, 0 }, { -0.2238095, 0, 0 } } },
    { 3, { { 0.004949751, 2, 0 }, { -0.004972698, 1, 0 }, { -2.234921e-05, 0, 0 } } },
    { 2, { { 4.872925e-07, 2, 0 }, { -4.916825e-07, 1, 0 } } },
    { 2, { { 1.461878e-06, 2, 0 }, { -1.475048e-06, 1, 0 } } },
};

void VoxyBass::computeTargets (const float* k) noexcept
{
    volume.target = taper::lookup (taper::linear, k[0]);
    bass.target = taper::lookup (amp::kBassTaper, k[1]);
    treble.target = taper::lookup (taper::linear, k[2]);
}

bool VoxyBass::smoothStep() noexcept
{
    volume.step();
    const bool b = bass.step();
    const bool t = treble.step();
    return b || t;
}

void VoxyBass::updateToneStack() noexcept
{
    amp::designTwoKnobStack (kToneStack, fs(), bass.value, treble.value, toneStack);
}

void VoxyBass::designAll() noexcept
{
    // Single precision throughout, each sum left to right as written.
    const float f = fs();
    const float f2 = f * f;
    // Both sections take the form (p2 s² + p1 s + p0) / (s² + q1 s + q0) with s = fs (1 - z^-1) /
    // (1 + z^-1). The first gives 274750 / 444000 ≈ 0.619 at DC and 0.7287 at Nyquist.
    const float b1[3] = { (3068.5f * f + 0.7287f * f2) + 274750.0f, 549500.0f - 1.4574f * f2,
                          (0.7287f * f2 - 3068.5f * f) + 274750.0f };
    const float a1[3] = { (4052.5f * f + f2) + 444000.0f, 888000.0f - (f2 + f2), (f2 - 4052.5f * f) + 444000.0f };
    first.setCoefficients (b1, a1);
    // The second gives 3.86e9 / 2.8825e9 ≈ 1.339 at DC and 1.305 at Nyquist.
    const float b2[3] = { (138200.0f * f + 1.305f * f2) + 3.86e9f, 7.72e9f - 2.61f * f2,
                          (1.305f * f2 - 138200.0f * f) + 3.86e9f };
    const float a2[3] = { (102850.0f * f + f2) + 2.8825e9f, 5.765e9f - (f2 + f2), (f2 - 102850.0f * f) + 2.8825e9f };
    second.setCoefficients (b2, a2);
    updateToneStack();
}

float VoxyBass::processSample (float x) noexcept
{
    const float u = second.process (first.process (x));
    const double w = toneStack.process (static_cast<double> (u));
    return static_cast<float> (static_cast<double> (volume.value) * (w * 40.0));
}
