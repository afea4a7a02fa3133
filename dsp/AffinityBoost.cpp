/*
 * Implements the boost pedal's per-sample path and designs its two filter sections. computeTargets
 * maps the knobs through tapers to smoother targets. smoothStep advances the smoothers and records
 * which sections must be redesigned, and updateToneStack redesigns only those. designAll designs
 * both sections and the blend shaper's FIR filter. The fifth-order tone section comes from analog
 * polynomials in bass, treble and sample rate, whose constants are weighted for each z-power row
 * once, when this file's statics are initialised.
 */
#include "AffinityBoost.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// One term of the tone section's analog polynomials: coef * a^pa * c^pc * fs^k.
struct Term
{
    int k, pa, pc;
    double coef;
};

// Numerator P(fs) and denominator Q(fs), grouped by power of fs, terms in their fixed order.
const Term kNumerator[] = {
    { 0, 0, 0, -0.094 }, { 0, 1, 0, -1.0 },
    { 1, 0, 0, -0.00078890252 }, { 1, 1, 0, -0.004428 }, { 1, 2, 0, 0.00377 },
    { 2, 0, 0, -4.14417236e-07 }, { 2, 1, 0, -5.578148e-06 }, { 2, 2, 0, 5.533968e-06 },
    { 2, 0, 1, -2.166843444e-07 }, { 2, 0, 2, 2.07646e-08 }, { 2, 1, 1, -4.418e-07 },
    { 2, 2, 1, 2.209e-07 }, { 2, 1, 2, 2.209e-07 },
    { 3, 0, 0, -1.3704636e-11 }, { 3, 1, 0, -1.4996662428e-09 }, { 3, 2, 0, 1.4996662428e-09 },
    { 3, 0, 1, -1.6541495652e-10 }, { 3, 0, 2, 6.852318e-11 }, { 3, 1, 1, -1.82825676e-09 },
    { 3, 2, 1, 1.82825676e-09 }, { 3, 1, 2, 7.2897e-10 }, { 3, 2, 2, -7.2897e-10 },
    { 4, 1, 0, -4.52252988e-14 }, { 4, 2, 0, 4.52252988e-14 }, { 4, 1, 1, -5.4586935652e-13 },
    { 4, 2, 1, 5.4586935652e-13 }, { 4, 1, 2, 2.26126494e-13 }, { 4, 2, 2, -2.26126494e-13 },
};

const Term kDenominator[] = {
    { 0, 0, 0, 1.114 }, { 0, 1, 0, -1.0 },
    { 1, 0, 0, 0.00176843772 }, { 1, 1, 0, 0.002912 }, { 1, 2, 0, -0.00377 },
    { 2, 0, 0, 1.0432865281e-06 }, { 2, 1, 0, 6.621764e-06 }, { 2, 2, 0, -6.793126e-06 },
    { 2, 0, 1, 5.45808556e-08 }, { 2, 0, 2, -2.460826e-07 }, { 2, 1, 1, -4.50636e-07 },
    { 2, 2, 1, 2.209e-07 }, { 2, 1, 2, 2.209e-07 },
    { 3, 0, 0, 2.5789457717e-10 }, { 3, 1, 0, 4.081167826e-09 }, { 3, 2, 0, -4.090003826e-09 },
    { 3, 0, 1, -4.6402254e-12 }, { 3, 0, 2, -1.314355e-10 }, { 3, 1, 1, -4.5867676e-10 },
    { 3, 2, 1, 4.1449676e-10 }, { 3, 1, 2, -6.8479e-10 }, { 3, 2, 2, 7.2897e-10 },
    { 4, 0, 0, 2.2119282504e-14 }, { 4, 1, 0, 9.3886149816e-13 }, { 4, 2, 0, -9.3886149816e-13 },
    { 4, 0, 1, -5.673719304e-15 }, { 4, 0, 2, -1.3704636e-14 }, { 4, 1, 1, -1.1956770052e-13 },
    { 4, 2, 1, 1.1956770052e-13 }, { 4, 1, 2, -4.20032514e-13 }, { 4, 2, 2, 4.20032514e-13 },
    { 5, 1, 0, 7.2993632263e-17 }, { 5, 2, 0, -7.2993632263e-17 }, { 5, 1, 1, -1.8723273703e-17 },
    { 5, 2, 1, 1.8723273703e-17 }, { 5, 1, 2, -4.52252988e-17 }, { 5, 2, 2, 4.52252988e-17 },
};

