// Exact values of the bass, linear and two-path models: targets, glide landings, curves, section
// gains at the frequencies they are built for, the mid-filter choice, and the output shelf of
// RolandJC120 at its Master Volume extremes.
#include "amps/AmpegSVT.h"
#include "amps/AmpageFlip.h"
#include "amps/RolandJC120.h"
#include "amps/SuperbDual.h"
#include "amps/VoxAC30.h"
#include "amps/VoxyBass.h"
#include "support/SectionResponse.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
template <class Model>
void prepareAt (Model& m, float rate, std::vector<float> knobs)
{
    m.prepare (rate, knobs.data(), 1, 0, 0);
    for (int i = 0; i < static_cast<int> (knobs.size()); ++i)
        m.setParameter (i, knobs[static_cast<std::size_t> (i)]);
}

// The sample on which a smoothed value of a freshly prepared model lands on its target.
template <class Model>
int landingSample (const std::vector<float>& knobs, amp::Smoothed Model::*value, int limit = 20000)
{
    Model m;
    prepareAt (m, 44100.0f, knobs);
    float in = 0.0f, out = 0.0f;
    for (int i = 1; i <= limit; ++i)
    {
        m.processStereo (&in, &in, &out, &out, 1);
        if ((m.*value).value == (m.*value).target)
            return i;
    }
    return -1;
}

using testsig::gainAt;
}

