/*
 * Drives the input by a squared preamp gain through two fixed sections, and after the curve runs
 * the tone stack, the presence stage and the master level. computeTargets maps the knobs to
 * targets. designAll builds the fixed sections from fs, then calls the tone stack and presence
 * designs. processSample chains preShape, the curve and postShape.
 */
#include "Soldano.h"

using namespace amp::passive;

void Soldano::computeTargets (const float* k) noexcept
{
    presenceTarget = presenceLaw (k[0]);
    master.target = powerLaw (k[1], 0.05, 0.6);
    preamp.target = powerLaw (k[2], 0.092008, 0.1);
    bass.target = powerLaw (k[3], 0.9, 0.1);
    // Middle and Treble are inverted before the stack design: a knob at 0 gives 1 and a knob at 1
    // gives 0.
    middle.target = 1.0f - k[4];
    treble.target = 1.0f - k[5];
}

void Soldano::updateToneStack() noexcept
{
    designToneStackFlipped (toneStack, kToneStack, bass, middle, treble, fs(), kToneFactor);
}

void Soldano::updatePresenceFilter() noexcept
{
    designFeedbackPresence (presence, fs(), presenceTarget);
}

void Soldano::designAll() noexcept
{
    const double f = fs();
    // B0 and A0 as polynomials in fs; no gain at DC, unity at the top, poles near 15 Hz, 159 Hz, 137 kHz.
    const double aNum[4] = { 0.0, 0.000638168644, 2.47527982028363e-6, 2.397982806779625e-9 };
    const double aDen[4] = { 25.0, 0.5676062602118, 0.0010358154134423876, 2.397982806779625e-9 };
    designFromFsPolynomials<3> (sectionA, aNum, aDen, f);
    // Low-pass with gain 2 at DC, poles near 283 Hz, 981 Hz, 5.7 kHz and 33.9 kHz.
    const double bNum[5] = { 1.0000000001495002, 0.004654700000695878, 5.287500000790481e-9, 0.0, 0.0 };
    const double bDen[5] = { 0.5000000000747501, 0.0007572000001132015, 2.2982350003435864e-7,
                             1.2218850001826721e-11, 9.517500001422866e-17 };
    designFromFsPolynomials<4> (sectionB, bNum, bDen, f);
    updateToneStack();
    updatePresenceFilter();
}

float Soldano::processSample (float x) noexcept
{
    return postShape (shape (preShape (x), shaperCurve()));
}

float Soldano::preShape (float x) noexcept
{
    // The preamp value multiplies twice, in double: an input of 0.001 with preamp 0.5 gives 0.001
    // × 200000 × 0.25 = 50.
    const double u = ((static_cast<double> (x) * 200000.0) * preamp.value) * preamp.value;
    return static_cast<float> (sectionB.process (sectionA.process (u)));
}

float Soldano::postShape (float s) noexcept
{
    const double y = toneStack.process (static_cast<double> (s));
    const float z = presence.process (static_cast<float> (y));
    return (z * 2.8f) * master.value;
}

