// The default amplifier: its laws, glides, presence shelf and the shared template helpers it
// is built from (bilinear designer, passive tone stack).
#include "amps/Marshell800.h"
#include "support/SectionResponse.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>

namespace
{
using testsig::gainAt;

std::unique_ptr<Marshell800> prepared (float rate, float knob)
{
    auto m = std::make_unique<Marshell800>();
    const float knobs[6] = { knob, knob, knob, knob, knob, knob };
    m->prepare (rate, knobs, 1, 0, 0);
    for (int i = 0; i < 6; ++i) m->setParameter (i, knob);
    return m;
}
}

TEST (Bilinear, MatchesTheClosedFormsOfOrdersOneToFour)
{
    const double beta[6] = { 0.3, 1.1, 0.7, 0.2, 0.05, 0.01 }, alpha[6] = { 1.0, 0.4, 0.9, 0.6, 0.1, 0.02 };
    const double c = 96000.0;
    double B[6], A[6];
    amp::bilinear<2> (beta, alpha, c, B, A);
    EXPECT_DOUBLE_EQ (B[1], 2 * beta[0] - 2 * beta[2] * c * c);
    amp::bilinear<3> (beta, alpha, c, B, A);
    EXPECT_DOUBLE_EQ (B[2], 3 * beta[0] - beta[1] * c - beta[2] * c * c + 3 * beta[3] * c * c * c);
    amp::bilinear<4> (beta, alpha, c, B, A);
    EXPECT_DOUBLE_EQ (B[2], 6 * beta[0] - 2 * beta[2] * c * c + 6 * beta[4] * c * c * c * c);
    EXPECT_DOUBLE_EQ (A[3], 4 * alpha[0] - 2 * alpha[1] * c + 2 * alpha[3] * c * c * c - 4 * alpha[4] * c * c * c * c);
    // Order 5: H(z) equals the analog H(s) at s = c (1 - 1/z) / (1 + 1/z), here on a small c.
    const double cs = 3.0;
    amp::bilinear<5> (beta, alpha, cs, B, A);
    const std::complex<double> z = std::polar (1.0, 0.7), zi = 1.0 / z, sv = cs * (1.0 - zi) / (1.0 + zi);
    std::complex<double> nz = 0, dz = 0, ns = 0, ds = 0, zk = 1, sk = 1;
    for (int k = 0; k <= 5; ++k)
    {
        nz += B[k] * zk; dz += A[k] * zk; zk *= zi;
        ns += beta[k] * sk; ds += alpha[k] * sk; sk *= sv;
    }
    EXPECT_NEAR (std::abs (nz / dz - ns / ds), 0.0, 1e-9);
}

TEST (PassiveToneStack, ExtremePotsKeepEveryPoleInsideTheUnitCircle)
{
    // Bass 0 with Middle at maximum makes the highest coefficient vanish unless the pots stay inside.
    double beta[4], alpha[4];
    amp::passiveToneStackAnalog (Marshell800::kToneStack, 0.0, 1.0, 0.0, beta, alpha);
    EXPECT_GT (alpha[3], 0.0);
    EXPECT_GT (beta[1], 0.0);
}

TEST (Marshell800, TargetsAndGlides)
{
    auto m = prepared (44100.0f, 0.5f);
    EXPECT_EQ (m->master.target, 2.0f);
    EXPECT_EQ (m->middle.target, 0.5f);
    EXPECT_EQ (m->preampTarget, 0.5f);
    // Smoothed values rise from 0 by 0.0001 per sample: 0.5 is reached on the 5001st sample.
    std::vector<float> in (5000, 0.0f);
    testsig::runStereo (*m, in, 1000);
    EXPECT_LT (m->bass.value, 0.5f);
    std::vector<float> one (1, 0.0f);
    testsig::runStereo (*m, one, 1);
    EXPECT_EQ (m->bass.value, 0.5f);
    EXPECT_LT (m->master.value, 2.0f);
}

TEST (Marshell800, PresenceShelfIsFlatAtHalfAndTwelveDecibelsAtTheEnds)
{
    struct Case { float knob; double nyquistGainDb; };
    for (const Case c : { Case { 0.5f, 0.0 }, Case { 0.0f, -12.0 }, Case { 1.0f, 12.0 } })
    {
        auto m = prepared (48000.0f, c.knob);
        EXPECT_NEAR (20.0 * std::log10 (gainAt (m->presence, 23999.0, 48000.0)), c.nyquistGainDb, 0.05) << c.knob;
        EXPECT_NEAR (gainAt (m->presence, 10.0, 48000.0), 1.0, 1e-4);
    }
    auto flat = prepared (48000.0f, 0.5f);
    EXPECT_FLOAT_EQ (flat->presence.b[0], flat->presence.a[0]);
    EXPECT_FLOAT_EQ (flat->presence.b[1], flat->presence.a[1]);
}

TEST (Marshell800, PresenceKnobRedesignsBeforeTheNextBlockOnly)
{
    auto m = prepared (48000.0f, 0.5f);
    const float before = m->presence.b[0];
    m->setParameter (0, 1.0f);
    EXPECT_EQ (m->presence.b[0], before); // deferred to the audio thread's next block
    std::vector<float> in (1, 0.0f);
    testsig::runStereo (*m, in, 1);
    EXPECT_NE (m->presence.b[0], before);
}

TEST (Marshell800, InputSectionsAndCurve)
{
    auto m = prepared (44100.0f, 0.5f);
    // The input band-pass peaks near 59 between its poles; the shelves go from 0.68 / 0.51 at DC
    // to 1.002 / 1.024545 at high frequencies.
    EXPECT_NEAR (gainAt (m->inputBandPass, 2000.0, 44100.0), 59.2, 1.0);
    EXPECT_NEAR (gainAt (m->shelfA, 0.0, 44100.0), 0.68, 1e-3);
    EXPECT_NEAR (gainAt (m->shelfB, 0.0, 44100.0), 0.51, 1e-3);
    EXPECT_NEAR (gainAt (m->shelfA, 22049.0, 44100.0), 1.002, 2e-3);
    EXPECT_EQ (Marshell800::curve (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (Marshell800::curve (-0.5f), -Marshell800::curve (0.5f));
    EXPECT_LT (Marshell800::curve (1.0e6f), 0.9403f + 1e-6f);
}

TEST (Marshell800, PreampZeroMutesAndMasterOneGivesUnitFactor)
{
    auto m = prepared (48000.0f, 0.5f);
    m->setParameter (2, 0.0f);
    auto out = testsig::runStereo (*m, testsig::noise (48000, 0.5f, 3), 256);
    EXPECT_LT (testsig::peak (out, 24000), 1e-6f);

    auto loud = prepared (48000.0f, 1.0f);
    testsig::runStereo (*loud, testsig::noise (48000, 0.5f, 3), 256);
    EXPECT_EQ (loud->master.value, 4.0f);
}
