/*
 * Clean amplifier with a tone stack built from polynomial terms in bass, middle, treble and fs,
 * and a first-order shelf tied to Master Volume. smoothStep advances four glides, redesigns the
 * shelf when master moves, and reports tone-stack changes. Per sample the tone stack runs first.
 * Below 0.5 on the first knob the output is master times 6 times 2.6; otherwise it is a gain of
 * 9.6, then the shelf, then 2.6.
 */
#include "RolandJC120.h"

// Terms: powers of (bass, middle, treble, fs), then the constant for each of the four coefficients.
const amp::ColumnTerm RolandJC120::kNumerator[15] = {
    { 0, 0, 0, 1, { 0.005461276181198246, 0.005461276181198246, -0.005461276181198246, -0.005461276181198246 } },
    { 1, 0, 0, 1, { 1, 1, -1, -1 } },
    { 0, 1, 0, 1, { 0.06289332683877252, 0.06289332683877252, -0.06289332683877252, -0.06289332683877252 } },
    { 0, 0, 1, 1, { -0.0014612761811982464, -0.0014612761811982464, 0.0014612761811982464, 0.0014612761811982464 } },
    { 0, 0, 0, 2, { 3.809137847053093e-05, -3.809137847053093e-05, -3.809137847053093e-05, 3.809137847053093e-05 } },
    { 1, 0, 0, 2, { 9.761324890404286e-05, -9.761324890404286e-05, -9.761324890404286e-05, 9.761324890404286e-05 } },
    { 0, 1, 0, 2, { 9.038129566488066e-06, -9.038129566488066e-06, -9.038129566488066e-06, 9.038129566488066e-06 } },
    { 0, 0, 1, 2, { -3.770092547491476e-05, 3.770092547491476e-05, 3.770092547491476e-05, -3.770092547491476e-05 } },
    { 1, 1, 0, 2, { 0.00094, -0.00094, -0.00094, 0.00094 } },
    { 0, 0, 0, 3, { 2.2527033609352166e-09, -6.75811008280565e-09, 6.75811008280565e-09, -2.2527033609352166e-09 } },
    { 1, 0, 0, 3, { 5.631758402338042e-07, -1.6895275207014125e-06, 1.6895275207014125e-06, -5.631758402338042e-07 } },
    { 0, 1, 0, 3, { 3.1537847053093033e-10, -9.461354115927909e-10, 9.461354115927909e-10, -3.1537847053093033e-10 } },
    { 0, 0, 1, 3, { -2.2527033609352166e-09, 6.75811008280565e-09, -6.75811008280565e-09, 2.2527033609352166e-09 } },
    { 1, 1, 0, 3, { 7.884461763273258e-08, -2.3653385289819775e-07, 2.3653385289819775e-07, -7.884461763273258e-08 } },
    { 1, 0, 1, 3, { -5.631758402338042e-07, 1.6895275207014125e-06, -1.6895275207014125e-06, 5.631758402338042e-07 } },
};

const amp::ColumnTerm RolandJC120::kDenominator[13] = {
    { 0, 0, 0, 0, { 24.354603019970774, 73.06380905991232, 73.06380905991232, 24.354603019970774 } },
    { 0, 0, 0, 1, { 0.6338100340964442, 0.6338100340964442, -0.6338100340964442, -0.6338100340964442 } },
    { 1, 0, 0, 1, { 1, 1, -1, -1 } },
    { 0, 1, 0, 1, { 0.06289332683877252, 0.06289332683877252, -0.06289332683877252, -0.06289332683877252 } },
    { 0, 0, 0, 2, { 7.563643448611788e-05, -7.563643448611788e-05, -7.563643448611788e-05, 7.563643448611788e-05 } },
    { 1, 0, 0, 2, { 0.009483877252800779, -0.009483877252800779, -0.009483877252800779, 0.009483877252800779 } },
    { 0, 1, 0, 2, { 9.038129566488066e-06, -9.038129566488066e-06, -9.038129566488066e-06, 9.038129566488066e-06 } },
    { 0, 0, 1, 2, { -1.578130064903896e-23, 1.578130064903896e-23, 1.578130064903896e-23, -1.578130064903896e-23 } },
    { 1, 1, 0, 2, { 0.00094, -0.00094, -0.00094, 0.00094 } },
    { 0, 0, 0, 3, { 2.2527033609352166e-09, -6.75811008280565e-09, 6.75811008280565e-09, -2.2527033609352166e-09 } },
    { 1, 0, 0, 3, { 5.631758402338042e-07, -1.6895275207014125e-06, 1.6895275207014125e-06, -5.631758402338042e-07 } },
    { 0, 1, 0, 3, { 3.1537847053093033e-10, -9.461354115927909e-10, 9.461354115927909e-10, -3.1537847053093033e-10 } },
    { 1, 1, 0, 3, { 7.884461763273258e-08, -2.3653385289819775e-07, 2.3653385289819775e-07, -7.884461763273258e-08 } },
};

