#pragma once

// Shared building blocks of the bass, linear and two-path models: the 256-entry taper tables,
// the x^7 knob laws, coefficient polynomials kept as term tables (so every model's constants
// stay data, evaluated in the order they are written), the bass chain that AmpegSVT and
// AmpageFlip share, and the two-knob tone stack of VoxyBass and VoxAC30.

#include "AmpModel.h"
#include "../dsp/TaperTable.h"

namespace amp
{
//==============================================================================
// Taper tables, indexed by knob value x 255 truncated (taperIndex keeps it inside).
using taper::linear;
extern const taper::Table kBassTaper;          // bass position of the VoxyBass stack
extern const taper::Table kTrebleSectionTaper; // 0.6 + 0.4 i / 255

using taper::lookup;

//==============================================================================
// A polynomial in two values x and y as a list of terms c * x^px * y^py, summed in list order.
struct Term
{
    double c;
    int px, py;
};

struct Poly
{
    static constexpr int kMaxTerms = 10;
    int n = 0;
    Term t[kMaxTerms] {};

    double operator() (double x, double y) const noexcept
    {
        double acc = 0.0;
        for (int i = 0; i < n; ++i)
        {
            double v = t[i].c;
            for (int k = 0; k < t[i].px; ++k) v *= x;
            for (int k = 0; k < t[i].py; ++k) v *= y;
            acc = i == 0 ? v : acc + v;
        }
        return acc;
    }
};

// A section of order N given by its analog polynomials P_k, Q_k (row 0, the coefficients of
// fs^k) in the smoothed values. Rows 1..N weight each term constant by the coefficient of z^-j
// in (1 + z^-1)^(N-k) (1 - z^-1)^k, stored rounded to a fixed number of significant digits.
template <int N>
struct PolySection
{
    Poly P[N + 1], Q[N + 1];
};

template <int N>
struct PolySectionRows
{
    Poly P[N + 1][N + 1], Q[N + 1][N + 1]; // [row j][power k]
    int weight[N + 1][N + 1] {};           // [row j][power k]

