/*
 * Supplies the per-sample path and filter design for a six-knob head. computeTargets maps knob
 * positions through taper laws into glide targets. designAll builds the fixed input section and
 * then the knob-dependent presence and tone filters. processSample runs preShape, the asymmetric
 * curve and postShape in turn. The tone stack is rebuilt from a table of folded polynomial terms
 * using the smoothed bass, middle and treble values, so updateToneStack only follows the glides
 * when called after they move; presence is designed from presenceTarget, which has no glide.
 */
#include "Friedman100HBE.h"

namespace
{
using amp::custom::FoldedTerm;

// The passive stack (C1 500 pF, C2 = C3 22 nF, R1 250k, R2 1M, R3 25k, R4 33k) loaded by 220k in
// series with 1M, scaled by -1 / (2 (C1 + C2) R2), folded to twelve digits; tripled as stored.
const FoldedTerm kToneStack[] = {
    { 0, 0, 0, 0, 0.0, 27.6666666667, 0.0, 83.0 },
    { 0, 1, 0, 0, 0.0, 22.2222222222, 0.0, 66.6666666667 },
    { 0, 0, 0, 1, 0.0, 5.55555555556, 0.0, 16.6666666667 },
    { 1, 0, 0, 0, 0.025, 0.117760666667 },
    { 1, 1, 0, 0, 1.0, 1.29008888889 },
    { 1, 0, 1, 0, 0.0244444444444, 0.0304333333333 },
    { 1, 0, 2, 0, 0.0, -0.000611111111111 },
    { 1, 0, 0, 1, 0.00555555555556, 0.0234944444444 },
    { 1, 0, 0, 2, 0.0, -0.00138888888889 },
    { 1, 1, 1, 0, 0.0, 0.0244444444444 },
    { 1, 1, 0, 1, 0.0, 0.238888888889 },
    { 1, 0, 1, 1, 0.0, 0.00611111111111 },
    { 2, 0, 0, 0, 7.72444444444e-6, 7.28116888889e-5 },
    { 2, 1, 0, 0, 0.000308977777778, 0.00212516088889 },
    { 2, 0, 1, 0, 3.36111111111e-5, -1.2562e-6 },
    { 2, 0, 2, 0, -2.75e-5, -3.45901111111e-5 },
    { 2, 0, 0, 1, 1.61333333333e-5, 1.40311111111e-5 },
    { 2, 0, 0, 2, 0.0, -5.56111111111e-6 },
    { 2, 1, 1, 0, 0.0011, 0.00138360444444 },
    { 2, 1, 0, 1, 0.0, 0.000399911111111 },
    { 2, 1, 0, 2, 0.0, -6.11111111111e-5 },
    { 2, 0, 1, 1, 0.0, -7.76111111111e-7 },
    { 2, 0, 1, 2, 0.0, -1.52777777778e-6 },
    { 2, 0, 2, 1, 0.0, -6.56944444444e-6 },
    { 2, 1, 1, 1, 0.0, 0.000262777777778 },
    { 3, 0, 0, 0, 0.0, 1.08254666667e-8, 0.0, 3.24764e-8 },
    { 3, 1, 0, 0, 0.0, 4.33018666667e-7, 0.0, 1.299056e-6 },
    { 3, 0, 1, 0, 7.60955555556e-9, -1.31997555556e-9, 2.28286666667e-8, -3.95992666667e-9 },
    { 3, 0, 2, 0, -7.60955555556e-9, -9.50549111111e-9, -2.28286666667e-8, -2.85164733333e-8 },
    { 3, 0, 0, 1, 8.87333333333e-9, 2.21833333333e-9, 2.662e-8, 6.655e-9 },
    { 3, 0, 0, 2, 0.0, -2.21833333333e-9, 0.0, -6.655e-9 },
    { 3, 1, 1, 0, 3.04382222222e-7, 3.80219644444e-7, 9.13146666667e-7, 1.14065893333e-6 },
    { 3, 1, 0, 1, 3.54933333333e-7, 8.87333333333e-8, 1.0648e-6, 2.662e-7 },
    { 3, 1, 0, 2, 0.0, -8.87333333333e-8, 0.0, -2.662e-7 },
    { 3, 0, 1, 1, -8.87333333333e-9, -7.59611111111e-10, -2.662e-8, -2.27883333333e-9 },
    { 3, 0, 1, 2, 0.0, 5.37777777778e-10, 0.0, 1.61333333333e-9 },
    { 3, 0, 2, 1, 0.0, -1.45872222222e-9, 0.0, -4.37616666667e-9 },
    { 3, 0, 2, 2, 0.0, 1.68055555556e-9, 0.0, 5.04166666667e-9 },
    { 3, 1, 1, 1, 0.0, 5.83488888889e-8, 0.0, 1.75046666667e-7 },
    { 3, 1, 1, 2, 0.0, -6.72222222222e-8, 0.0, -2.01666666667e-7 },
};

// Six constants for the input second-order section; designAll pairs them with fs powers built in
// single precision.
constexpr amp::custom::SecondOrderConstants kInput { 0.2863, 12615.0, 1143500.0, 1.0, 11955.0, 25100000.0 };
} // namespace

