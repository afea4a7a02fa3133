// The plate reverb: its line lengths, routing, an impulse reaching both sides, bypass with the
// reset it implies, and staying bounded whatever the host block or rate.
#include "dsp/ReziriZuzezed.h"
#include "StereoRun.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Prepared the way the chain does it: prepare, setSampleRate, the mix, bypass on, off.
std::unique_ptr<ReziriZuzezed> makeReverb (float rate, float mix, std::uint8_t mode = 3)
{
    auto r = std::make_unique<ReziriZuzezed>();
    r->prepare (rate, &mix, mode, 0, 0);
    r->setSampleRate (rate);
    r->setParameter (0, mix);
    r->setStateWord (0x10000000);
    r->setStateWord (0);
    return r;
}

using stereorun::run;
using stereorun::zeros;
}

TEST (PlateReverb, LineLengthsAt44100)
{
    auto r = makeReverb (44100.0f, 0.5f);
    run (*r, zeros (1), zeros (1), 1);
    const auto l = r->getLayout();
    EXPECT_EQ (l.predelay, 2646);
    EXPECT_EQ (std::vector<int> (l.inputAllpass, l.inputAllpass + 4), (std::vector<int> { 211, 158, 560, 410 }));
    EXPECT_EQ (std::vector<int> (l.tankAllpass, l.tankAllpass + 4), (std::vector<int> { 617, 1852, 926, 2747 }));
    EXPECT_EQ (std::vector<int> (l.tankDelay, l.tankDelay + 4), (std::vector<int> { 4630, 3704, 4321, 3395 }));
    EXPECT_EQ (l.early[0], 3924);
    EXPECT_EQ (l.early[1], 3042);
    EXPECT_EQ (std::vector<int> (l.leftTaps, l.leftTaps + 7), (std::vector<int> { 1265, 4047, 1791, 1327, 2562, 1667, 2593 }));
    EXPECT_EQ (std::vector<int> (l.rightTaps, l.rightTaps + 7), (std::vector<int> { 895, 4291, 587, 957, 4321, 2408, 3269 }));
}

TEST (PlateReverb, ChannelModesRouteTheDryInput)
{
    const auto inL = testsig::noise (2000, 0.5f, 1), inR = testsig::noise (2000, 0.5f, 2);
    auto r1 = makeReverb (48000.0f, 0.5f, 1);
    auto out = run (*r1, inL, inR, 128);
    EXPECT_EQ (out.l, inR);
    EXPECT_NE (out.r, inR);
    auto r2 = makeReverb (48000.0f, 0.5f, 2);
    out = run (*r2, inL, inR, 128);
    EXPECT_EQ (out.r, inL);
    for (std::uint8_t mode : { 0, 4 })
    {
        auto r = makeReverb (48000.0f, 0.5f, mode);
        out = run (*r, inL, inR, 128);
        EXPECT_EQ (testsig::peak (out.l) + testsig::peak (out.r), 0.0f);
    }
    std::vector<float> mono (32, 2.0f);
    r1->processMono (inL.data(), mono.data(), 32);
    EXPECT_EQ (mono, std::vector<float> (32, 2.0f));
}

TEST (PlateReverb, LeftImpulseReachesBothOutputs)
{
    auto r = makeReverb (44100.0f, 1.0f);
    run (*r, zeros (5000), zeros (5000), 500);
    auto in = zeros (44100);
    in[0] = 1.0f;
    auto out = run (*r, in, zeros (44100), 441);
    EXPECT_GT (testsig::rms (out.r, 1), 1e-4);
    EXPECT_GT (testsig::rms (out.l, 1), 1e-4);
    EXPECT_TRUE (testsig::allFinite (out.l) && testsig::allFinite (out.r));
}

TEST (PlateReverb, MixZeroLeavesTheDrySignal)
{
    auto r = makeReverb (44100.0f, 0.0f);
    const auto in = testsig::noise (100000, 0.5f, 4);
    auto out = run (*r, in, in, 256);
    for (int i = 90000; i < 100000; ++i)
        ASSERT_NEAR (out.l[static_cast<std::size_t> (i)], in[static_cast<std::size_t> (i)], 1e-4f) << i;
}

