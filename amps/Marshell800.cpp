/*
 * Implements the default amplifier: a fixed input band-pass and two first-order shelves designed
 * from fs, the raw preamp knob as drive, a soft curve, the passive tone stack and a presence high
 * shelf. smoothStep glides master and the three tone values, but its return value reflects only
 * the tone values.
 */
#include "Marshell800.h"

void Marshell800::computeTargets (const float* k) noexcept
{
    presenceTarget = k[0];
    // Master is four times the knob and postShape scales by 0.25, so knob 1 gives unity output
    // gain.
    master.target = 4.0f * k[1];
    preampTarget = k[2];
    bass.target = k[3];
    middle.target = 1.0f - k[4];
    treble.target = 1.0f - k[5];
}

bool Marshell800::smoothStep() noexcept
{
    // Master's result is ignored; each tone step is stored first so all three run, since an ||
    // chain would skip the later ones.
    master.step();
    const bool b = bass.step();
    const bool m = middle.step();
    const bool t = treble.step();
    return b || m || t;
}

void Marshell800::updateToneStack() noexcept
{
    double B[4], A[4];
    amp::designPassiveToneStack (kToneStack, bass.value, 1.0 - static_cast<double> (middle.value),
                                 1.0 - static_cast<double> (treble.value), fs(),
                                 1.0 / (2.0 * (kToneStack.C1 + kToneStack.C2) * kToneStack.R2), B, A);
    toneStack.setCoefficients (B, A);
}

void Marshell800::updatePresenceFilter() noexcept
{
    // Presence knob 0..1 maps linearly to -12..+12 dB; the centre, 0.5, gives 0 dB.
    const float G = presenceTarget * 24.0f - 12.0f;
    // K depends only on fs; only G changes with the knob.
    const double K = std::tan (9424.77822303772 / static_cast<double> (fs()));
    double b[3], a[3];
    amp::designHighShelf (K, G, b, a);
    presence.setCoefficients (b, a);
}

void Marshell800::designAll() noexcept
{
    const double f = fs();
    const double bp_b[3] = { 1.0, 0.0, -1.0 };
    // The numerator {1, 0, -1} puts zeros at DC and at Nyquist.
    const double bp_a[3] = { (2.460652323852358e-7 * f + 0.017024950768499) + 9.59692940117811 / f,
                             19.1938563417039 / f - 4.921304647704715e-7 * f,
                             (2.460652323852358e-7 * f - 0.017024950768499) + 9.59692940117811 / f };
    inputBandPass.setCoefficients (bp_b, bp_a);

    // At DC shelfA's gain is 2266.667 / 3333.333, about 0.68, and at Nyquist it is 1.002.
    const double sa_b[2] = { 1.002 * f + 2266.667, 2266.667 - 1.002 * f };
    const double sa_a[2] = { f + 3333.333, 3333.333 - f };
    shelfA.setCoefficients (sa_b, sa_a);

    const double sb_b[2] = { 1.024545 * f + 2318.182, 2318.182 - 1.024545 * f };
    const double sb_a[2] = { f + 4545.455, 4545.455 - f };
    shelfB.setCoefficients (sb_b, sb_a);

    updatePresenceFilter();
    updateToneStack();
}

float Marshell800::processSample (float x) noexcept
{
    return postShape (shape (preShape (x), shaperCurve()));
}

float Marshell800::preShape (float x) noexcept
{
    const float u = inputBandPass.process (x);
    const float v = shelfA.process (u);
    const float w = shelfB.process (v);
    // preampTarget has no glide, so drive jumps with the knob.
    return w * preampTarget;
}

float Marshell800::postShape (float s) noexcept
{
    const double y = toneStack.process (static_cast<double> (s));
    const float z = presence.process (static_cast<float> (y));
    return z * master.value * 0.25f;
}
