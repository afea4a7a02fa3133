/*
 * Runs a six-knob head with a third-order input low-pass given as fs polynomials, a cubic-ratio
 * curve, a tone stack with a separate middle resistance, and presence built from the model's own
 * feedback constants. designAll evaluates kLowPassB and kLowPassA at the fs powers, then designs
 * the tone stack and presence from the current values. The per-sample path is a squared-preamp
 * drive, the low-pass, the curve, the tone stack, presence and master.
 */
#include "MarshallSLP.h"

namespace
{
// (1 + 0.000614 s + 9.83e-09 s^2) / (1 + 0.00045 s + 2.84e-08 s^2 + 4.52e-13 s^3), times
// 0.9999999999989333.
const amp::custom::FsPolynomial kLowPassB[4] = {
    { 0, 0, 1.3106666666652688e-08, 0.00040933333333289666, 0.33333333333297777 },
    { 0, 0, -1.3106666666652688e-08, 0.00040933333333289666, 0.9999999999989333 },
    { 0, 0, -1.3106666666652688e-08, -0.00040933333333289666, 0.9999999999989333 },
    { 0, 0, 1.3106666666652688e-08, -0.00040933333333289666, 0.33333333333297777 }
};
// Only the denominator fills the second slot, zero in every row of kLowPassB, since the numerator
// is quadratic and the denominator cubic.
const amp::custom::FsPolynomial kLowPassA[4] = {
    { 0, 1.2053333333320475e-12, 3.7866666666626275e-08, 0.00029999999999967997, 0.33333333333297777 },
    { 0, -3.6159999999961427e-12, -3.7866666666626275e-08, 0.00029999999999967997, 0.9999999999989333 },
    { 0, 3.6159999999961427e-12, -3.7866666666626275e-08, -0.00029999999999967997, 0.9999999999989333 },
    { 0, -1.2053333333320475e-12, 3.7866666666626275e-08, -0.00029999999999967997, 0.33333333333297777 }
};
} // namespace

void MarshallSLP::computeTargets (const float* k) noexcept
{
    presenceTarget = amp::custom::topTaperLaw (k[0], 0.5, 0.5);
    master.target = k[1];
    preamp.target = amp::custom::powerLaw (k[2], 0.5, 0.5);
    bass.target = amp::custom::powerLaw (k[3], 0.799402, 0.2, 0.000598);
    // Middle and treble pass straight through, whereas the JCM900 and default heads reverse them.
    middle.target = k[4];
    treble.target = k[5];
}

void MarshallSLP::updateToneStack() noexcept
{
    // kMiddleResistance is passed apart from kToneStack, whose middle-pot slot is zero.
    amp::custom::designVariableMiddleStack (kToneStack, kMiddleResistance, bass.value, middle.value, treble.value, fs(),
                                    toneStack);
}

void MarshallSLP::updatePresenceFilter() noexcept
{
    amp::custom::designFeedbackPresence (kPresence, presenceTarget, fs(), amp::custom::PresenceB0::fsSquaredFirst, presence);
}

void MarshallSLP::designAll() noexcept
{
    const auto powers = amp::custom::FsPowers::inDouble (fs());
    amp::custom::designFromPolynomials<double, 3> (kLowPassB, kLowPassA, powers, inputLowPass);
    updateToneStack();
    updatePresenceFilter();
}

float MarshallSLP::processSample (float x) noexcept
{
    return postShape (shape (preShape (x), shaperCurve()));
}

float MarshallSLP::preShape (float x) noexcept
{
    // Drive is 150 times preamp squared: preamp 0.5 gives 37.5.
    const float u = ((preamp.value * x) * preamp.value) * 150.0f;
    const float v = static_cast<float> (inputLowPass.process (static_cast<double> (u)));
    return v;
}

float MarshallSLP::postShape (float w) noexcept
{
    const float z = presence.process (static_cast<float> (toneStack.process (static_cast<double> (w))));
    // Master is multiplied in float, and the 2.5 factor is applied in double before narrowing.
    return static_cast<float> (static_cast<double> (z * master.value) * 2.5);
}