void RolandJC120::computeTargets (const float* k) noexcept
{
    // The first knob is stored raw, with no glide, and only picks a branch in processSample, so
    // crossing 0.5 switches at once.
    presenceTarget = k[0];
    // With weights 0.5 and 0.5, a knob of 0.5 gives 0.5·0.5^7 + 0.25 ≈ 0.254, and a knob of 1
    // gives 1.
    master.target = amp::powerLaw (k[1], 0.5, 0.5);
    bass.target = amp::powerLaw (k[2], 0.5, 0.5);
    middle.target = k[3];
    // Treble is stored inverted: a knob of 0.2 gives 0.8.
    treble.target = 1.0f - k[4];
}

// The shelf follows the smoothed Master Volume, so it is redesigned while that moves.
bool RolandJC120::smoothStep() noexcept
{
    const bool m = master.step();
    // Each step goes into its own variable before the ||, so every glide advances even when an
    // earlier one reports a change.
    const bool b = bass.step();
    const bool mid = middle.step();
    const bool t = treble.step();
    if (m)
        updatePresenceFilter();
    // Master only redesigns the shelf; the tone stack is reported changed just for bass, middle or
    // treble.
    return b || mid || t;
}

void RolandJC120::updateToneStack() noexcept
{
    amp::designFromColumns (kNumerator, kDenominator, fs(), bass.value, middle.value, treble.value, toneStack);
}

// (A + tau s) / (1 + tau s), tau = 0.00044 A (1 - A), with s = fs (1 - z^-1) / (1 + z^-1) and the
// coefficients negated. At A = 0 or 1 tau vanishes and the pole lands on z = -1, where the stage
// would only flip the sign of its last output forever; there (and within a hair of it, where
// the shelf corner sits at Nyquist anyway) the stage is the plain gain A.
void RolandJC120::updatePresenceFilter() noexcept
{
    const float A = master.value;
    const float f = fs();
    // c - d = -0.00044 A (1 - A) fs = -tau fs, the quantity the test below compares against 1e-4.
    const double c = 0.00044 * static_cast<double> (A * A * f);
    const double d = 0.00044 * static_cast<double> (f * A);
    const double a = A;
    if (std::fabs (c - d) < 1.0e-4)
    {
        // b0 = -a over a0 = -1 gives y = a x with no memory.
        const double b[2] = { -a, 0.0 }, den[2] = { -1.0, 0.0 };
        presence.setCoefficients (b, den);
        return;
    }
    // At fs = 48000 and A = 0.5: c = 5.28, d = 10.56, b = {-5.78, 4.78} and den = {-6.28, 4.28}.
    // The gain is then -1 / -2 = 0.5 = A at DC and -10.56 / -10.56 = 1 at Nyquist.
    const double b[2] = { c - a - d, d - c - a };
    const double den[2] = { c - d - 1.0, d - c - 1.0 };
    presence.setCoefficients (b, den);
}

void RolandJC120::designAll() noexcept
{
    // Each designer writes only its own section, so the order of these two calls changes neither
    // result.
    updatePresenceFilter();
    updateToneStack();
}

float RolandJC120::processSample (float x) noexcept
{
    const double t = toneStack.process (static_cast<double> (x));
    // Below 0.5 the shelf is skipped and master scales the output directly, by 6 then 2.6; the
    // shelf's state is left as it was.
    if (presenceTarget < 0.5f)
    {
        const float r = static_cast<float> ((static_cast<double> (master.value) * t) * 6.0);
        return static_cast<float> (static_cast<double> (r) * 2.6);
    }
    // Above 0.5, master enters only through the shelf, whose gain runs from A at DC to 1 at
    // Nyquist.
    const float w = static_cast<float> (t * 9.6);
    const float z = presence.process (w);
    return static_cast<float> (static_cast<double> (z) * 2.6);
}
