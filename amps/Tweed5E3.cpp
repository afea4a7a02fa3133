/*
 * Chains an input gain and high-pass, the preamp gain, a first-order tone filter, a fixed
 * second-order dip and a coupling high-pass ahead of the curve. After it come an output high-pass
 * and the master level. smoothStep reports only Tone's movement, and updateToneStack rebuilds only
 * the tone filter; designAll builds everything else from fs.
 */
#include "Tweed5E3.h"

using namespace amp::passive;

void Tweed5E3::computeTargets (const float* k) noexcept
{
    // Mostly a seventh-power taper plus a linear part, topped at 0.8: k = 0.5 gives 0.8 × (0.85 ×
    // 0.0078 + 0.075) ≈ 0.065.
    preamp.target = static_cast<float> (0.8 * (0.85 * static_cast<double> (powf (k[0], 7.0f)) + 0.15 * static_cast<double> (k[0])));
    master.target = shiftedPowerLaw (k[1], 1.0, 0.65, 0.35);
    tone.target = shiftedPowerLaw (k[2], 1.0, 0.7, 0.3);
}

bool Tweed5E3::smoothStep() noexcept
{
    preamp.step();
    master.step();
    return tone.step();
}

void Tweed5E3::updateToneStack() noexcept
{
    // (1 + 5e-07 s) / (1 + (0.0010005 - 0.000995 s_tone) s), factor -1: the pole moves from
    // near 159 Hz (s_tone 0) to near 28.9 kHz (s_tone 1).
    const double f = fs();
    const double st = tone.value;
    const double b[2] = { -1.0 - 1e-06 * f, -1.0 + 1e-06 * f };
    const double a[2] = { 0.00199 * f * st - 0.002001 * f - 1.0, 0.002001 * f - 0.00199 * f * st - 1.0 };
    toneFilter.setCoefficients (b, a);
}

void Tweed5E3::designAll() noexcept
{
    const double f = fs();
    const double hpB[2] = { f, -f };
    // Half the corner in rad/s sits beside fs: 227.25 × 2 = 454.5 rad/s, near 72 Hz.
    const double hpA[2] = { f + 227.25, 227.25 - f };
    inputHighPass.setCoefficients (hpB, hpA);

    updateToneStack();

    // Unity at DC, a shallow dip near 3882 Hz, 0.8913 at the top.
    const double f2 = static_cast<float> (fs() * fs());
    // The form is (p2 s² + p1 s + p0) / (s² + q1 s + q0) with s = fs (1 - z^-1) / (1 + z^-1), so
    // sqrt(q0) ≈ 12195, doubled to 24390 rad/s, is the 3882 Hz centre. p0 = q0 gives the unity at
    // DC and p2 the gain at the top.
    const double p2 = 0.8913, p1 = 16280.0, p0 = 1.48725e8, q1 = 17245.0, q0 = 1.48725e8;
    const double fxB[3] = { p2 * f2 + p1 * f + p0, 2.0 * p0 - 2.0 * p2 * f2, p2 * f2 - p1 * f + p0 };
    const double fxA[3] = { f2 + q1 * f + q0, 2.0 * q0 - 2.0 * f2, f2 - q1 * f + q0 };
    fixedSection.setCoefficients (fxB, fxA);

    const double cpB[2] = { f, -f };
    const double cpA[2] = { f + 22.625, 22.625 - f };
    couplingHighPass.setCoefficients (cpB, cpA);

    // 101 s / (s + 10000): a high-pass near 1592 Hz.
    const double outB[2] = { 101.0 * f, -101.0 * f };
    const double outA[2] = { f + 5000.0, 5000.0 - f };
    outputFilter.setCoefficients (outB, outA);
}

float Tweed5E3::processSample (float x) noexcept
{
    return postShape (shape (preShape (x), shaperCurve()));
}

float Tweed5E3::preShape (float x) noexcept
{
    const float u = static_cast<float> (static_cast<double> (x) * 6.29105);
    const float h = inputHighPass.process (u) * preamp.value;
    const float v = couplingHighPass.process (fixedSection.process (toneFilter.process (h)));
    return v;
}

float Tweed5E3::postShape (float w) noexcept
{
    const float y = outputFilter.process (w);
    return static_cast<float> ((static_cast<double> (y) * 0.2) * master.value);
}
