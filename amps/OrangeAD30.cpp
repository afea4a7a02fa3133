/*
 * Five-knob amplifier without a presence stage. designAll builds the input band-pass from fs
 * polynomials and then the tone stack from folded terms in the smoothed bass, middle and treble.
 * Per sample, the band-pass output is driven by 400 times preamp and shaped by the cubic-ratio
 * curve. It then passes through the tone stack and is scaled by 2 times master.
 */
#include "OrangeAD30.h"

namespace
{
using amp::custom::FoldedTerm;

// P1..P3 over Q0..Q3, with the prototype's halves folded in; tripled constants as stored.
const FoldedTerm kToneStack[] = {
    { 0, 0, 0, 0, 0.0, 89.88764045, 0.0, 269.6629213 },
    { 1, 0, 0, 0, 0.0, 0.5491235955 },
    { 1, 1, 0, 0, 1.0, 1.0 },
    { 1, 0, 1, 0, 0.1988764045, 0.1988764045 },
    { 1, 0, 0, 1, 0.01123595506, 0.0 },
    { 2, 0, 0, 0, 0.0, 6.723595506e-05 },
    { 2, 1, 0, 0, 0.0001908314607, 0.003149213483 },
    { 2, 0, 1, 0, 3.144269663e-05, 3.144269663e-05 },
    { 2, 0, 0, 1, 6.723595506e-05, 0.0 },
    { 2, 1, 1, 0, 0.0011, 0.0011 },
    { 3, 1, 0, 0, 0.0, 3.697977528e-07, 0.0, 1.109393258e-06 },
    { 3, 1, 1, 0, 1.729348315e-07, 1.729348315e-07, 5.188044944e-07, 5.188044944e-07 },
    { 3, 1, 0, 1, 3.697977528e-07, 0.0, 1.109393258e-06, 0.0 },
};

// The numerator's first and last rows are opposite and its middle row is zero, so the numerator is
// a multiple of (1 - z^-2), with zeros at DC and at Nyquist.
const amp::custom::FsPolynomial kBandPassB[3] = { { 0, 0, 0, 0.020800000001331198, 0 },
                                          { 0, 0, 0, 0, 0 },
                                          { 0, 0, 0, -0.020800000001331198, 0 } };
const amp::custom::FsPolynomial kBandPassA[3] = { { 0, 0, 2.7200000001740796e-07, 0.020500000001312, 0.500000000032 },
                                          { 0, 0, -5.440000000348159e-07, 0, 1.000000000064 },
                                          { 0, 0, 2.7200000001740796e-07, -0.020500000001312, 0.500000000032 } };
} // namespace

void OrangeAD30::computeTargets (const float* k) noexcept
{
    // Master is taken linearly; bass uses weights 0.75 and 0.25 where the other tapered knobs use
    // 0.5 and 0.5.
    master.target = k[0];
    preamp.target = amp::custom::powerLaw (k[1], 0.5, 0.5);
    bass.target = amp::custom::powerLaw (k[2], 0.75, 0.25);
    middle.target = amp::custom::powerLaw (k[3], 0.5, 0.5);
    treble.target = amp::custom::powerLaw (k[4], 0.5, 0.5);
}

void OrangeAD30::updateToneStack() noexcept
{
    // Reads the smoothed values rather than the targets.
    amp::custom::designFoldedStack<3> (kToneStack, fs(), bass.value, middle.value, treble.value, toneStack);
}

void OrangeAD30::designAll() noexcept
{
    const auto powers = amp::custom::FsPowers::inDouble (fs());
    amp::custom::designFromPolynomials<double, 2> (kBandPassB, kBandPassA, powers, inputBandPass);
    updateToneStack();
}

float OrangeAD30::processSample (float x) noexcept
{
    return postShape (shape (preShape (x), shaperCurve()));
}

float OrangeAD30::preShape (float x) noexcept
{
    const double y = inputBandPass.process (static_cast<double> (x));
    // The drive comes after the filter, so the band-pass shapes the signal before the 400-fold
    // gain and the curve.
    const float g = static_cast<float> (y * 400.0 * static_cast<double> (preamp.value));
    return g;
}

float OrangeAD30::postShape (float w) noexcept
{
    const double z = toneStack.process (static_cast<double> (w));
    return static_cast<float> (z * 2.0 * static_cast<double> (master.value));
}

