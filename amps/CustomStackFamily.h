#pragma once

// Shared pieces of the models whose tone stacks are their own networks (or the passive network
// loaded or rewired): knob laws, the presence feedback network, fixed sections written as
// polynomials in the sample rate, folded tone-stack tables, and the curve families.

#include "AmpModel.h"

#include <cstdint>
#include <cstring>

#include <cstddef>

namespace amp::custom
{
// The usual six knobs of a single-channel head, in their usual order.
using amp::kSixKnobNames;

//==============================================================================
// Knob laws. Powers in single precision, products and sums in double, stored in single.

// a7 x^7 + a1 x + a0 (the power in single precision, the rest in double).
using amp::powerLaw;

// a x + b
inline float linearLaw (float x, double a, double b) noexcept
{
    return static_cast<float> (a * static_cast<double> (x) + b);
}

// 1 + a7 (x - 1)^7 + a1 (x - 1), with x - 1 formed in single precision and the two knob terms
// summed before the 1 is added, so that the law is exactly 0 at x = 0 and 1 at x = 1.
inline float topTaperLaw (float x, double a7, double a1) noexcept
{
    const float d = x - 1.0f;
    const double p = static_cast<double> (std::pow (d, 7.0f));
    return static_cast<float> (1.0 - (-a7 * p - a1 * static_cast<double> (d)));
}

using amp::GainAndToneGlides;

//==============================================================================
// The sample rate's powers as a designer uses them: formed in double, or with fs^2 and up formed
// in single precision, for the designers whose products are single precision.
struct FsPowers
{
    double p[5];

