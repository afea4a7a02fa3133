/*
 * Builds a five-knob amp whose tone stack runs before the shaping curve. The input, scaled by
 * Preamp, passes a fixed fourth-order section and the Bass/Treble stack. After the curve come a
 * feedback presence filter and a gain of 40 times Master. computeTargets maps the knobs through
 * power laws, smoothStep reports only tone-knob motion, and designAll sets the input section,
 * presence and stack.
 */
#include "BogerShiva.h"

namespace
{
using amp::custom::FoldedTerm;

// Bass (l) and treble (t) only; the prototype's halves are folded in, tripled constants as stored.
const FoldedTerm kToneStack[] = {
    { 0, 0, 0, 0, 0.0, 82.97667, 0.0, 248.93 },
    { 0, 1, 0, 0, 0.0, 20.61635, 0.0, 61.84904 },
    { 0, 0, 0, 1, 0.0, 20.61635, 0.0, 61.84904 },
    { 1, 0, 0, 0, 0.03643041, 0.6386577 },
    { 1, 1, 0, 0, 1.0, 2.158737 },
    { 1, 0, 0, 1, 0.002195171, 0.1587095 },
    { 1, 1, 0, 1, 0.0, 0.4978048 },
    { 1, 0, 0, 2, 0.0, -0.002265229 },
    { 2, 0, 0, 0, 5.6019e-06, 7.054005e-05 },
    { 2, 1, 0, 0, 0.0007570965, 0.01036568 },
    { 2, 0, 0, 1, 6.453802e-05, 1.673471e-05 },
    { 2, 1, 0, 1, 0.0, 0.002539622 },
    { 2, 0, 0, 2, 0.0, -1.713484e-05 },
    { 2, 1, 0, 2, 0.0, -5.487927e-05 },
    { 3, 1, 0, 0, 8.955418e-08, 1.127681e-06, 2.686625e-07, 3.383043e-06 },
    { 3, 1, 0, 1, 1.03173e-06, 2.675276e-07, 3.095191e-06, 8.025829e-07 },
    { 3, 1, 0, 2, 0.0, -2.739244e-07, 0.0, -8.217731e-07 },
};
} // namespace

void BogerShiva::computeTargets (const float* k) noexcept
{
    presenceTarget = amp::custom::topTaperLaw (k[0], 0.9, 0.1);
    master.target = amp::custom::powerLaw (k[1], 0.5, 0.5);
    preamp.target = amp::custom::powerLaw (k[2], 0.5, 0.5);
    bass.target = amp::custom::powerLaw (k[3], 0.9, 0.1);
    treble.target = amp::custom::powerLaw (k[4], 0.5, 0.5);
}

bool BogerShiva::smoothStep() noexcept
{
    master.step();
    preamp.step();
    const bool b = bass.step();
    const bool t = treble.step();
    // Master and Preamp moves go unreported because they only scale samples and redesign nothing.
    return b || t;
}

void BogerShiva::updateToneStack() noexcept
{
    // The folded stack takes three values; the middle one is passed as 0 since this stack has only
    // Bass and Treble.
    amp::custom::designFoldedStack<3> (kToneStack, fs(), bass.value, 0.0f, treble.value, toneStack);
}

void BogerShiva::updatePresenceFilter() noexcept
{
    amp::custom::designFeedbackPresence (amp::custom::kStandardFeedbackPresence, presenceTarget, fs(),
                                 amp::custom::PresenceB0::fsSquaredFirst, presence);
}

void BogerShiva::designAll() noexcept
{
    // Unity at DC, falling toward high frequencies; numerator and denominator carry 1.000000000064 / 6.
    const double k = 1.000000000064 / 6.0;
    const double beta[5] = { k * 1.0, k * 0.00137, k * 7.14e-08, k * 1.03e-13, 0.0 };
    const double alpha[5] = { k * 1.0, k * 0.000675, k * 4.04e-08, k * 2.88e-13, k * 5.16e-19 };
    // With 2 fs as the transform constant, the zero beta[4] leaves the numerator third order while
    // alpha keeps a fourth-order term.
    amp::bilinear<4> (beta, alpha, 2.0 * static_cast<double> (fs()), inputSection.b, inputSection.a);
    updatePresenceFilter();
    updateToneStack();
}

float BogerShiva::processSample (float x) noexcept
{
    return postShape (shape (preShape (x), shaperCurve()));
}

float BogerShiva::preShape (float x) noexcept
{
    // The Preamp product is formed in float before widening, as in the drive stage of
    // preShapeStages.
    const double u = static_cast<double> (x * preamp.value);
    const double r = inputSection.process (u);
    const double y = toneStack.process (r);
    return static_cast<float> (y);
}

float BogerShiva::postShape (float w) noexcept
{
    const float z = presence.process (w);
    return z * 40.0f * master.value;
}