    // Coefficients B0..BN, A0..AN at fs for the values x and y.
    void design (double fs, double x, double y, double* B, double* A) const noexcept
    {
        double fk[N + 1];
        fk[0] = 1.0;
        for (int k = 1; k <= N; ++k) fk[k] = fk[k - 1] * fs;
        for (int j = 0; j <= N; ++j)
        {
            double b = 0.0, a = 0.0;
            bool first = true;
            for (int k = 0; k <= N; ++k)
            {
                if (weight[j][k] == 0) continue;
                const double pb = P[j][k] (x, y) * fk[k];
                const double pa = Q[j][k] (x, y) * fk[k];
                b = first ? pb : b + pb;
                a = first ? pa : a + pa;
                first = false;
            }
            B[j] = b;
            A[j] = a;
        }
    }
};

double roundToSignificantDigits (double v, int digits);

template <int N>
PolySectionRows<N> expandRows (const PolySection<N>& s, int digits)
{
    PolySectionRows<N> r;
    for (int k = 0; k <= N; ++k)
    {
        // (1 + z^-1)^(N-k) (1 - z^-1)^k
        int poly[N + 1] {};
        poly[0] = 1;
        for (int f = 0; f < N; ++f)
        {
            const int sign = f < k ? -1 : 1;
            for (int i = f + 1; i > 0; --i) poly[i] += sign * poly[i - 1];
        }
        for (int j = 0; j <= N; ++j)
        {
            r.weight[j][k] = poly[j];
            const Poly* src[2] = { &s.P[k], &s.Q[k] };
            Poly* dst[2] = { &r.P[j][k], &r.Q[j][k] };
            for (int side = 0; side < 2; ++side)
            {
                *dst[side] = *src[side];
                for (int i = 0; i < src[side]->n; ++i)
                    dst[side]->t[i].c = roundToSignificantDigits (
                        poly[j] * roundToSignificantDigits (src[side]->t[i].c, digits), digits);
            }
        }
    }
    return r;
}

//==============================================================================
// A coefficient set given column-wise: each term is a product of the smoothed values u, v, w
// (powers pu, pv, pw) and fs^pf, times one constant per coefficient; terms sum in table order.
struct ColumnTerm
{
    int pu, pv, pw, pf;
    double c[4];
};

template <int NumTerms>
void designFromColumns (const ColumnTerm (&terms)[NumTerms], double fs, double u, double v, double w,
                        double out[4]) noexcept
{
    const double fk[4] = { 1.0, fs, fs * fs, fs * fs * fs };
    for (int col = 0; col < 4; ++col) out[col] = 0.0;
    for (const auto& t : terms)
    {
        double p = 1.0;
        for (int k = 0; k < t.pu; ++k) p *= u;
        for (int k = 0; k < t.pv; ++k) p *= v;
        for (int k = 0; k < t.pw; ++k) p *= w;
        if (t.pf > 0) p *= fk[t.pf];
        for (int col = 0; col < 4; ++col)
            out[col] += t.c[col] * p;
    }
}

// A third-order section from its numerator and denominator columns.
template <int NumB, int NumA>
void designFromColumns (const ColumnTerm (&num)[NumB], const ColumnTerm (&den)[NumA], double fs, double u, double v,
                        double w, Section<double, 3>& section) noexcept
{
    double B[4], A[4];
    designFromColumns (num, fs, u, v, w, B);
    designFromColumns (den, fs, u, v, w, A);
    section.setCoefficients (B, A);
}

//==============================================================================
// The linear bass chain: two fixed single-precision sections, a fourth-order tone stack in Bass
// and Treble and a third-order treble section, all but the first two in double precision.
struct BassChain
{
    Section<float, 2> first, second;
    Section<double, 4> toneStack;
    Section<double, 3> treble;

    void designFixedSections (float fs) noexcept;

    // The stack's highest coefficients vanish at Bass 0 and 1: the bass pot stays inside.
    void designToneStack (const PolySectionRows<4>& rows, float fs, float bass, float trebleValue) noexcept
    {
        double B[5], A[5];
        rows.design (static_cast<double> (fs), potPosition (static_cast<double> (bass)),
                     static_cast<double> (trebleValue), B, A);
        toneStack.setCoefficients (B, A);
    }

    void designTrebleSection (const PolySectionRows<3>& rows, float fs, float t2) noexcept
    {
        double B[4], A[4];
        rows.design (static_cast<double> (fs), static_cast<double> (t2), 0.0, B, A);
        treble.setCoefficients (B, A);
    }

    double process (float u) noexcept
    {
        const float a = first.process (u);
        const float b = second.process (a);
        return treble.process (toneStack.process (static_cast<double> (b)));
    }
};

// The bass chain's polynomials at the two precisions that the models keep.
struct BassChainRows
{
    PolySectionRows<4> toneStack;
    PolySectionRows<3> treble;
    PolySectionRows<3> mid[5]; // the five mid filters of the full chain
};

const BassChainRows& bassChainRowsTenDigits();   // the full chain
const BassChainRows& bassChainRowsSevenDigits(); // the reduced chain (mid filters unused)

//==============================================================================
// The two-knob third-order stack: numerator groups n1..n3 (n3t: 3 n3 as stored), denominator
// d0..d3 (d0t, d3t: tripled as stored), polynomials in Bass and Treble. Treble enters the
// numerator only, and the numerator has no constant term, so no DC passes.
struct TwoKnobStack
{
    Poly n1, n2, n3, n3t, d0, d0t, d1, d2, d3, d3t;
};

// D3 vanishes at Bass 0: the bass value is kept a hair above it.
void designTwoKnobStack (const TwoKnobStack& k, float fs, float bass, float trebleValue,
                         Section<double, 3>& stack) noexcept;
} // namespace amp
