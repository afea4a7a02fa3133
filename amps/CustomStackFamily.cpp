/*
 * Forms the sample rate's powers and designs tone stacks in two ways. designFoldedStack clamps the
 * pots and sums each table term into per-power numerator and denominator totals, keeping separate
 * tripled totals. It scales power k by fs^k, then combines the totals through an integer bilinear
 * pattern built for the order. designVariableMiddleStack writes the passive network's analog
 * coefficients in closed form, discretises them with bilinear<3> at 2fs, and rescales both sides.
 */
#include "CustomStackFamily.h"

namespace amp::custom
{
FsPowers FsPowers::inDouble (float fs) noexcept
{
    const double f = fs;
    FsPowers r {};
    r.p[0] = 1.0;
    r.p[1] = f;
    r.p[2] = f * f;
    r.p[3] = r.p[2] * f;
    r.p[4] = r.p[3] * f;
    return r;
}

// p[2] and up round to float first. At 44100 Hz, p[2] is 44100² rounded to 24 significant bits,
// unlike the exact 1944810000 from inDouble.
FsPowers FsPowers::squaresInSingle (float fs) noexcept
{
    const float f2 = fs * fs;
    const float f3 = f2 * fs;
    const float f4 = f3 * fs;
    return { { 1.0, static_cast<double> (fs), static_cast<double> (f2), static_cast<double> (f3),
               static_cast<double> (f4) } };
}


namespace
{
constexpr int kMaxOrder = 5;

// c(j, k): coefficient of z^-j in (1 + z^-1)^(N - k) (1 - z^-1)^k, the bilinear pattern.
void bilinearPattern (int order, int c[kMaxOrder + 1][kMaxOrder + 1]) noexcept
{
    // Expands the product one factor at a time: (1 − z⁻¹) for the first k factors, (1 + z⁻¹)
    // after. For order 2 and k = 1, {1} becomes {1, −1}, then {1, 0, −1}.
    for (int k = 0; k <= order; ++k)
    {
        int poly[kMaxOrder + 1] { 1 };
        for (int f = 0; f < order; ++f)
        {
            const int sign = f < k ? -1 : 1;
            // j runs downward so that poly[j − 1] still holds the previous factor's value.
            for (int j = f + 1; j > 0; --j) poly[j] += sign * poly[j - 1];
        }
        for (int j = 0; j <= order; ++j) c[j][k] = poly[j];
    }
}

double monomial (double c, const FoldedTerm& term, double l, double m, double t) noexcept
{
    for (int i = 0; i < term.l; ++i) c *= l;
    for (int i = 0; i < term.m; ++i) c *= m;
    for (int i = 0; i < term.t; ++i) c *= t;
    return c;
}

// One side of the section: sum over k of c(j, k) X_k, taking the tripled sum where one is held.
void combine (int order, const int c[kMaxOrder + 1][kMaxOrder + 1], const double* X, const double* X3,
              const bool* hasTripled, double* out) noexcept
{
    for (int j = 0; j <= order; ++j)
    {
        double acc = 0.0;
        for (int k = 0; k <= order; ++k)
        {
            const int w = c[j][k];
            // Where the table held tripled constants at power k, a weight of ±3 takes X3[k] as
            // stored instead of 3·X[k]. For order 3, c(1, 0) = 3 picks N3[0].
            if (hasTripled[k] && (w == 3 || w == -3))
                acc += w > 0 ? X3[k] : -X3[k];
            else
                acc += static_cast<double> (w) * X[k];
        }
        out[j] = acc;
    }
}
} // namespace

void designFoldedStack (const FoldedTerm* terms, std::size_t count, int order, double fs, double l, double m,
                        double t, double* B, double* A) noexcept
{
    l = potPosition (l);
    m = potPosition (m);
    t = potPosition (t);

    // The totals start at zero for each power. fsPower must lie in 0..kMaxOrder; powers above
    // order are summed but never read.
    double N[kMaxOrder + 1] {}, D[kMaxOrder + 1] {}, N3[kMaxOrder + 1] {}, D3[kMaxOrder + 1] {};
    bool hasN3[kMaxOrder + 1] {}, hasD3[kMaxOrder + 1] {};
    for (std::size_t i = 0; i < count; ++i)
    {
        const FoldedTerm& term = terms[i];
        const int k = term.fsPower;
        N[k] += monomial (term.num, term, l, m, t);
        D[k] += monomial (term.den, term, l, m, t);
        N3[k] += monomial (term.num3, term, l, m, t);
        D3[k] += monomial (term.den3, term, l, m, t);
        hasN3[k] = hasN3[k] || term.num3 != 0.0;
        hasD3[k] = hasD3[k] || term.den3 != 0.0;
    }
    // power is fs^k, built by repeated products in double. It is applied after the sums, so each
    // total is multiplied once.
    double power = 1.0;
    for (int k = 0; k <= order; ++k)
    {
        N[k] *= power;
        D[k] *= power;
        N3[k] *= power;
        D3[k] *= power;
        power *= fs;
    }
    int c[kMaxOrder + 1][kMaxOrder + 1] {};
    bilinearPattern (order, c);
    combine (order, c, N, N3, hasN3, B);
    combine (order, c, D, D3, hasD3, A);
}

void designVariableMiddleStack (ToneStackComponents c, double r3Max, float bass, float middle, float treble,
                                float fs, Section<double, 3>& s) noexcept
{
    const double l = potPosition (bass);
    const double t = potPosition (treble);
    const double C1 = c.C1, C2 = c.C2, C3 = c.C3, R1 = c.R1, R2 = c.R2, R4 = c.R4;
    // middle is used as given, with no clamping; at middle = 0, R3 = 0.
    const double R3 = static_cast<double> (middle) * r3Max;

    // The passive network with m = 1: its terms in R3^2 cancel.
    const double b1 = t * C1 * R1 + C3 * R3 + l * (C1 + C2) * R2 + (C1 + C2) * R3;
    const double b2 = t * C1 * R1 * R4 * (C2 + C3) + C1 * C3 * R1 * R3 + l * C1 * C2 * R2 * (R1 + R4)
                    + l * C1 * C3 * R2 * R4 + l * (C1 + C2) * C3 * R2 * R3 + C1 * C2 * R1 * R3
                    + C1 * R3 * R4 * (C2 + C3);
    const double b3 = C1 * C2 * C3 * l * R2 * (R3 * (R1 + R4) + t * R1 * R4);
    const double a1 = C1 * R1 + (C1 + C2) * R3 + (C2 + C3) * R4 + C3 * R3 + l * (C1 + C2) * R2;
    const double a2 = C3 * R3 * (C1 * R1 - C2 * R4) + l * (C1 + C2) * C3 * R2 * R3
                    + l * R2 * (C1 * C2 * (R1 + R4) + (C1 + C2) * C3 * R4) + C1 * C2 * R1 * (R3 + R4)
                    + C1 * C3 * R4 * (R1 + R3) + C1 * C2 * R3 * R4 + C2 * C3 * R3 * R4;
    const double a3 = C1 * C2 * C3 * l * R2 * (R3 * (R1 + R4) + R1 * R4);

    // beta[0] = 0 means the numerator has no constant term, so there is no output at DC.
    const double beta[4] = { 0.0, b1, b2, b3 };
    const double alpha[4] = { 1.0, a1, a2, a3 };
    double B[4], A[4];
    bilinear<3> (beta, alpha, 2.0 * static_cast<double> (fs), B, A);
    // Both sides take the same factor, so the response is unchanged; only the scale of the
    // coefficients moves.
    const double factor = 1.0 / (2.0 * (C1 + C2) * R2);
    for (int k = 0; k < 4; ++k)
    {
        B[k] *= factor;
        A[k] *= factor;
    }
    s.setCoefficients (B, A);
}
} // namespace amp::custom
