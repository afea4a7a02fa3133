/*
 * Builds the DiezelVH4 model. Its three fixed input filters come from tables whose entries are
 * polynomials in the sample rate, highest power first, so one shared set of fs powers designs them
 * all. Each sample goes drive, high-pass, shelf, low-pass, knee curve, then the tone stack,
 * presence and master. Here the tone stack sits after the shaper. The tone stack uses glided bass,
 * middle and treble values, while presence uses its target directly.
 */
#include "DiezelVH4.h"

namespace
{
// 7.13e-09 s^3 / (1 + 0.0098 s + 2.23e-05 s^2 + 7.13e-09 s^3), times 0.9999999999378668.
const amp::custom::FsPolynomial kHighPassB[4] = { { 0, 1.9013333332151973e-08, 0, 0, 0 },
                                          { 0, -5.703999999645592e-08, 0, 0, 0 },
                                          { 0, 5.703999999645592e-08, 0, 0, 0 },
                                          { 0, -1.9013333332151973e-08, 0, 0, 0 } };
// The numerator rows hold only an fs^3 term, so DC and low frequencies are blocked. The constant
// column in the denominator carries the overall scale named above.
const amp::custom::FsPolynomial kHighPassA[4] = {
    { 0, 1.9013333332151973e-08, 2.973333333148591e-05, 0.006533333332927396, 0.33333333331262227 },
    { 0, -5.703999999645592e-08, -2.973333333148591e-05, 0.006533333332927396, 0.9999999999378668 },
    { 0, 5.703999999645592e-08, -2.973333333148591e-05, -0.006533333332927396, 0.9999999999378668 },
    { 0, -1.9013333332151973e-08, 2.973333333148591e-05, -0.006533333332927396, 0.33333333331262227 }
};

// (335.5704698 + 1.6073825505 s) / (335.5704698 + 0.5 s)
const amp::custom::FsPolynomial kShelfB[2] = { { 0, 0, 0, 3.214765101, 335.5704698 },
                                               { 0, 0, 0, -3.214765101, 335.5704698 } };
// The fs coefficient is twice the s coefficient, as the bilinear substitution s = 2 fs (1 -
// z^-1)/(1 + z^-1) gives: 1.6073825505 becomes 3.214765101. The shelf has gain 1 at DC and tends
// toward 1.6073825505 / 0.5 ≈ 3.21 at high frequency. At fs = 48000 the first denominator term
// evaluates to 48000 + 335.5704698 = 48335.57.
const amp::custom::FsPolynomial kShelfA[2] = { { 0, 0, 0, 1.0, 335.5704698 }, { 0, 0, 0, -1.0, 335.5704698 } };

// 1 / (1 + 0.000132 s + 2.37e-09 s^2 + 1.01e-14 s^3), times 1.0000000000346665.
const amp::custom::FsPolynomial kLowPassB[4] = { { 0, 0, 0, 0, 0.33333333334488885 },
                                         { 0, 0, 0, 0, 1.0000000000346665 },
                                         { 0, 0, 0, 0, 1.0000000000346665 },
                                         { 0, 0, 0, 0, 0.33333333334488885 } };
// The numerator is constant only, so the DC gain is the scale factor and the response falls toward
// zero at high frequency.
const amp::custom::FsPolynomial kLowPassA[4] = {
    { 0, 2.693333333426702e-14, 3.1600000001095467e-09, 8.800000000305067e-05, 0.33333333334488885 },
    { 0, -8.080000000280107e-14, -3.1600000001095467e-09, 8.800000000305067e-05, 1.0000000000346665 },
    { 0, 8.080000000280107e-14, -3.1600000001095467e-09, -8.800000000305067e-05, 1.0000000000346665 },
    { 0, -2.693333333426702e-14, 3.1600000001095467e-09, -8.800000000305067e-05, 0.33333333334488885 }
};
} // namespace

void DiezelVH4::computeTargets (const float* k) noexcept
{
    // Every knob but presence goes through powerLaw, each with its own pair of constants.
    presenceTarget = amp::custom::topTaperLaw (k[0], 0.9, 0.1);
    master.target = amp::custom::powerLaw (k[1], 0.5, 0.5);
    preamp.target = amp::custom::powerLaw (k[2], 0.5, 0.5);
    bass.target = amp::custom::powerLaw (k[3], 0.9, 0.1);
    middle.target = amp::custom::powerLaw (k[4], 0.5, 0.5);
    treble.target = amp::custom::powerLaw (k[5], 0.5, 0.5);
}

void DiezelVH4::updateToneStack() noexcept
{
    // The middle pot enters as kMiddleResistance beside the component set, so the design varies
    // its resistance with the glided middle value.
    amp::custom::designVariableMiddleStack (kToneStack, kMiddleResistance, bass.value, middle.value, treble.value, fs(),
                                    toneStack);
}

void DiezelVH4::updatePresenceFilter() noexcept
{
    // This is the shared presence network, chosen with the fsSquaredFirst option.
    amp::custom::designFeedbackPresence (amp::custom::kStandardFeedbackPresence, presenceTarget, fs(),
                                 amp::custom::PresenceB0::fsSquaredFirst, presence);
}

void DiezelVH4::designAll() noexcept
{
    // The shelf is first order and run in float, while both third-order filters run in double.
    const auto powers = amp::custom::FsPowers::inDouble (fs());
    amp::custom::designFromPolynomials<double, 3> (kHighPassB, kHighPassA, powers, inputHighPass);
    amp::custom::designFromPolynomials<float, 1> (kShelfB, kShelfA, powers, inputShelf);
    amp::custom::designFromPolynomials<double, 3> (kLowPassB, kLowPassA, powers, inputLowPass);
    updateToneStack();
    updatePresenceFilter();
}

float DiezelVH4::processSample (float x) noexcept
{
    return postShape (shape (preShape (x), shaperCurve()));
}

float DiezelVH4::preShape (float x) noexcept
{
    // Drive stays in double into the high-pass: x = 0.01 at preamp 0.25 gives 0.01 x 200 x 0.25 =
    // 0.5.
    const double u = static_cast<double> (preamp.value) * (static_cast<double> (x) * 200.0);
    const float h = static_cast<float> (inputHighPass.process (u));
    const float s = inputShelf.process (h);
    // Precision alternates between stages: double high-pass, float shelf, double low-pass, then
    // float to the shaper.
    const float v = static_cast<float> (inputLowPass.process (static_cast<double> (s)));
    return v;
}

float DiezelVH4::postShape (float w) noexcept
{
    // The tone stack runs in double on the shaped signal before the float presence stage.
    const float z = presence.process (static_cast<float> (toneStack.process (static_cast<double> (w))));
    // z = 1 at master 0.5 gives 0.5 x 1 x 0.9 = 0.45.
    return (master.value * z) * 0.9f;
}

