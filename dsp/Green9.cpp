/*
 * Maps three knobs to glide targets through two lookup tapers and a linear scale. The input and
 * tone stages are redesigned only while their glides move, and the dip stage depends on fs()
 * alone. Per sample, preShape, the shaper and postShape run in turn. curve is a six-range
 * piecewise fit that blends two candidate values by w.
 */
#include "Green9.h"

const taper::Table Green9::driveTable =
    taper::make (1, 253, [] (double x) { return 0.5 * x + 0.5 * taper::pow7 (x); });
// The raised cosine falls from 1 at x = 0 to 0 at x = 1. computeTargets subtracts the lookup from
// 1, so the tone target rises with the curve's input.
const taper::Table Green9::toneTable =
    taper::make (1, 254, [] (double x) { return (1.0 + std::cos (3.141592653589793 * x)) / 2.0; });

void Green9::computeTargets (const float* k) noexcept
{
    drive.target = taper::lookup (driveTable, k[0]) + 0.1f;
    tone.target = 1.0f - taper::lookup (toneTable, k[1]);
    level.target = k[2] * 0.6f;
}

bool Green9::smoothStep() noexcept
{
    driveMoving = drive.step();
    toneMoving = tone.step();
    // Level steps too but is left out of the result, because no filter coefficient depends on it.
    level.step();
    return driveMoving || toneMoving;
}

void Green9::updateToneStack() noexcept
{
    if (driveMoving) designInputStage();
    if (toneMoving) designToneStage();
}

void Green9::designInputStage() noexcept
{
    const float F = fs();
    const float a = (F * 0.047f) * drive.value;
    const float k = F * 0.0052358f;
    const float h = F * 0.0004418f;
    inputStage.b[0] = (a + k) + 1.0f;
    inputStage.b[1] = (1.0f - a) - k;
    inputStage.a[0] = h + 1.0f;
    inputStage.a[1] = 1.0f - h;
}

void Green9::designToneStage() noexcept
{
    const float F = fs();
    const float t = tone.value;
    const float c = t * F;
    const float q = c * t;
    const float F2 = F * F;
    const float e = F2 * t;
    const float r = e * t;
    auto& s = toneStage;
    s.b[0] = ((0.0088f * q - 0.009504f * c) - 0.0000968f * F) - 1.0f;
    s.b[1] = -2.0f;
    s.b[2] = ((0.009504f * c - 0.0088f * q) + 0.0000968f * F) - 1.0f;
    const float e2 = (3.872e-6f * r - 3.872e-6f * e) - 4.2592e-8f * F2;
    s.a[0] = (((0.00968f * q + e2) - 0.00924f * c) - 0.00098648f * F) - 1.1f;
    s.a[1] = ((7.744e-6f * e - 7.744e-6f * r) + 8.5184e-8f * F2) - 2.2f;
    s.a[2] = (((e2 - 0.00968f * q) + 0.00924f * c) + 0.00098648f * F) - 1.1f;
}

void Green9::designDipStage() noexcept
{
    const float F = fs();
    const float F2 = F * F;
    auto& s = dipStage;
    // Numerator and denominator share the F2 and constant terms and differ only in the linear
    // term. Their coefficient sums are both 6.675e8 at DC, and b0 - b1 + b2 and a0 - a1 + a2 are
    // both 4 F2, so the gain is 1 at both ends, with a dip between.
    s.b[0] = (2421.5f * F + F2) + 1.66875e8f;
    s.b[1] = 3.3375e8f - (F2 + F2);
    s.b[2] = (F2 - 2421.5f * F) + 1.66875e8f;
    s.a[0] = (3422.0f * F + F2) + 1.66875e8f;
    s.a[1] = s.b[1];
    s.a[2] = (F2 - 3422.0f * F) + 1.66875e8f;
}

void Green9::designAll() noexcept
{
    designInputStage();
    designToneStage();
    designDipStage();
}

float Green9::curve (float g, float w) noexcept
{
    const float m = std::fabs (g);
    double f, l;
    // The ranges split at -4, -0.6, 0, 0.45 and 5, and each computes two fits, f and l. The
    // negative ranges work from m = |g| and flip the sign. g = -4 itself falls in the second
    // range.
    if (g < -4.0f)
    {
        const double o = static_cast<float> (static_cast<double> (m) * 0.01);
        const double r = m / (m + 20.0f);
        f = -((((0.19427 * o + 0.6172) - (0.062215 * o) * o) + 0.4787 * r) - (0.31759 * r) * r);
        l = -((((0.24912 * o + 0.92866) - (0.066952 * o) * o) + 0.5088 * r) - (0.35034 * r) * r);
    }
    else if (static_cast<double> (g) < -0.6)
    {
        const double q = m * 0.0625f;
        const double u = (m + 1.0f) / (m * 10.0f);
        f = -((((0.46524 * q + 0.7399) - (0.50744 * q) * q) - 1.0627 * u) - (0.07924 * u) * u);
        l = -((((0.84431 * q + 0.72877) - (1.0797 * q) * q) + 2.5778 * u) - (12.0137 * u) * u);
    }
    else if (g < 0.0f)
    {
        const double u = m / ((m + m) + 1.0f);
        const double md = m;
        f = -(((2.5806 * md - (1.5563 * md) * md) - 1.6452 * u) - (0.96583 * u) * u);
        l = -(((1.7583 * md - (0.42555 * md) * md) - 0.73212 * u) - (1.481 * u) * u);
    }
    else if (static_cast<double> (g) < 0.45)
    {
        // At g = 0 this range gives u = 0 and f = l = 0, so curve (0, w) is 0 for any w.
        const double u = g / ((g + g) + 1.0f);
        const double gd = g;
        f = ((7.2213 * gd - (4.4974 * gd) * gd) - 6.196 * u) - (8.8326 * u) * u;
        l = ((1.9724 * gd - (0.59242 * gd) * gd) - 0.95371 * u) - (1.6991 * u) * u;
    }
    else if (g < 5.0f)
    {
        const double q = g * 0.0625f;
        const double u = (g + 1.0f) / (g * 10.0f);
        f = (((0.28434 * q + 0.56035) - (0.27776 * q) * q) - 0.52409 * u) - (0.22476 * u) * u;
        l = (((0.57267 * q + 0.56178) - (0.69257 * q) * q) + 1.3763 * u) - (5.5328 * u) * u;
    }
    else
    {
        const double o = g * 0.01f;
        const double r = g / (g + 20.0f);
        f = (((0.10363 * o + 0.50426) - (0.031526 * o) * o) + 0.2763 * r) - (0.16398 * r) * r;
        l = (((0.14893 * o + 0.70332) - (0.032962 * o) * o) + 0.28615 * r) - (0.17428 * r) * r;
    }
    // A linear blend: w = 0 returns f, w = 1 returns l, and w = 0.25 returns three parts f to one
    // part l.
    return (1.0f - w) * static_cast<float> (f) + w * static_cast<float> (l);
}

float Green9::processSample (float x) noexcept
{
    return postShape (shape (preShape (x), shaperCurve()));
}