// Both counts follow the tables, so a term added to a table is picked up by RowConstants and
// evaluateRow.
constexpr int kNumTerms = static_cast<int> (sizeof (kNumerator) / sizeof (Term));
constexpr int kDenTerms = static_cast<int> (sizeof (kDenominator) / sizeof (Term));

// Weight of fs^k in row j: the coefficient of z^-j in (1 + z^-1)^(5-k) (1 - z^-1)^k.
constexpr int kWeights[6][6] = {
    { 1, 1, 1, 1, 1, 1 },
    { 5, 3, 1, -1, -3, -5 },
    { 10, 2, -2, -2, 2, 10 },
    { 10, -2, -2, 2, 2, -10 },
    { 5, -3, 1, 1, -3, 5 },
    { 1, -1, 1, -1, 1, -1 },
};

// "%.9e" prints one digit before the point and nine after, so reparsing keeps ten significant
// digits: 1.0 / 3 becomes "3.333333333e-01", then 0.3333333333.
double roundToTenDigits (double v)
{
    char text[40];
    std::snprintf (text, sizeof (text), "%.9e", v);
    return std::strtod (text, nullptr);
}

// The constants of each row: row 0 as given, rows 1..5 the weighted constants to ten digits.
struct RowConstants
{
    double num[6][kNumTerms];
    double den[6][kDenTerms];

    // Row j's constant for a term is kWeights[j][term.k] times its coefficient. For example, row 1
    // turns {1, 0, 0, -0.00078890252} into 3 x -0.00078890252 = -0.00236670756. Row 0's weights
    // are all 1, so it keeps the raw coefficients.
    RowConstants()
    {
        for (int j = 0; j < 6; ++j)
        {
            for (int t = 0; t < kNumTerms; ++t)
            {
                const double v = kWeights[j][kNumerator[t].k] * kNumerator[t].coef;
                num[j][t] = j == 0 ? v : roundToTenDigits (v);
            }
            for (int t = 0; t < kDenTerms; ++t)
            {
                const double v = kWeights[j][kDenominator[t].k] * kDenominator[t].coef;
                den[j][t] = j == 0 ? v : roundToTenDigits (v);
            }
        }
    }
};

const RowConstants kRows;

// Terms must be sorted by k. A group is added to the row, times fs^k, when k changes, and the last
// group is added after the loop. Powers of a and c come from repeated multiplication.
template <int N>
double evaluateRow (const Term (&terms)[N], const double* constants, double a, double c, const double* fsPow) noexcept
{
    double row = 0.0;
    double group = 0.0;
    int k = terms[0].k;
    for (int t = 0; t < N; ++t)
    {
        if (terms[t].k != k)
        {
            row += group * fsPow[k];
            group = 0.0;
            k = terms[t].k;
        }
        double v = constants[t];
        for (int i = 0; i < terms[t].pa; ++i) v *= a;
        for (int i = 0; i < terms[t].pc; ++i) v *= c;
        group += v;
    }
    return row + group * fsPow[k];
}
}

void AffinityBoost::computeTargets (const float* k) noexcept
{
    gain.target = taper::lookup (taper::linear, k[0]);
    treble.target = taper::lookup (taper::linear, k[1]);
    volume.target = taper::lookup (taper::volume, k[2]);
    bass.target = taper::lookup (taper::halfSeventh, k[3]);
}

// Volume only scales the output, so its step never forces a redesign. The result is true while
// either section must be redesigned.
bool AffinityBoost::smoothStep() noexcept
{
    volume.step();
    gainMoving = gain.step();
    const bool t = treble.step();
    const bool l = bass.step();
    toneMoving = t || l;
    return gainMoving || toneMoving;
}

