#include "Bassman.h"

using namespace amp::passive;

void Bassman::computeTargets (const float* k) noexcept
{
    presenceTarget = shiftedPowerLaw (k[0], 0.0, -0.5, -0.5); // 1 at knob 0, 0 at knob 1
    master.target = k[1];
    preamp.target = powerLaw (k[2], 0.5, 0.5);
    bass.target = powerLaw (k[3], 0.5, 0.5);
    middle.target = powerLaw (k[4], 0.5, 0.5);
    treble.target = powerLaw (k[5], 0.5, 0.5);
}

bool Bassman::smoothStep() noexcept
{
    master.step();
    const bool b = bass.step();
    const bool m = middle.step();
    const bool t = treble.step();
    // The network follows the preamp on every step it moves, the landing step included, so a
    // glide down to Preamp 0 ends on the silent design rather than one step short of it.
    const float preampBefore = preamp.value;
    preamp.step();
    if (preamp.value != preampBefore)
    {
        designInputNetwork();
        designS1();
    }
    return b || m || t;
}

void Bassman::designInputNetwork() noexcept
{
    // -(v + (0.0002034 v - 0.0001 v^2) s + 1.034e-08 (v - v^2) s^2)
    //  / (1 + (0.0001034 + 0.0001 v - 0.0001 v^2) s + 1.034e-08 (v - v^2) s^2).
    // The numerator takes v itself, so Preamp 0 is silent. The denominator takes v a hair inside
    // 0..1: at the ends its s^2 term vanishes and a pole would sit on z = -1, ringing forever
    // with whatever the network still held.
    const double f = fs();
    const double f2 = f * f;
    const double v = preamp.value;
    const double v2 = v * v;
    const double b[3] = { 4.136e-08 * f2 * (v2 - v) + 0.0002 * f * v2 - 0.0004068 * f * v - v,
                          8.272e-08 * f2 * (v - v2) - 2.0 * v,
                          4.136e-08 * f2 * (v2 - v) - 0.0002 * f * v2 + 0.0004068 * f * v - v };
    const double d = potPosition (v);
    const double d2 = d * d;
    const double a[3] = { 4.136e-08 * f2 * (d2 - d) + 0.0002 * f * d2 - 0.0002 * f * d - 0.0002068 * f - 1.0,
                          8.272e-08 * f2 * (d - d2) - 2.0,
                          4.136e-08 * f2 * (d2 - d) - 0.0002 * f * d2 + 0.0002 * f * d + 0.0002068 * f - 1.0 };
    inputNetwork.setCoefficients (b, a);
}

void Bassman::designS1() noexcept
{
    // -(1 + (3.6e-05 + 6.12e-05 v) s) / (1 + (7.2e-05 + 6.12e-05 v) s).
    const KnobProducts p (fs(), preamp.value);
    const double b[2] = { -7.2e-05 * p.f - 0.0001224 * p.fk - 1.0, 7.2e-05 * p.f + 0.0001224 * p.fk - 1.0 };
    const double a[2] = { 0.000144 * p.f + 0.0001224 * p.fk + 1.0, 1.0 - 0.0001224 * p.fk - 0.000144 * p.f };
    s1.setCoefficients (b, a);
}

void Bassman::updateToneStack() noexcept
{
    designToneStack (toneStack, kToneStack, bass.value, middle.value, treble.value, fs(), kToneFactor);
}

void Bassman::updatePresenceFilter() noexcept
{
    // -(0.5 s + (3.6e-05 + 0.00027 p) s^2) / (172.4137931 + (0.512413793 + 0.0931034483 p) s
    //  + (6e-06 + 0.00027 p) s^2): no DC; the top gains 6 at p = 0, about 1.11 at p = 1.
    const KnobProducts k (fs(), presenceTarget);
    const double b[3] = { -k.f - 0.00108 * k.f2k - 0.000144 * k.f2,
                          0.000288 * k.f2 + 0.00216 * k.f2k,
                          k.f - 0.00108 * k.f2k - 0.000144 * k.f2 };
    const double a[3] = { 1.024827586 * k.f + 0.00108 * k.f2k + 2.4e-05 * k.f2 + 0.1862068966 * k.fk + 172.4137931,
                          344.8275862 - 4.8e-05 * k.f2 - 0.00216 * k.f2k,
                          0.00108 * k.f2k - 1.024827586 * k.f + 2.4e-05 * k.f2 - 0.1862068966 * k.fk + 172.4137931 };
    presence.setCoefficients (b, a);
}

void Bassman::designAll() noexcept
{
    designInputNetwork();
    designS1();
    const double f = fs();
    // (121200 + 0.8728 s) / (136200 + s).
    const double s2B[2] = { 0.8728 * f + 60600.0, 60600.0 - 0.8728 * f };
    const double s2A[2] = { f + 68100.0, 68100.0 - f };
    s2.setCoefficients (s2B, s2A);
    // High-pass of gain 1.014 near 200 Hz.
    const double s3B[2] = { 1.014 * f, -1.014 * f };
    const double s3A[2] = { f + 628.5, 628.5 - f };
    s3.setCoefficients (s3B, s3A);
    updatePresenceFilter();
    updateToneStack();
}

float Bassman::processSample (float x) noexcept
{
    return postShape (shape (preShape (x), shaperCurve()));
}

float Bassman::preShape (float x) noexcept
{
    const double u = static_cast<double> (x * 6.0f);
    const float n = static_cast<float> (inputNetwork.process (u));
    const float v = s3.process (s2.process (s1.process (n)));
    return v;
}

float Bassman::postShape (float w) noexcept
{
    const double y = toneStack.process (static_cast<double> (w));
    const float z = presence.process (static_cast<float> (y));
    return (z * 6.0f) * master.value;
}