void Friedman100HBE::computeTargets (const float* k) noexcept
{
    // Presence and master go through the top-taper law, and the three tone controls through the
    // power law.
    presenceTarget = amp::custom::topTaperLaw (k[0], 0.9, 0.1);
    master.target = amp::custom::topTaperLaw (k[1], 0.5, 0.5);
    // Preamp takes the raw knob position, and preShape uses it linearly: knob 0.5 gives a drive of
    // 500 * 0.5 = 250.
    preamp.target = k[2];
    bass.target = amp::custom::powerLaw (k[3], 0.5, 0.5);
    middle.target = amp::custom::powerLaw (k[4], 0.5, 0.5);
    treble.target = amp::custom::powerLaw (k[5], 0.5, 0.5);
}

void Friedman100HBE::updateToneStack() noexcept
{
    // Passes the smoothed values, not the targets, so the stack follows the glides; the template
    // argument 3 matches the third-order toneStack section.
    amp::custom::designFoldedStack<3> (kToneStack, fs(), bass.value, middle.value, treble.value, toneStack);
}

void Friedman100HBE::updatePresenceFilter() noexcept
{
    // Reads presenceTarget directly, so the presence filter jumps straight to the knob law instead
    // of gliding.
    amp::custom::designFeedbackPresence (amp::custom::kStandardFeedbackPresence, presenceTarget, fs(),
                                 amp::custom::PresenceB0::presenceFirst, presence);
}

void Friedman100HBE::designAll() noexcept
{
    // The input section depends only on fs, so it is designed here and not on knob changes.
    amp::custom::designSecondOrder (kInput, amp::custom::FsPowers::squaresInSingle (fs()), inputSection);
    updatePresenceFilter();
    updateToneStack();
}

float Friedman100HBE::processSample (float x) noexcept
{
    // Single-sample path; the stage builders in the header repeat the same gains so stretch
    // processing follows this chain.
    return postShape (shape (preShape (x), shaperCurve()));
}

float Friedman100HBE::preShape (float x) noexcept
{
    // Fixed 500x drive before the input section: at preamp 1 an input of 0.01 becomes 5 before
    // filtering.
    const float u = inputSection.process (x * 500.0f * preamp.value);
    return u;
}

float Friedman100HBE::postShape (float s) noexcept
{
    // The tone stack runs in double, so the shaper output is widened and then narrowed back for
    // the float presence section.
    const float y = static_cast<float> (toneStack.process (static_cast<double> (s)));
    const float z = presence.process (y);
    // Output is 1.5 times master.value; master's top-taper law sets how fast this rises with the
    // knob.
    return z * 1.5f * master.value;
}