    static FsPowers inDouble (float fs) noexcept;
    static FsPowers squaresInSingle (float fs) noexcept;
};

// A coefficient written as a polynomial in fs, highest power first: c[0] fs^4 + ... + c[4].
using FsPolynomial = double[5];

inline double evaluate (const FsPolynomial& c, const FsPowers& f) noexcept
{
    double acc = c[0] * f.p[4];
    acc += c[1] * f.p[3];
    acc += c[2] * f.p[2];
    acc += c[3] * f.p[1];
    acc += c[4];
    return acc;
}

// A fixed section whose coefficients are given as polynomials in fs.
template <typename T, int N>
void designFromPolynomials (const FsPolynomial (&b)[N + 1], const FsPolynomial (&a)[N + 1], const FsPowers& f,
                            Section<T, N>& s) noexcept
{
    double bb[N + 1], aa[N + 1];
    for (int k = 0; k <= N; ++k)
    {
        bb[k] = evaluate (b[k], f);
        aa[k] = evaluate (a[k], f);
    }
    s.setCoefficients (bb, aa);
}

// A second-order section from (p2 s^2 + p1 s + p0) / (q2 s^2 + q1 s + q0) with the prototype's
// factors of two folded into the constants: b0 = p2 fs^2 + p1 fs + p0, b1 = 2 p0 - 2 p2 fs^2, ...
struct SecondOrderConstants
{
    double p2, p1, p0, q2, q1, q0;
};

template <typename T>
void designSecondOrder (const SecondOrderConstants& k, const FsPowers& f, Section<T, 2>& s) noexcept
{
    const FsPolynomial b[3] = { { 0, 0, k.p2, k.p1, k.p0 },
                                { 0, 0, -2.0 * k.p2, 0, 2.0 * k.p0 },
                                { 0, 0, k.p2, -k.p1, k.p0 } };
    const FsPolynomial a[3] = { { 0, 0, k.q2, k.q1, k.q0 },
                                { 0, 0, -2.0 * k.q2, 0, 2.0 * k.q0 },
                                { 0, 0, k.q2, -k.q1, k.q0 } };
    designFromPolynomials<T, 2> (b, a, f, s);
}

// A fourth-order double-precision section run by iirStep4.
using amp::Step4Section;

using amp::FeedbackPresence;
using amp::kStandardFeedbackPresence;
using amp::PresenceB0;
using amp::designFeedbackPresence;

//==============================================================================
// A tone stack folded into a table: every term is a constant times a monomial l^i m^j t^k in the
// pot positions, in the numerator and/or denominator, at a power of fs. Numerator and
// denominator terms of each power are summed in table order and multiplied by fs^power; the
// bilinear pattern then combines them. Where the table holds tripled constants (third order,
// powers 0 and 3), the +-3 multiples take them as stored.
struct FoldedTerm
{
    int fsPower;
    int l, m, t;
    double num, den;
    double num3 = 0.0, den3 = 0.0;
};

// Pot positions are kept a hair inside 0..1: several of these networks lose their highest
// denominator coefficient at a knob extreme, which would put a pole on z = -1.
void designFoldedStack (const FoldedTerm* terms, std::size_t count, int order, double fs, double l, double m,
                        double t, double* B, double* A) noexcept;

template <int N, std::size_t Count>
void designFoldedStack (const FoldedTerm (&terms)[Count], float fs, float l, float m, float t,
                        Section<double, N>& s) noexcept
{
    double B[N + 1], A[N + 1];
    designFoldedStack (terms, Count, N, static_cast<double> (fs), static_cast<double> (l), static_cast<double> (m),
                       static_cast<double> (t), B, A);
    s.setCoefficients (B, A);
}

// The passive tone stack with its middle pot wired as a variable resistor: m = 1 and
// R3 = middle x R3max, so every coefficient is linear in the middle value. Bass and treble are
// kept a hair inside 0..1. Scaled by the model's common factor.
void designVariableMiddleStack (ToneStackComponents c, double r3Max, float l, float middle, float t, float fs,
                                Section<double, 3>& s) noexcept;

//==============================================================================
// Curve families of the shaper, single precision, odd.

// s (n3 h^3 + n2 h^2 + n1 h) / (h^3 + d2 h^2 + d1 h + d0), h = |g|; the powers either by powf
// or by products.
// powf (h, 3) for h >= 0 without calling it where the answer is sure. The double product is
// h cubed within one part in 2^53; powf returns its own double estimate, good to far better
// than 2^-30, rounded to float. Both round to the same float unless the cube lies within about
// 2^-30 of a halfway point between two floats (the low 29 bits of the double within 2^22 of
// 2^28: one point in 64), or outside the normal range, where powf itself is asked. Checked
// against the C library's powf for every float h >= 0: the same bits throughout.
inline float powfCube (float h) noexcept
{
    const double p = static_cast<double> (h) * h * h;
    std::uint64_t bits;
    std::memcpy (&bits, &p, sizeof (bits));
    const auto low = static_cast<std::int64_t> (bits & ((std::uint64_t { 1 } << 29) - 1)) - (std::int64_t { 1 } << 28);
    constexpr std::int64_t margin = std::int64_t { 1 } << 22;
    if (p >= 0x1p-120 && p <= 0x1p120 && (low > margin || low < -margin))
        return static_cast<float> (p);
    return std::pow (h, 3.0f);
}

// Four cubes side by side, each as powfCube gives it: the double products and the halfway test
// for all four at once (on the low 32 bits of each cube, so that plain SSE2 compares serve), and
// powfCube lane by lane only when a lane is not sure. A cube of +0 is +0 either way (powf (+0, 3)
// is +0), so silence stays on the fast side.
inline shaperlanes::Four powfCube (shaperlanes::Four h) noexcept
{
    using Two = double __attribute__ ((vector_size (16)));
    using TwoBits = long long __attribute__ ((vector_size (16)));
    using FourInt = int __attribute__ ((vector_size (16)));
    const Two lo = __builtin_convertvector (__builtin_shufflevector (h, h, 0, 1), Two);
    const Two hi = __builtin_convertvector (__builtin_shufflevector (h, h, 2, 3), Two);
    const Two p0 = lo * lo * lo, p1 = hi * hi * hi;
    // Outside the normal range (NaN included) and not zero.
    const TwoBits far = (~((p0 >= 0x1p-120) & (p0 <= 0x1p120)) & (p0 != 0.0))
                      | (~((p1 >= 0x1p-120) & (p1 <= 0x1p120)) & (p1 != 0.0));
    FourInt w0, w1;
    std::memcpy (&w0, &p0, sizeof (w0));
    std::memcpy (&w1, &p1, sizeof (w1));
    const FourInt low = __builtin_shufflevector (w0, w1, 0, 2, 4, 6);
    const FourInt offset = (low & ((1 << 29) - 1)) - (1 << 28);
    const FourInt near = (offset <= (1 << 22)) & (offset >= -(1 << 22));
    if ((far[0] | far[1]) != 0 || (near[0] | near[1] | near[2] | near[3]) != 0)
    {
        for (int k = 0; k < 4; ++k)
            h[k] = powfCube (h[k]);
        return h;
    }
    const auto f0 = __builtin_convertvector (p0, float __attribute__ ((vector_size (8))));
    const auto f1 = __builtin_convertvector (p1, float __attribute__ ((vector_size (8))));
    return __builtin_shufflevector (f0, f1, 0, 1, 2, 3);
}

// The sign factor of g: -1 below zero, else 1 (NaN included).
template <typename T>
inline T signOf (T g) noexcept
{
    return shaperlanes::select (g < 0.0f, T {} - 1.0f, T {} + 1.0f);
}

// The curves below take one point or four side by side (the shaper's lanes), each lane doing
// what the one-point form does.
struct CubicRatioCurve
{
    float n3, n2, n1, d2, d1, d0;
    bool powers;

    template <typename T>
    T operator() (T g) const noexcept
    {
        const T h = shaperlanes::absOf (g);
        // With powers, the square and cube are what powf gives: the float product for the
        // square, powfCube for the cube (see there).
        const T h2 = h * h;
        const T h3 = powers ? powfCube (h) : h2 * h;
        const T s = signOf (g);
        return (s * ((n3 * h3 + n2 * h2) + n1 * h)) / (((h3 + d2 * h2) + d1 * h) + d0);
    }
};

// s A h / (h^2 + B h + C): a steep knee that flattens near A / B and folds back very slowly.
struct KneeCurve
{
    float A, B, C;

    template <typename T>
    T operator() (T g) const noexcept
    {
        const T h = shaperlanes::absOf (g);
        const T s = signOf (g);
        return s * A * h / ((h * h + B * h) + C);
    }
};
} // namespace amp::custom
