// The oversampling waveshaper, its decimating filter and the double-precision section steps.
#include "dsp/Waveshaper.h"

#include <gtest/gtest.h>

#include <cmath>

// The window is checked at fixed points (ends, quarter points, centre), then every tap against
// 0.54 - 0.46 cos(2πn/39) rounded to 1e-8 and against its mirror at 39 - n.
TEST (FirWindow, IsTheSymmetricHammingWindowRoundedToEightDecimals)
{
    EXPECT_EQ (firWindow[0], 0.08f);
    EXPECT_EQ (firWindow[39], 0.08f);
    EXPECT_EQ (firWindow[13], 0.77f);
    EXPECT_EQ (firWindow[26], 0.77f);
    EXPECT_EQ (firWindow[19], 0.99850833f);
    EXPECT_EQ (firWindow[20], 0.99850833f);
    for (int n = 0; n < 40; ++n)
    {
        EXPECT_EQ (firWindow[n], firWindow[39 - n]);
        const double w = 0.54 - 0.46 * std::cos (2.0 * M_PI * n / 39.0);
        EXPECT_EQ (firWindow[n], static_cast<float> (std::round (w * 1.0e8) / 1.0e8)) << n;
    }
}

TEST (FirDesign, DcGainAtTheSupportedRates)
{
    struct Case { float rate; float gain; };
    for (const Case c : { Case { 44100.0f, 0.9946f }, Case { 48000.0f, 0.9829f }, Case { 96000.0f, 0.7108f } })
    {
        Waveshaper w;
        w.designFirFilter (15000.0f, c.rate);
        EXPECT_NEAR (w.dcGain(), c.gain, 5.0e-5) << c.rate;
        // Checking taps 0 to 19 against 39 - n covers all 40 taps.
        for (int n = 0; n < 20; ++n)
            EXPECT_EQ (w.firCoefficients[n], w.firCoefficients[39 - n]);
    }
    // At 48 kHz the normalised cut-off is exactly 0.078125: tap 19 is sin(0.5 a pi) a / (0.5 a pi).
    Waveshaper w;
    w.designFirFilter (15000.0f, 48000.0f);
    // Since t is negative, sin(t)·a/t equals sin(0.5aπ)·a/(0.5aπ), because the sine and the
    // divisor both flip sign; the cast must match the stored float exactly.
    const double a = 0.078125, t = -0.5 * a * M_PI;
    EXPECT_EQ (w.firCoefficients[19], static_cast<float> (std::sin (t) * a / t));
}

TEST (Waveshaper, ConstantInputSettlesOnTheCurveTimesTheFilterGain)
{
    Waveshaper w;
    w.designFirFilter (15000.0f, 44100.0f);
    auto curve = [] (float g) { return g / (std::fabs (g) + 0.5f); };
    float y = 0.0f;
    // Each call pushes eight points, as the next test shows, so ten calls fill all 40 taps with
    // curve(0.3).
    for (int i = 0; i < 10; ++i)
        y = w.process (0.3f, curve);
    EXPECT_NEAR (y, curve (0.3f) * w.dcGain(), 1.0e-6f);
    // The raw input is kept as the start of the next call's interpolation.
    EXPECT_EQ (w.previousShaperInput, 0.3f);
}

TEST (Waveshaper, InterpolatesEightPointsFromThePreviousInput)
{
    Waveshaper w;
    w.designFirFilter (15000.0f, 44100.0f);
    auto identity = [] (float g) { return g; };
    w.process (0.0f, identity);
    w.process (0.8f, identity);
    // Newest first: 0.8, 0.7, ..., 0.1 (k times 0.1 in single precision).
    for (int k = 1; k <= 8; ++k)
        EXPECT_FLOAT_EQ (w.delayLine (8 - k), static_cast<float> (k) * 0.1f) << k;
    // Slot 8 holds one of the eight zeros pushed by the first call, which went from 0 to 0.
    EXPECT_EQ (w.delayLine (8), 0.0f);
}

TEST (IirSteps, UnitCoefficientsPassTheInputAndShiftBothHistories)
{
    double b[5] = { 1, 0, 0, 0, 0 }, a[5] = { 1, 0, 0, 0, 0 };
    double x[5] = {}, y[5] = {};
    for (double in : { 0.5, -0.25, 2.0 })
    {
        x[0] = in;
        // With b0 = a0 = 1 and nothing else, y0 = x0; after three calls x1 holds 2.0, x2 holds
        // -0.25 and y3 holds the first output, 0.5.
        iirStep4 (b, a, x, y);
        EXPECT_EQ (y[0], in);
    }
    EXPECT_EQ (x[1], 2.0);
    EXPECT_EQ (x[2], -0.25);
    EXPECT_EQ (y[3], 0.5);

    // A first-order recursion through the third-order step: y = x + 0.5 y1, divided by a0 = 2.
    double b3[4] = { 2, 0, 0, 0 }, a3[4] = { 2, -1, 0, 0 }, x3[4] = {}, y3[4] = {};
    x3[0] = 1.0;
    iirStep3 (b3, a3, x3, y3);
    EXPECT_EQ (y3[0], 1.0);
    x3[0] = 0.0;
    // Trace: the first call gives (2·1)/2 = 1; the second gives (0 - (-1)·1)/2 = 0.5.
    iirStep3 (b3, a3, x3, y3);
    EXPECT_EQ (y3[0], 0.5);
}