TEST (PlateReverb, BypassFadesEverythingOutThenPassesTheInput)
{
    auto r = makeReverb (44100.0f, 1.0f);
    auto in = testsig::noise (21000, 0.5f, 3);
    run (*r, in, in, 256);
    r->setStateWord (0x10000000);
    in = testsig::noise (1000, 0.5f, 7);
    auto out = run (*r, in, in, 100);
    EXPECT_EQ (out.l[255], 0.0f);
    // The fade-out ends on the 257th sample, which already carries the input.
    for (int i = 256; i < 1000; ++i)
        ASSERT_EQ (out.l[static_cast<std::size_t> (i)], in[static_cast<std::size_t> (i)]) << i;
}

TEST (PlateReverb, CompletedFadeOutResetsTheTank)
{
    auto r = makeReverb (44100.0f, 1.0f);
    auto tail = testsig::noise (20000, 0.5f, 3);
    run (*r, tail, tail, 256);
    r->setStateWord (0x10000000);
    auto out = run (*r, zeros (1000), zeros (1000), 100);
    EXPECT_GT (testsig::peak (out.l, 0, 64), 0.01f); // the tail, fading
    EXPECT_EQ (testsig::peak (out.l, 256) + testsig::peak (out.r, 256), 0.0f);

    // Switched back on: the tail that was ringing is gone.
    r->setStateWord (0);
    out = run (*r, zeros (20000), zeros (20000), 256);
    EXPECT_EQ (testsig::peak (out.l) + testsig::peak (out.r), 0.0f);
}

TEST (PlateReverb, SetSampleRateRestartsTheTailAndAdoptsTheRate)
{
    auto r = makeReverb (44100.0f, 1.0f);
    run (*r, testsig::noise (20000, 0.5f, 3), testsig::noise (20000, 0.5f, 6), 256);
    r->setSampleRate (96000.0f);
    auto out = run (*r, zeros (30000), zeros (30000), 256);
    EXPECT_EQ (r->getSampleRate(), 96000.0f);
    EXPECT_EQ (testsig::peak (out.l) + testsig::peak (out.r), 0.0f);
    run (*r, zeros (1), zeros (1), 1);
    EXPECT_EQ (r->getLayout().predelay, static_cast<int> (96000.0 * 0.3 * 0.2f));
}

TEST (PlateReverb, HostBlocksLongerThanTheGlideStayBounded)
{
    // Blocks of one to two seconds: the glides must not carry the decay past its target.
    for (float rate : { 8000.0f, 11025.0f, 44100.0f })
    {
        auto r = makeReverb (rate, 1.0f);
        const int block = static_cast<int> (rate) * 2;
        auto out = run (*r, testsig::noise (block * 3, 0.5f, 9), testsig::noise (block * 3, 0.5f, 10), block);
        EXPECT_TRUE (testsig::allFinite (out.l) && testsig::allFinite (out.r)) << rate;
        EXPECT_LT (testsig::peak (out.l), 4.0f) << rate;
        EXPECT_LT (testsig::peak (out.r), 4.0f) << rate;
    }
}

// The reverb's output bits on a fixed signal, as its plain sample-by-sample form gave them before
// the network ran a stretch at a time: at three rates, with the mix turned (its glide under way)
// and a bypass round trip, different signals on the two sides.
TEST (PlateReverb, OutputBitsMatchThePlainForm)
{
    struct Case
    {
        float rate;
        int block;
        std::uint64_t hash;
    };
    const Case cases[] = { { 48000.0f, 128, 4424792559913998265ull }, { 44100.0f, 1000, 2846130682567494670ull },
                           { 8000.0f, 37, 13603859236805240774ull } };
    for (const auto& c : cases)
    {
        auto r = makeReverb (c.rate, 0.4f);
        const int n = 60000;
        const auto left = testsig::guitar (n, 21), right = testsig::guitar (n, 22);
        std::uint64_t hash = 14695981039346656037ull;
        auto fold = [&hash] (const std::vector<float>& v)
        {
            for (float x : v)
            {
                std::uint32_t bits;
                std::memcpy (&bits, &x, sizeof bits);
                hash = (hash ^ bits) * 1099511628211ull;
            }
        };
        for (int pos = 0; pos < n; pos += 10000)
        {
            if (pos == 20000)
                r->setParameter (0, 0.8f);
            if (pos == 40000)
                r->setStateWord (0x10000000);
            if (pos == 41000)
                r->setStateWord (0);
            const std::vector<float> l (left.begin() + pos, left.begin() + pos + 10000);
            const std::vector<float> rr (right.begin() + pos, right.begin() + pos + 10000);
            const auto out = run (*r, l, rr, c.block);
            fold (out.l);
            fold (out.r);
        }
        EXPECT_EQ (hash, c.hash) << c.rate;
    }
}