TEST (AmpegSVT, MidFilterIsChosenByPresenceBands)
{
    const struct { float p; int band; } cases[] = {
        { 0.0f, 0 }, { 0.19f, 0 }, { 0.2f, 1 }, { 0.39f, 1 }, { 0.4f, 2 }, { 0.5f, 2 },
        { 0.6f, 3 }, { 0.79f, 3 }, { 0.8f, 4 }, { 1.0f, 4 }, { std::nanf (""), 4 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (AmpegSVT::midBand (c.p), c.band) << c.p;

    // Only the chosen band runs: the others keep their histories.
    AmpegSVT m;
    prepareAt (m, 48000.0f, { 0.1f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f });
    testsig::runStereo (m, testsig::noise (2000, 0.5f, 7), 64);
    EXPECT_NE (m.midFilters[0].y[1], 0.0);
    for (int b = 1; b < 5; ++b)
        EXPECT_EQ (m.midFilters[b].y[1], 0.0) << b;
}

// While Mid glides only the sounding mid filter follows; Presence may pick another band during
// the glide or after it landed, and that band must sound with the design the glide reached, as
// in a reference whose five bands all follow the glide (brought up to date before every block).
TEST (AmpegSVT, ABandPickedDuringOrAfterAMidGlideSoundsWithTheGlidesDesign)
{
    AmpegSVT m, ref;
    for (auto* a : { &m, &ref })
        prepareAt (*a, 48000.0f, { 0.1f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5f });
    const auto x = testsig::noise (64 * 300, 0.5f, 11);
    const float presences[] = { 0.1f, 0.9f, 0.5f, 0.3f, 0.7f, 0.1f, 0.5f };
    std::vector<float> yL (64), yR (64), rL (64), rR (64);
    for (int blk = 0; blk < 300; ++blk)
    {
        const float presence = presences[(blk / 9) % 7];
        const float midKnob = blk < 120 ? 1.0f : (blk < 200 ? 0.3f : 0.6f);
        for (auto* a : { &m, &ref })
        {
            a->setParameter (0, presence);
            a->setParameter (4, midKnob);
        }
        for (int b = 0; b < 5; ++b)
            ref.designMidBand (b);
        ref.midStale = 0;
        const float* in = x.data() + blk * 64;
        m.processStereo (in, in, yL.data(), yR.data(), 64);
        ref.processStereo (in, in, rL.data(), rR.data(), 64);
        ASSERT_EQ (yL, rL) << blk;
        ASSERT_EQ (yR, rR) << blk;
    }
}

TEST (AmpegSVT, TargetsLandingsAndSectionGains)
{
    AmpegSVT m;
    prepareAt (m, 44100.0f, std::vector<float> (6, 0.5f));
    EXPECT_EQ (m.mid.target, 0.55f);
    EXPECT_EQ (m.trebleSection.target, 0.8f);
    const std::vector<float> halves (6, 0.5f);
    EXPECT_EQ (landingSample (halves, &AmpegSVT::preamp), 5001);
    EXPECT_EQ (landingSample (halves, &AmpegSVT::master), 5001);
    EXPECT_EQ (landingSample (halves, &AmpegSVT::mid), 5501);
    EXPECT_EQ (landingSample (halves, &AmpegSVT::trebleSection), 8000);

    testsig::runStereo (m, std::vector<float> (9000, 0.0f), 512);
    const double fs = 44100.0;
    EXPECT_NEAR (gainAt (m.chain.first, 0.0, fs), 1.171, 0.001);
    EXPECT_NEAR (gainAt (m.chain.first, 200.0, fs), 1.58, 0.01);
    EXPECT_NEAR (gainAt (m.chain.second, 0.0, fs), 0.633, 0.001);
    EXPECT_NEAR (gainAt (m.chain.second, 12000.0, fs), 1.23, 0.02);
    // The stack keeps the design of the last step before Bass landed, a hair below 0.5.
    EXPECT_NEAR (gainAt (m.chain.toneStack, 0.0, fs), (0.022 + 0.5) / 1.242, 1e-4);
    for (int b = 0; b < 5; ++b)
        EXPECT_LT (gainAt (m.midFilters[b], 0.0, fs), 1e-8) << b;

    for (float k : { 0.0f, 1.0f })
    {
        prepareAt (m, 44100.0f, { 0.5f, 0.5f, 0.5f, 0.5f, k, k });
        EXPECT_EQ (m.mid.target, k == 0.0f ? 0.2f : 0.9f);
        EXPECT_EQ (m.trebleSection.target, k == 0.0f ? 0.6f : 1.0f);
    }
}

TEST (AmpageFlip, SharesTheChainAtSevenDigitsWithTableTargets)
{
    // Rows past the first carry each constant times its weight, at the model's precision.
    const auto& seven = amp::bassChainRowsSevenDigits();
    EXPECT_EQ (seven.toneStack.P[1][0].t[0].c, 0.088);
    EXPECT_EQ (seven.toneStack.P[1][0].t[1].c, 4.0);
    EXPECT_EQ (seven.toneStack.P[1][1].t[0].c, 0.0001252014);
    EXPECT_EQ (seven.toneStack.Q[0][1].t[0].c, 0.0007826079);
    EXPECT_EQ (seven.treble.Q[1][0].t[0].c, 176.4706);
    EXPECT_EQ (seven.treble.Q[2][0].t[0].c, 176.4706);
    EXPECT_EQ (amp::bassChainRowsTenDigits().treble.Q[1][0].t[0].c, 176.4705882);

    AmpageFlip m;
    prepareAt (m, 44100.0f, std::vector<float> (3, 0.5f));
    EXPECT_EQ (m.trebleSection.target, 0.799216f);
    const std::vector<float> halves (3, 0.5f);
    EXPECT_EQ (landingSample (halves, &AmpageFlip::volume), 4981);
    EXPECT_EQ (landingSample (halves, &AmpageFlip::bass), 4981);
    EXPECT_EQ (landingSample (halves, &AmpageFlip::trebleSection), 7992);

    // Above 253/255 Treble still moves the treble section while the stack value stays at 1.
    prepareAt (m, 44100.0f, { 0.5f, 0.5f, 254.0f / 255.0f });
    EXPECT_EQ (m.treble.target, 1.0f);
    EXPECT_EQ (m.trebleSection.target, 0.998431f);
}

TEST (VoxyBass, TaperTargetsLandingsAndSectionGains)
{
    const struct { int i; float bass; } rows[] = { { 0, 0.01f }, { 2, 0.001f }, { 3, 0.001375f }, { 64, 0.024263f },
                                                   { 127, 0.052954f }, { 253, 0.723504f }, { 254, 0.95f } };
    for (const auto& r : rows)
        EXPECT_EQ (amp::kBassTaper[static_cast<std::size_t> (r.i)], r.bass) << r.i;
    for (int i = 3; i < 254; ++i)
        ASSERT_GT (amp::kBassTaper[static_cast<std::size_t> (i)], amp::kBassTaper[static_cast<std::size_t> (i - 1)]) << i;
    EXPECT_EQ (taper::linear[2], 0.0f);
    EXPECT_EQ (taper::linear[127], 0.498008f);
    EXPECT_EQ (taper::linear[253], 1.0f);

    VoxyBass m;
    prepareAt (m, 44100.0f, std::vector<float> (3, 0.5f));
    const std::vector<float> halves (3, 0.5f);
    EXPECT_EQ (landingSample (halves, &VoxyBass::bass), 530);
    EXPECT_EQ (landingSample (halves, &VoxyBass::volume), 4981);
    EXPECT_EQ (landingSample (halves, &VoxyBass::treble), 4981);

    const double fs = 44100.0;
    EXPECT_NEAR (gainAt (m.first, 0.0, fs), 0.6188, 0.001);
    EXPECT_NEAR (gainAt (m.first, 300.0, fs), 0.758, 0.003);
    EXPECT_NEAR (gainAt (m.second, 1000.0, fs), 1.339, 0.002);
    EXPECT_LT (gainAt (m.toneStack, 0.0, fs), 1e-9);

    // A Volume below 3/255 reads 0: silence once the glide is down.
    prepareAt (m, 44100.0f, { 2.9f / 255.0f, 0.5f, 0.5f });
    const auto out = testsig::runStereo (m, testsig::noise (12000, 0.5f, 3), 128);
    EXPECT_EQ (testsig::peak (out, 6000), 0.0f);
}

TEST (VoxAC30, TargetsCurveAndPresenceCorner)
{
    VoxAC30 m;
    prepareAt (m, 44100.0f, std::vector<float> (5, 0.5f));
    EXPECT_EQ (m.presenceTarget, 0.25390625f);
    EXPECT_EQ (m.master.target, 0.74609375f);
    EXPECT_EQ (m.preamp.target, 0.303125f);
    EXPECT_EQ (m.bass.target, 0.35234374f);
    EXPECT_EQ (m.treble.target, 0.35195312f);
    for (float x : { 0.0f, 1.0f })
    {
        prepareAt (m, 44100.0f, { 0.5f, x, x, 0.5f, 0.5f });
        EXPECT_EQ (m.master.target, x);
        EXPECT_EQ (m.preamp.target, x);
    }
    EXPECT_EQ (VoxAC30::curve (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (VoxAC30::curve (1.0f), 0.8745f / 1.2931f);
    EXPECT_FLOAT_EQ (VoxAC30::curve (-1.0f), -0.8745f / 1.2931f);

    // Presence 0 keeps the low-pass corner near 19.5 kHz, Presence 1 lowers it to about 709 Hz
    // (analog corners; at 192 kHz the bilinear warping is small there).
    const double fs = 192000.0;
    for (auto [knob, corner] : { std::pair { 0.0f, 19500.0 }, std::pair { 1.0f, 709.0 } })
    {
        prepareAt (m, 192000.0f, { knob, 0.5f, 0.5f, 0.5f, 0.5f });
        EXPECT_FLOAT_EQ (static_cast<float> (gainAt (m.presence, 0.0, fs)), 1.0f);
        EXPECT_NEAR (gainAt (m.presence, corner, fs), std::sqrt (0.5), 0.02) << knob;
    }
}

TEST (RolandJC120, DefaultsTargetsAndPlainOutputGain)
{
    RolandJC120 m;
    EXPECT_EQ (m.getDefaultParameter (0), 0.0f);
    EXPECT_EQ (m.getDefaultParameter (1), 0.5f);
    prepareAt (m, 44100.0f, { 0.0f, 0.5f, 0.5f, 0.5f, 1.0f });
    EXPECT_EQ (m.master.target, 0.25390625f);
    EXPECT_EQ (m.bass.target, 0.25390625f);
    EXPECT_EQ (m.treble.target, 0.0f);
    EXPECT_EQ (landingSample ({ 0.0f, 0.5f, 0.5f, 0.5f, 0.5f }, &RolandJC120::master), 2540);

    testsig::runStereo (m, std::vector<float> (3000, 0.0f), 512);
    // With Presence off the result is 15.6 times the smoothed Master Volume times the stack.
    const float x = 0.3f;
    float out = 0.0f;
    m.processStereo (&x, &x, &out, &out, 1);
    const double t = m.toneStack.y[1];
    EXPECT_EQ (out, static_cast<float> (static_cast<double> (static_cast<float> ((0.25390625 * t) * 6.0)) * 2.6));
    EXPECT_LT (gainAt (m.toneStack, 0.0, 44100.0), 1e-9);
}

// A smoothed Master Volume lands with the shelf designed for the step before; a Presence touch
// then designs it at exactly 0 or 1, where its pole sits on z = -1: those ends are a plain gain.
TEST (RolandJC120, ShelfIsSilentAtMasterZeroAndPlainAtMasterOne)
{
    const float rate = 48000.0f;
    auto nyquistTone = [] (int n) {
        std::vector<float> v (static_cast<std::size_t> (n));
        for (int i = 0; i < n; ++i) v[static_cast<std::size_t> (i)] = (i & 1) ? 0.8f : -0.8f;
        return v;
    };

    // Master brought from 1 down to 0 while a tone at half the sample rate plays, then Presence
    // set again: from there on the output is silent whatever the input.
    RolandJC120 down;
    prepareAt (down, rate, { 1.0f, 1.0f, 0.5f, 0.5f, 0.5f });
    testsig::runStereo (down, nyquistTone (12000), 128);
    down.setParameter (1, 0.0f);
    testsig::runStereo (down, nyquistTone (12000), 128);
    EXPECT_EQ (down.master.value, 0.0f);
    down.setParameter (0, 1.0f);
    auto out = testsig::runStereo (down, nyquistTone (4000), 128);
    EXPECT_EQ (testsig::peak (out), 0.0f);
    out = testsig::runStereo (down, std::vector<float> (4000, 0.0f), 128);
    EXPECT_EQ (testsig::peak (out), 0.0f);

    // At Master 1 the shelf passes its input: the result is 9.6 / 6 times the plain path's, and
    // it falls silent with the input.
    RolandJC120 shelf, plain;
    prepareAt (shelf, rate, { 1.0f, 1.0f, 0.5f, 0.5f, 0.5f });
    prepareAt (plain, rate, { 0.0f, 1.0f, 0.5f, 0.5f, 0.5f });
    const auto in = testsig::noise (16000, 0.5f, 9);
    testsig::runStereo (shelf, in, 128);
    testsig::runStereo (plain, in, 128);
    shelf.setParameter (0, 1.0f);
    const auto more = nyquistTone (2000);
    const auto a = testsig::runStereo (shelf, more, 128);
    const auto b = testsig::runStereo (plain, more, 128);
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR (a[i], 1.6f * b[i], 1e-5f * std::fabs (a[i])) << i;
    const auto tail = testsig::runStereo (shelf, std::vector<float> (48000, 0.0f), 128);
    EXPECT_LT (testsig::peak (tail, 43000), 1e-6f);
}

TEST (SuperbDual, TargetsCurveAndQuietThreshold)
{
    SuperbDual m;
    prepareAt (m, 44100.0f, std::vector<float> (4, 0.5f));
    EXPECT_EQ (m.tone1.target, 0.74609375f);
    EXPECT_EQ (m.tone2.target, 0.5f);
    EXPECT_EQ (m.volume1.target, 0.25390625f);

    EXPECT_NEAR (SuperbDual::curve (1.0f), 0.4533f, 1e-4f);
    EXPECT_NEAR (SuperbDual::curve (10.0f), 0.7258f, 1e-4f);
    EXPECT_NEAR (SuperbDual::curve (std::sqrt (92490.0f)), 0.7742f, 1e-4f);
    EXPECT_EQ (SuperbDual::curve (-1.0f), -SuperbDual::curve (1.0f));

    const double fs = 44100.0;
    EXPECT_NEAR (gainAt (m.path1.shelf, 0.0, fs), 1.0, 1e-4);
    EXPECT_NEAR (gainAt (m.path1.shelf, 22050.0, fs), 6.0, 1e-3);
    EXPECT_LT (gainAt (m.path1.highPass, 0.0, fs), 1e-9);
    EXPECT_LT (gainAt (m.path2.toneStack, 0.0, fs), 1e-9);

    // One path at volume 0: the output is the other path alone, times 0.7 once its volume is
    // above the quiet threshold, unattenuated below it.
    auto run = [] (float v1) {
        SuperbDual d;
        prepareAt (d, 44100.0f, { 0.5f, v1, 0.0f, 0.5f });
        return testsig::runStereo (d, testsig::sine (30000, 44100.0, 220.0, 0.5f), 256);
    };
    SuperbDual quiet;
    prepareAt (quiet, 44100.0f, { 0.5f, 0.11f, 0.0f, 0.5f });
    EXPECT_LE (static_cast<double> (quiet.volume1.target), SuperbDual::kQuietVolume);
    prepareAt (quiet, 44100.0f, { 0.5f, 0.12f, 0.0f, 0.5f });
    EXPECT_GT (static_cast<double> (quiet.volume1.target), SuperbDual::kQuietVolume);
    const auto below = run (0.11f), above = run (0.12f);
    const double ratio = testsig::rms (above, 20000) / testsig::rms (below, 20000);
    EXPECT_NEAR (ratio, 0.7 * 0.06 / 0.055, 0.01);
}