void AffinityBoost::updateToneStack() noexcept
{
    if (gainMoving) designGainSection();
    if (toneMoving) designToneSection();
}

void AffinityBoost::designGainSection() noexcept
{
    const double f = fs();
    const double g = gain.value;
    const double f2 = f * f;
    auto& s = gainSection;
    // b[1] is 0 and b[0] is -b[2], so the section passes neither DC nor Nyquist, and the negative
    // b[0] inverts. With g = 0 and fs = 48000, b[0] = -4512 and a[0] = 10 + 966.768 + 649.728 =
    // 1626.496.
    s.b[0] = -(g + 0.094) * f;
    s.b[1] = 0.0;
    s.b[2] = (g + 0.094) * f;
    s.a[0] = (10.0 + (0.020141 + 0.0015 * g) * f) + (2.82e-07 + 3e-06 * g) * f2;
    s.a[1] = 20.0 - (5.64e-07 + 6e-06 * g) * f2;
    s.a[2] = (10.0 - (0.020141 + 0.0015 * g) * f) + (2.82e-07 + 3e-06 * g) * f2;
}

void AffinityBoost::designToneSection() noexcept
{
    const double a = bass.value * 0.9998f;
    const double c = treble.value * 0.9998f;
    // fsPow[k] holds fs^k. At 48000, fsPow[5] is about 2.55e23, which is why the constants shrink
    // as k grows.
    double fsPow[6];
    fsPow[0] = 1.0;
    for (int k = 1; k < 6; ++k) fsPow[k] = fsPow[k - 1] * static_cast<double> (fs());
    // Row j yields the z^-j coefficient of the numerator and the denominator.
    for (int j = 0; j < 6; ++j)
    {
        toneSection.b[j] = evaluateRow (kNumerator, kRows.num[j], a, c, fsPow);
        toneSection.a[j] = evaluateRow (kDenominator, kRows.den[j], a, c, fsPow);
    }
}

void AffinityBoost::designAll() noexcept
{
    designGainSection();
    designToneSection();
    blendShaper.designFirFilter (amp::kFirCutoffHz, fs());
}

float AffinityBoost::blendCurve (float g, float gs) noexcept
{
    const float a = std::fabs (g);
    const float sg = g < 0.0f ? -1.0f : 1.0f;
    const float a2 = a * a;
    const float a3 = a2 * a;
    // Both curves are odd: a curve of |g| with the sign restored, and 0 at 0. At |g| = 1, c1 =
    // 1.429 / 1.4901 ≈ 0.959 and c2 = 1.5188 / 1.769 ≈ 0.859.
    const float c1 = sg * ((1.539f * a3 - 1.359f * a2) + 1.249f * a) / (((a3 - 0.1165f * a2) - 0.5174f * a) + 1.124f);
    const float c2 = sg * ((1.316f * a3 - 0.7125f * a2) + 0.9153f * a) / (((a3 + 0.2912f * a2) - 0.4223f * a) + 0.9001f);
    // gs = 0 gives c2 alone and gs = 1 gives c1 alone, with a straight-line mix between.
    return (1.0f - gs) * c2 + gs * c1;
}

float AffinityBoost::processSample (float x) noexcept
{
    const float clipped = shape (silenceIfNotFinite (x), clipCurve);
    const float y = static_cast<float> (gainSection.process (static_cast<double> (clipped)));
    const float gs = gain.value;
    // The current gain value is captured by value, so every oversampled point of this sample uses
    // the same blend.
    const float blended = blendShaper.process (y, [gs] (float g) { return blendCurve (g, gs); });
    const double w = toneSection.process (static_cast<double> (blended));
    // Half the volume scales the tone section's output, and the result is then held within +-0.95.
    float r = static_cast<float> (static_cast<double> (volume.value) * w * 0.5);
    r = std::max (-0.95f, r);
    r = std::min (0.95f, r);
    return r;
}
