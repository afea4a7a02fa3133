/*
 * Squares the preamp value into the input gain, then runs an input high-pass and a DC blocker, the
 * curve, a two-knob Bass/Treble stack and a first-order presence low-pass. It ends with -10 times
 * the squared master. smoothStep steps all four glides but reports only Bass and Treble, the two
 * that reach updateToneStack; presence is designed straight from its target.
 */
#include "VoxAC30.h"

const amp::TwoKnobStack VoxAC30::kToneStack {
    { 5, { { 1.0, 2, 0 }, { -0.9900226757, 1, 0 }, { 0.002267573696, 1, 1 }, { -0.002290249433, 0, 1 },
           { -0.01997732426, 0, 0 } } },
    { 5, { { 0.0005597278912, 2, 0 }, { -0.0005587301587, 1, 0 }, { 1.995464853e-05, 1, 1 },
           { -2.015419501e-05, 0, 1 }, { -2.195011338e-06, 0, 0 } } },
    { 4, { { 4.829024943e-08, 2, 0 }, { -4.829024943e-08, 1, 0 }, { 4.390022676e-07, 2, 1 },
           { -4.433922902e-07, 1, 1 } } },
    { 4, { { 1.448707483e-07, 2, 0 }, { -1.448707483e-07, 1, 0 }, { 1.317006803e-06, 2, 1 },
           { -1.330176871e-06, 1, 1 } } },
    { 2, { { 22.67573696, 1, 0 }, { -22.90249433, 0, 0 } } },
    { 2, { { 68.02721088, 1, 0 }, { -68.70748299, 0, 0 } } },
    { 3, { { 1.0, 2, 0 }, { -0.7882086168, 1, 0 }, { -0.2238095238, 0, 0 } } },
    { 3, { { 0.004949750567, 2, 0 }, { -0.004972698413, 1, 0 }, { -2.234920635e-05, 0, 0 } } },
    { 2, { { 4.87292517e-07, 2, 0 }, { -4.916825397e-07, 1, 0 } } },
    { 2, { { 1.461877551e-06, 2, 0 }, { -1.475047619e-06, 1, 0 } } },
};

void VoxAC30::computeTargets (const float* k) noexcept
{
    presenceTarget = amp::powerLaw (k[0], 0.5, 0.5);
    // 1 - (-0.5 (x - 1)^7 - 0.5 (x - 1)): 0 at x = 0, 1 at x = 1.
    const float y = k[1] - 1.0f;
    // At k = 0.5: y = -0.5, y^7 = -0.0078125, and the target is 1 - (0.0039 + 0.25) ≈ 0.746.
    const double p = static_cast<double> (std::pow (y, 7.0f));
    master.target = static_cast<float> (1.0 - (-0.5 * p - 0.5 * static_cast<double> (y)));
    preamp.target = amp::powerLaw (k[2], 0.4, 0.6);
    bass.target = amp::powerLaw (k[3], 0.3, 0.6, 0.05);
    treble.target = amp::powerLaw (k[4], 0.25, 0.7);
}

bool VoxAC30::smoothStep() noexcept
{
    master.step();
    const bool b = bass.step();
    const bool t = treble.step();
    preamp.step();
    // Both results are stored before the OR, so treble still steps while bass is moving.
    return b || t;
}

void VoxAC30::updateToneStack() noexcept
{
    amp::designTwoKnobStack (kToneStack, fs(), bass.value, treble.value, toneStack);
}

void VoxAC30::updatePresenceFilter() noexcept
{
    const double f = fs(), p = presenceTarget;
    const double b[2] = { -1.0, -1.0 };
    // A bilinear -1 / (1 + τ s) with 2τ = 1.632e-05 + 0.00043248 p: DC gain -1. The corner falls
    // from about 19.5 kHz at p = 0 to about 709 Hz at p = 1.
    const double a[2] = { 1.632e-05 * f + 0.00043248 * f * p + 1.0, 1.0 - 0.00043248 * f * p - 1.632e-05 * f };
    presence.setCoefficients (b, a);
}

void VoxAC30::designAll() noexcept
{
    const double f = fs();
    const double f2 = static_cast<double> (fs() * fs());
    // The numerator has no constant term, and its fs² sums match the denominator's. That gives
    // zero at DC and unity at Nyquist, where both reduce to 4 × 1.3158e-05 fs².
    const double hp_b[3] = { 0.844121 * f + 1.31580737359e-05 * f2, -2.63161474718e-05 * f2,
                             1.31580737359e-05 * f2 - 0.844121 * f };
    const double hp_a[3] = { 1.0311758 * f + 1.31580737359e-05 * f2 + 2000.0, 4000.0 - 2.63161474718e-05 * f2,
                             1.31580737359e-05 * f2 - 1.0311758 * f + 2000.0 };
    inputHighPass.setCoefficients (hp_b, hp_a);

    const double dc_b[2] = { f, -f };
    // 22.625 is half the corner in rad/s: 45.25 rad/s, about 7.2 Hz.
    const double dc_a[2] = { f + 22.625, 22.625 - f };
    dcBlocker.setCoefficients (dc_b, dc_a);

    updatePresenceFilter();
    updateToneStack();
}

float VoxAC30::processSample (float x) noexcept
{
    return postShape (shape (preShape (x), shaperCurve()));
}

float VoxAC30::preShape (float x) noexcept
{
    const double s = preamp.value;
    const float u = static_cast<float> (((static_cast<double> (x) * 25.0) * s) * s);
    const float v = dcBlocker.process (inputHighPass.process (u));
    return v;
}

float VoxAC30::postShape (float w) noexcept
{
    const double y = toneStack.process (static_cast<double> (w));
    const float z = presence.process (static_cast<float> (y));
    return ((z * -10.0f) * master.value) * master.value;
}
