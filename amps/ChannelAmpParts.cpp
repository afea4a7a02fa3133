/*
 * Designs the shared filter sections and evaluates the knob tapers. Fixed sections map analog
 * constants through the bilinear rule, s = c·(1 − z⁻¹)/(1 + z⁻¹). The tone stacks first evaluate
 * tables of monomials in the clamped bass, middle and treble positions to get their analog
 * coefficients. They then weight those coefficients by powers of fs in the bilinear pattern of
 * their order. Nothing here keeps state: each designer writes coefficients into the section it is
 * handed, and the caller chooses when to redesign.
 */
#include "ChannelAmpParts.h"

namespace amp
{
// At x = 1 the law gives a + b. With a = b = 0.5, as for the clean channel's master, x = 0.5 gives
// 0.5·0.0078125 + 0.25 = 0.25390625.
float seventhPowerLaw (float x, double a, double b) noexcept
{
    const float x7 = std::pow (x, 7.0f);
    return static_cast<float> (a * static_cast<double> (x7) + b * static_cast<double> (x));
}

// Rises fast from 0 and flattens near the top: d runs from −1 to 0, and the seventh power matters
// mainly near d = −1.
float presenceLaw (float x) noexcept
{
    const float d = x - 1.0f;
    const float d7 = std::pow (d, 7.0f);
    return static_cast<float> (1.0 + 0.9 * static_cast<double> (d7) + 0.1 * static_cast<double> (d));
}

float channelPresenceLaw (float x) noexcept
{
    const float d = x - 1.0f;
    const float d7 = std::pow (d, 7.0f);
    // The two knob terms are negated as a group before being taken from 1. At x = 0 the group is
    // 0.9 + 0.1 = 1, so the result is exactly 0.
    return static_cast<float> (1.0 - (-0.9 * static_cast<double> (d7) - 0.1 * static_cast<double> (d)));
}

// Replaces s by fs·(1 − z⁻¹)/(1 + z⁻¹) and clears the fraction by (1 + z⁻¹)². Each constant then
// takes its pattern: k2 gets 1, −2, 1, k1 gets 1, 0, −1 and k0 gets 1, 2, 1. The denominator's s²
// weight is 1.
void designSecondOrder (const SecondOrderConstants& c, float fs, Section<float, 2>& s) noexcept
{
    // fs·fs rounds in float before widening. 48000² = 2304000000 is exact in float, but 44100² =
    // 1944810000 needs 27 significant bits and rounds.
    const double f2 = static_cast<double> (fs * fs);
    const double f = fs;
    const double b[3] = { c.k2 * f2 + c.k1 * f + c.k0, 2.0 * c.k0 - 2.0 * c.k2 * f2, c.k2 * f2 - c.k1 * f + c.k0 };
    const double a[3] = { f2 + c.m1 * f + c.m0, 2.0 * c.m0 - 2.0 * f2, f2 - c.m1 * f + c.m0 };
    s.setCoefficients (b, a);
}

// The same rule for one pole: k1 takes 1, −1 and k0 takes 1, 1. With k0 = 0, as in the clean
// channel's output stage, b1 = −b0, which puts a zero at z = 1 and blocks DC.
void designFirstOrder (const FirstOrderConstants& c, float fs, Section<float, 1>& s) noexcept
{
    const double f = fs;
    const double b[2] = { c.k1 * f + c.k0, c.k0 - c.k1 * f };
    const double a[2] = { f + c.m0, c.m0 - f };
    s.setCoefficients (b, a);
}

// Forwards to the general feedback-presence designer with the standard constants and the
// PresenceB0::fsSquaredFirst ordering of b0.
void designMixedPresence (float p, float fs, Section<float, 2>& s) noexcept
{
    designFeedbackPresence (kStandardFeedbackPresence, p, fs, PresenceB0::fsSquaredFirst, s);
}

// This is the header's presence prototype with s = 2fs·(1 − z⁻¹)/(1 + z⁻¹), every product in
// double. The s terms double (0.5 becomes 1·fs) and the s² terms quadruple (0.00144 becomes
// 0.00576). The constant −27.78 takes the pattern 1, 2, 1, giving −55.56 in a1.
void designDoublePresence (float presence, float fs, Section<float, 2>& s) noexcept
{
    const double f = fs, p = presence, f2 = f * f;
    // b has no constant term, so b0 + b1 + b2 = 0: no output at DC.
    const double b[3] = { f + (0.00576 - 0.00558 * p) * f2,
                          (0.01116 * p - 0.01152) * f2,
                          -f + (0.00576 - 0.00558 * p) * f2 };
    const double a[3] = { -27.77777778 + (0.155 * p - 1.16) * f + (0.00558 * p - 0.00564) * f2,
                          -55.55555556 + (0.01128 - 0.01116 * p) * f2,
                          -27.77777778 - (0.155 * p - 1.16) * f + (0.00558 * p - 0.00564) * f2 };
    s.setCoefficients (b, a);
}

namespace
{
// Multiplies the constant by l, then m, then t, once per exponent, and this fixed order sets the
// rounding. For example, {−0.0205, 2, 0, 0} gives −0.0205·l·l.
double termValue (const PotTerm& term, double l, double m, double t) noexcept
{
    double v = term.c;
    for (int i = 0; i < term.l; ++i) v *= l;
    for (int i = 0; i < term.m; ++i) v *= m;
    for (int i = 0; i < term.t; ++i) v *= t;
    return v;
}

// Sums the terms in table order, starting from the first one. Reordering a table can change the
// last bits of the result.
template <std::size_t N>
double poly (const PotTerm (&terms)[N], double l, double m, double t) noexcept
{
    double sum = termValue (terms[0], l, m, t);
    for (std::size_t i = 1; i < N; ++i)
        sum += termValue (terms[i], l, m, t);
    return sum;
}

//------------------------------------------------------------------------------
// Two-channel tone stack: each row is a product of pot values and a power of fs, with its
// constant in each of the four coefficients.
struct MesaRow
{
    // l, m and t are the exponents of the pot positions. f is the power of fs and indexes the
    // four-entry fPow, so it must be 0..3. c[k] is the row's share of coefficient k.
    std::uint8_t l, m, t, f;
    double c[4];
};

// Each row's four constants are its analog constant times the bilinear pattern for its fs power.
// The patterns are 1, 3, 3, 1 for f = 0; 1, 1, −1, −1 for f = 1; 1, −1, −1, 1 for f = 2; and 1,
// −3, 3, −1 for f = 3. Every numerator row has f ≥ 1, so each row's constants sum to about zero
// and the gain at DC nearly vanishes.
const MesaRow kMesaNumerator[] = {
    { 1, 0, 0, 1, { 1, 1, -1, -1 } },
    { 0, 1, 0, 1, { 0.367207, 0.367207, -0.367207, -0.367207 } },
    { 0, 0, 1, 1, { 0.006234414, 0.006234414, -0.006234414, -0.006234414 } },
    { 1, 0, 0, 2, { 0.0002346633, -0.0002346633, -0.0002346633, 0.0002346633 } },
    { 0, 1, 0, 2, { 7.331671e-05, -7.331671e-05, -7.331671e-05, 7.331671e-05 } },
    { 0, 0, 1, 2, { 0.0002749377, -0.0002749377, -0.0002749377, 0.0002749377 } },
    { 1, 1, 0, 2, { 0.00235, -0.00235, -0.00235, 0.00235 } },
    { 1, 1, 0, 3, { 4.688279e-07, -1.406484e-06, 1.406484e-06, -4.688279e-07 } },
    { 1, 0, 1, 3, { 1.758105e-06, -5.274314e-06, 5.274314e-06, -1.758105e-06 } },
};

// The only rows with f = 0 are here, so the denominator carries the DC level. Near l = m = t = 0
// its four coefficients sum to about 8·49.87531 ≈ 399.
const MesaRow kMesaDenominator[] = {
    { 0, 0, 0, 0, { 49.87531, 149.6259, 149.6259, 49.87531 } },
    { 1, 0, 0, 0, { 4.987531, 14.96259, 14.96259, 4.987531 } },
    { 0, 1, 0, 0, { 1.246883, 3.740648, 3.740648, 1.246883 } },
    { 0, 0, 1, 0, { 12.46883, 37.40648, 37.40648, 12.46883 } },
    { 0, 0, 0, 1, { 2.205736, 2.205736, -2.205736, -2.205736 } },
    { 1, 0, 0, 1, { 1.220574, 1.220574, -1.220574, -1.220574 } },
    { 0, 1, 0, 1, { 0.4223504, 0.4223504, -0.4223504, -0.4223504 } },
    { 0, 0, 1, 1, { 0.5514339, 0.5514339, -0.5514339, -0.5514339 } },
    { 1, 1, 0, 1, { 0.0117207, 0.0117207, -0.0117207, -0.0117207 } },
    { 1, 0, 1, 1, { 0.2487531, 0.2487531, -0.2487531, -0.2487531 } },
    { 0, 1, 1, 1, { 0.09149002, 0.09149002, -0.09149002, -0.09149002 } },
    { 0, 0, 2, 1, { -0.001558603, -0.001558603, 0.001558603, 0.001558603 } },
    { 0, 0, 0, 2, { 0.0002749377, -0.0002749377, -0.0002749377, 0.0002749377 } },
    { 1, 0, 0, 2, { 0.014327, -0.014327, -0.014327, 0.014327 } },
    { 0, 1, 0, 2, { 8.019015e-05, -8.019015e-05, -8.019015e-05, 8.019015e-05 } },
    { 0, 0, 1, 2, { 6.873441e-05, -6.873441e-05, -6.873441e-05, 6.873441e-05 } },
    { 1, 1, 0, 2, { 0.002703086, -0.002703086, -0.002703086, 0.002703086 } },
    { 1, 0, 1, 2, { 0.003519888, -0.003519888, -0.003519888, 0.003519888 } },
    { 0, 1, 1, 2, { 4.582294e-06, -4.582294e-06, -4.582294e-06, 4.582294e-06 } },
    { 0, 0, 2, 2, { -6.873441e-05, 6.873441e-05, 6.873441e-05, -6.873441e-05 } },
    { 1, 1, 1, 2, { 0.0005845698, -0.0005845698, -0.0005845698, 0.0005845698 } },
    { 1, 0, 2, 2, { -3.117207e-05, 3.117207e-05, 3.117207e-05, -3.117207e-05 } },
    { 0, 1, 2, 2, { -1.145574e-05, 1.145574e-05, 1.145574e-05, -1.145574e-05 } },
    { 1, 0, 0, 3, { 1.758105e-06, -5.274314e-06, 5.274314e-06, -1.758105e-06 } },
    { 1, 1, 0, 3, { 5.127805e-07, -1.538342e-06, 1.538342e-06, -5.127805e-07 } },
    { 1, 0, 1, 3, { 4.395262e-07, -1.318579e-06, 1.318579e-06, -4.395262e-07 } },
    { 1, 1, 1, 3, { 2.930175e-08, -8.790524e-08, 8.790524e-08, -2.930175e-08 } },
    { 1, 0, 2, 3, { -4.395262e-07, 1.318579e-06, -1.318579e-06, 4.395262e-07 } },
    { 1, 1, 2, 3, { -7.325436e-08, 2.197631e-07, -2.197631e-07, 7.325436e-08 } },
};

// Clears the outputs, then adds each row's constants times l^i·m^j·t^k·fs^f into all four
// coefficients, in row order.
template <std::size_t N>
void sumMesaRows (const MesaRow (&rows)[N], double l, double m, double t, const double* fPow, double out[4]) noexcept
{
    for (int k = 0; k < 4; ++k) out[k] = 0.0;
    for (const auto& r : rows)
    {
        double prod = 1.0; // multiplying by 1 first is exact
        for (int i = 0; i < r.l; ++i) prod *= l;
        for (int i = 0; i < r.m; ++i) prod *= m;
        for (int i = 0; i < r.t; ++i) prod *= t;
        prod *= fPow[r.f];
        for (int k = 0; k < 4; ++k)
            out[k] += r.c[k] * prod;
    }
}

//------------------------------------------------------------------------------
// High-gain family tone stack (loaded passive network); primed polynomials carry the factor 3
// of the middle coefficients.
const PotTerm kEnglB1[] = { { 0.02, 0, 0, 0 }, { 1, 1, 0, 0 }, { 0.009226253, 0, 1, 0 }, { 0.003617111, 0, 0, 1 } };
const PotTerm kEnglB2[] = { { 8.677014e-6, 0, 0, 0 }, { 0.0004338507, 1, 0, 0 }, { 2.078306e-5, 0, 1, 0 },
                            { 2.346058e-5, 0, 0, 1 }, { 0.00088, 1, 1, 0 }, { -1.76e-5, 0, 2, 0 } };
const PotTerm kEnglB3[] = { { 7.109167e-9, 0, 1, 0 }, { 1.406275e-8, 0, 0, 1 }, { 3.554584e-7, 1, 1, 0 },
                            { 7.031373e-7, 1, 0, 1 }, { -7.109167e-9, 0, 2, 0 }, { -1.406275e-8, 0, 1, 1 } };
// Each constant is the matching kEnglB3 constant tripled and rounded on its own (3 × 7.109167e-9 ≈
// 2.13275e-8). So B3p need not equal 3·B3 to the last bit.
const PotTerm kEnglB3p[] = { { 2.13275e-8, 0, 1, 0 }, { 4.218824e-8, 0, 0, 1 }, { 1.066375e-6, 1, 1, 0 },
                             { 2.109412e-6, 1, 0, 1 }, { -2.13275e-8, 0, 2, 0 }, { -4.218824e-8, 0, 1, 1 } };
// A0 has no middle term, so the denominator's constant depends on bass and treble only.
const PotTerm kEnglA0[] = { { 10.79734, 0, 0, 0 }, { 15.64833, 1, 0, 0 }, { 3.912081, 0, 0, 1 } };
const PotTerm kEnglA0p[] = { { 32.39203, 0, 0, 0 }, { 46.94498, 1, 0, 0 }, { 11.73624, 0, 0, 1 } };
const PotTerm kEnglA1[] = { { 0.09375666, 0, 0, 0 }, { 1.106894, 1, 0, 0 }, { 0.009501663, 0, 1, 0 },
                            { 0.03397017, 0, 0, 1 }, { 0.01377053, 1, 1, 0 }, { 0.362337, 1, 0, 1 },
                            { -0.0002754105, 0, 2, 0 }, { 0.003442632, 0, 1, 1 }, { -0.001349668, 0, 0, 2 } };
const PotTerm kEnglA2[] = { { 7.359949e-5, 0, 0, 0 }, { 0.002506946, 1, 0, 0 }, { -1.866675e-5, 0, 1, 0 },
                            { 2.580055e-5, 0, 0, 1 }, { 0.000945589, 1, 1, 0 }, { 0.0008523303, 1, 0, 1 },
                            { -1.891178e-5, 0, 2, 0 }, { -7.644708e-6, 0, 1, 1 }, { -1.129132e-5, 0, 0, 2 },
                            { 0.0003188565, 1, 1, 1 }, { -0.0001268688, 1, 0, 2 }, { -6.377131e-6, 0, 2, 1 },
                            { -1.187708e-6, 0, 1, 2 } };
const PotTerm kEnglA3[] = { { 1.406275e-8, 0, 0, 0 }, { 7.031373e-7, 1, 0, 0 }, { -6.533796e-9, 0, 1, 0 },
                            { 5.247294e-9, 0, 0, 1 }, { 3.764475e-7, 1, 1, 0 }, { 2.623647e-7, 1, 0, 1 },
                            { -7.528951e-9, 0, 2, 0 }, { -3.434186e-9, 0, 1, 1 }, { -5.247294e-9, 0, 0, 2 },
                            { 9.065537e-8, 1, 1, 1 }, { -2.623647e-7, 1, 0, 2 }, { -1.813107e-9, 0, 2, 1 },
                            { 3.014403e-9, 0, 1, 2 }, { -1.116445e-7, 1, 1, 2 }, { 2.232891e-9, 0, 2, 2 } };
const PotTerm kEnglA3p[] = { { 4.218824e-8, 0, 0, 0 }, { 2.109412e-6, 1, 0, 0 }, { -1.960139e-8, 0, 1, 0 },
                             { 1.574188e-8, 0, 0, 1 }, { 1.129343e-6, 1, 1, 0 }, { 7.87094e-7, 1, 0, 1 },
                             { -2.258685e-8, 0, 2, 0 }, { -1.030256e-8, 0, 1, 1 }, { -1.574188e-8, 0, 0, 2 },
                             { 2.719661e-7, 1, 1, 1 }, { -7.87094e-7, 1, 0, 2 }, { -5.439322e-9, 0, 2, 1 },
                             { 9.043208e-9, 0, 1, 2 }, { -3.349336e-7, 1, 1, 2 }, { 6.698673e-9, 0, 2, 2 } };

//------------------------------------------------------------------------------
// Clean/lead pair's fourth-order tone stack.
const PotTerm kCarvinB0[] = { { 1, 1, 0, 0 }, { 0.025, 0, 1, 0 } };
const PotTerm kCarvinB1[] = { { 5.5e-5, 0, 0, 0 }, { 0.02105, 1, 0, 0 }, { 0.0005275, 0, 1, 0 }, { -0.0205, 2, 0, 0 },
                              { 4.35e-5, 1, 1, 0 }, { 0.0039, 1, 0, 1 }, { 9.75e-5, 0, 1, 1 } };
const PotTerm kCarvinB2[] = { { 1e-7, 0, 0, 0 }, { 1.31232e-5, 1, 0, 0 }, { 3e-7, 0, 1, 0 }, { 2.42e-7, 0, 0, 1 },
                              { -1.3112e-5, 2, 0, 0 }, { 1.14316e-5, 1, 1, 0 }, { 8.262e-5, 1, 0, 1 },
                              { 2.071e-6, 0, 1, 1 }, { -1.1398e-5, 2, 1, 0 }, { -8.02e-5, 2, 0, 1 },
                              { 1.634e-7, 1, 1, 1 }, { -2.2e-6, 1, 0, 2 }, { -5.5e-8, 0, 1, 2 } };
const PotTerm kCarvinB3[] = { { 2.224e-9, 1, 0, 0 }, { 4.4e-10, 0, 0, 1 }, { -2.224e-9, 2, 0, 0 }, { 6.672e-9, 1, 1, 0 },
                              { 5.774208e-8, 1, 0, 1 }, { 1.32e-9, 0, 1, 1 }, { -6.672e-9, 2, 1, 0 },
                              { -5.76928e-8, 2, 0, 1 }, { 4.473904e-8, 1, 1, 1 }, { -4.4e-8, 1, 0, 2 },
                              { -1.1e-9, 0, 1, 2 }, { -4.45912e-8, 2, 1, 1 }, { 4.4e-8, 2, 0, 2 },
                              { -1.232e-10, 1, 1, 2 } };
// Every term carries both l and t, and the terms pair as c·l·X and −c·l²·X. So B4 shrinks toward
// zero as either pot nears 0, and also as bass nears 1.
const PotTerm kCarvinB4[] = { { 9.7856e-12, 1, 0, 1 }, { -9.7856e-12, 2, 0, 1 }, { 2.93568e-11, 1, 1, 1 },
                              { -2.93568e-11, 2, 1, 1 }, { -2.4464e-11, 1, 1, 2 }, { 2.4464e-11, 2, 1, 2 } };
const PotTerm kCarvinA0[] = { { 1.1, 0, 0, 0 }, { 0.025, 0, 1, 0 } };
const PotTerm kCarvinA1[] = { { 0.003089, 0, 0, 0 }, { 0.047854, 1, 0, 0 }, { 0.0006595, 0, 1, 0 }, { 0.00429, 0, 0, 1 },
                              { -0.04714, 2, 0, 0 }, { -6.65e-5, 1, 1, 0 }, { 9.75e-5, 0, 1, 1 } };
const PotTerm kCarvinA2[] = { { 2.222e-6, 0, 0, 0 }, { 9.873936e-5, 1, 0, 0 }, { 8.06e-7, 0, 1, 0 }, { 1.022e-5, 0, 0, 1 },
                              { -9.82976e-5, 2, 0, 0 }, { 1.387228e-5, 1, 1, 0 }, { 0.0001656096, 1, 0, 1 },
                              { 2.005e-6, 0, 1, 1 }, { -2.42e-6, 0, 0, 2 }, { -1.38444e-5, 2, 1, 0 },
                              { -0.000164736, 2, 0, 1 }, { 2.184e-7, 1, 1, 1 }, { -5.5e-8, 0, 1, 2 } };
const PotTerm kCarvinA3[] = { { 4.4e-10, 0, 0, 0 }, { 5.777728e-8, 1, 0, 0 }, { 2.2e-10, 0, 1, 0 }, { 4.4e-9, 0, 0, 1 },
                              { -5.7728e-8, 2, 0, 0 }, { 1.770544e-8, 1, 1, 0 }, { 2.668928e-7, 1, 0, 1 },
                              { 1.1e-9, 0, 1, 1 }, { -4.4e-9, 0, 0, 2 }, { -1.76808e-8, 2, 1, 0 },
                              { -2.664e-7, 2, 0, 1 }, { 4.34912e-8, 1, 1, 1 }, { -9.34208e-8, 1, 0, 2 },
                              { -1.1e-9, 0, 1, 2 }, { -4.3368e-8, 2, 1, 1 }, { 9.2928e-8, 2, 0, 2 },
                              { -1.232e-10, 1, 1, 2 } };
// The terms pair as c·l·X and −c·l²·X, so A4 = l·(1 − l)·(...). A bass position of exactly 0 or 1
// would therefore zero the fourth-order denominator's top coefficient.
const PotTerm kCarvinA4[] = { { 9.7856e-12, 1, 0, 0 }, { -9.7856e-12, 2, 0, 0 }, { 4.8928e-12, 1, 1, 0 },
                              { 9.7856e-11, 1, 0, 1 }, { -4.8928e-12, 2, 1, 0 }, { -9.7856e-11, 2, 0, 1 },
                              { 2.4464e-11, 1, 1, 1 }, { -9.7856e-11, 1, 0, 2 }, { -2.4464e-11, 2, 1, 1 },
                              { 9.7856e-11, 2, 0, 2 }, { -2.4464e-11, 1, 1, 2 }, { 2.4464e-11, 2, 1, 2 } };

// b0..b4 of the fourth-order bilinear rule from the polynomial values P0..P4.
void fourthOrderFromPolys (const double P[5], double f, double out[5]) noexcept
{
    // out[j] adds P[k]·f^k weighted by the coefficient of z⁻ʲ in (1 + z⁻¹)^(4−k)(1 − z⁻¹)^k. The
    // weights run from 1, 4, 6, 4, 1 for P0 to 1, −4, 6, −4, 1 for P4. Summing the five outputs
    // leaves 16·P[0], so the DC gain is B0/A0; near l = 1, m = 0 that is 1/1.1 ≈ 0.91.
    const double f2 = f * f, f3 = f2 * f, f4 = f3 * f;
    out[0] = P[0] + P[1] * f + P[2] * f2 + P[3] * f3 + P[4] * f4;
    out[1] = 4.0 * P[0] + 2.0 * P[1] * f - 2.0 * P[3] * f3 - 4.0 * P[4] * f4;
    out[2] = 6.0 * P[0] - 2.0 * P[2] * f2 + 6.0 * P[4] * f4;
    out[3] = 4.0 * P[0] - 2.0 * P[1] * f + 2.0 * P[3] * f3 - 4.0 * P[4] * f4;
    out[4] = P[0] - P[1] * f + P[2] * f2 - P[3] * f3 + P[4] * f4;
}
} // namespace

// Builds fs⁰ to fs³ once in double and lets the row tables supply both the monomials and the
// bilinear weights. B and A are third order, with four coefficients each.
void designMesaToneStack (double bass, double middle, double treble, float fs, Section<double, 3>& s) noexcept
{
    const double l = potPosition (bass), m = potPosition (middle), t = potPosition (treble);
    const double f = fs;
    const double fPow[4] = { 1.0, f, f * f, f * f * f };
    double B[4], A[4];
    sumMesaRows (kMesaNumerator, l, m, t, fPow, B);
    sumMesaRows (kMesaDenominator, l, m, t, fPow, A);
    s.setCoefficients (B, A);
}

// Evaluates each of the ten polynomials once, then places them with the third-order bilinear
// pattern, c = fs. The primed values stand where the pattern's weight is ±3.
void designEnglToneStack (double bass, double middle, double treble, float fs, Section<double, 3>& s) noexcept
{
    const double l = potPosition (bass), m = potPosition (middle), t = potPosition (treble);
    const double f = fs, f2 = f * f, f3 = f2 * f;
    const double B1 = poly (kEnglB1, l, m, t), B2 = poly (kEnglB2, l, m, t);
    const double B3 = poly (kEnglB3, l, m, t), B3p = poly (kEnglB3p, l, m, t);
    const double A0 = poly (kEnglA0, l, m, t), A0p = poly (kEnglA0p, l, m, t);
    const double A1 = poly (kEnglA1, l, m, t), A2 = poly (kEnglA2, l, m, t);
    const double A3 = poly (kEnglA3, l, m, t), A3p = poly (kEnglA3p, l, m, t);
    // There is no B0. In b0 + b1 + b2 + b3 the B1 and B2 terms cancel, and B3 − B3p + B3p − B3 =
    // 0. So the numerator sums to zero at z = 1, apart from rounding, and blocks DC.
    const double b[4] = { B1 * f + B2 * f2 + B3 * f3,
                          B1 * f - B2 * f2 - B3p * f3,
                          -B1 * f - B2 * f2 + B3p * f3,
                          -B1 * f + B2 * f2 - B3 * f3 };
    const double a[4] = { A0 + A1 * f + A2 * f2 + A3 * f3,
                          A0p + A1 * f - A2 * f2 - A3p * f3,
                          A0p - A1 * f - A2 * f2 + A3p * f3,
                          A0 - A1 * f + A2 * f2 - A3 * f3 };
    s.setCoefficients (b, a);
}

// Evaluates P0 to P4 for each side and writes the fourth-order coefficients straight into s.b and
// s.a. No setCoefficients call is made, so a[0] is left as computed here.
void designCarvinToneStack (double bass, double middle, double treble, float fs, Step4Section& s) noexcept
{
    const double l = potPosition (bass), m = potPosition (middle), t = potPosition (treble);
    const double B[5] = { poly (kCarvinB0, l, m, t), poly (kCarvinB1, l, m, t), poly (kCarvinB2, l, m, t),
                          poly (kCarvinB3, l, m, t), poly (kCarvinB4, l, m, t) };
    const double A[5] = { poly (kCarvinA0, l, m, t), poly (kCarvinA1, l, m, t), poly (kCarvinA2, l, m, t),
                          poly (kCarvinA3, l, m, t), poly (kCarvinA4, l, m, t) };
    fourthOrderFromPolys (B, fs, s.b);
    fourthOrderFromPolys (A, fs, s.a);
}

} // namespace amp
