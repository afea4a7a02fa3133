// The tape delay: where the echo lands, the mix, the independence of the sides, decaying
// feedback, rings long enough at any rate, host blocks longer than the glides.
#include "dsp/TapeDelay.h"
#include "core/ModuleFactories.h"
#include "StereoRun.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Built and prepared the way the chain does it: knobs, then bypass on and off (a fade-in).
std::unique_ptr<TapeDelay> makeDelay (float rate, float time, float feedback, float mix, std::uint8_t mode = 3)
{
    std::unique_ptr<TapeDelay> d (createTapeDelay());
    const float knobs[3] = { time, feedback, mix };
    d->prepare (rate, knobs, mode, 0, 0);
    for (int i = 0; i < 3; ++i) d->setParameter (i, knobs[i]);
    d->setStateWord (0x10000000);
    d->setStateWord (0);
    return d;
}

using stereorun::run;
using stereorun::zeros;

std::vector<float> impulse (int n, int at = 0)
{
    auto v = zeros (n);
    v[static_cast<std::size_t> (at)] = 1.0f;
    return v;
}

int peakIndex (const std::vector<float>& v, int from, int to)
{
    int best = from;
    for (int i = from; i < to; ++i)
        if (std::fabs (v[static_cast<std::size_t> (i)]) > std::fabs (v[static_cast<std::size_t> (best)]))
            best = i;
    return best;
}

// Each block re-aims the glides from where they stand: 1.5 s of silence settles them.
void settle (TapeDelay& d, float rate)
{
    const int n = static_cast<int> (rate * 1.5f);
    run (d, zeros (n), zeros (n), 512);
}

// The settled delay's echo of an impulse: where it lands after the impulse.
int echoPosition (float rate, float time, int block)
{
    auto d = makeDelay (rate, time, 0.0f, 1.0f);
    settle (*d, rate);
    const int n = static_cast<int> (rate * 1.2f);
    auto out = run (*d, impulse (n), zeros (n), block);
    return peakIndex (out.l, 1, n);
}
}

TEST (TapeDelay, EchoLandsAtTheDelayTimeWithinTheModulation)
{
    // The oscillators swing the delay by about 42 samples around the time; the line returns
    // the input of (delay - 1) samples earlier. A glide stops within half a float step of its
    // target, about 100 samples short of 1 s at 192 kHz.
    struct Case { float rate, time; int expected, tolerance; };
    const Case cases[] = {
        { 44100.0f, 0.0f, 2204, 43 }, { 44100.0f, 1.0f, 44099, 50 }, { 48000.0f, 0.5f, 25199, 43 },
        { 96000.0f, 0.0f, 4799, 43 }, { 192000.0f, 1.0f, 191999, 150 },
    };
    for (const auto& c : cases)
    {
        const int pos = echoPosition (c.rate, c.time, 4096);
        EXPECT_NEAR (pos, c.expected, c.tolerance) << c.rate << " Hz, time " << c.time;
    }
}

TEST (TapeDelay, RingHoldsTheLongestDelayAtEveryRate)
{
    for (float rate : { 8000.0f, 44100.0f, 132300.0f, 176400.0f, 192000.0f })
    {
        auto d = makeDelay (rate, 1.0f, 0.0f, 1.0f);
        EXPECT_GE (d->getRingLength(), static_cast<int> (rate) + 100) << rate;
        d->setSampleRate (rate * 2.0f);
        run (*d, zeros (8), zeros (8), 8);
        EXPECT_GE (d->getRingLength(), static_cast<int> (rate * 2.0f) + 100) << rate;
    }
}

TEST (TapeDelay, MixCrossFadesDryAndWet)
{
    auto d = makeDelay (44100.0f, 0.0f, 0.0f, 0.5f);
    settle (*d, 44100.0f);
    auto out = run (*d, impulse (4000), zeros (4000), 4000);
    EXPECT_NEAR (out.l[0], 0.75f, 1e-4f); // (1 - 0.5^2) dry
    const int at = peakIndex (out.l, 1, 4000);
    const float wet = out.l[static_cast<std::size_t> (at - 1)] + out.l[static_cast<std::size_t> (at)]
                    + out.l[static_cast<std::size_t> (at + 1)];
    EXPECT_NEAR (wet, 0.25f, 3e-3f);

    auto dry = makeDelay (44100.0f, 0.3f, 0.5f, 0.0f);
    auto in = testsig::noise (90000, 0.5f, 3);
    out = run (*dry, in, in, 256);
    for (int i = 80000; i < 90000; ++i)
        ASSERT_NEAR (out.l[static_cast<std::size_t> (i)], in[static_cast<std::size_t> (i)], 1e-6f) << i;
}

TEST (TapeDelay, LeftInputNeverReachesTheRightOutput)
{
    auto d = makeDelay (48000.0f, 0.1f, 1.0f, 0.8f);
    auto out = run (*d, testsig::noise (60000, 0.5f, 5), zeros (60000), 333);
    EXPECT_EQ (testsig::peak (out.r), 0.0f);
    EXPECT_GT (testsig::rms (out.l), 0.1);
}

TEST (TapeDelay, EchoesDecayAtMaximumFeedback)
{
    // The feedback gain stops at 0.9: each echo carries 0.9 of the previous one (linear
    // interpolation spreads an echo over neighbouring samples but keeps its sum).
    for (float feedback : { 1.0f, 5.0f, INFINITY })
    {
        auto d = makeDelay (44100.0f, 0.0f, feedback, 1.0f);
        settle (*d, 44100.0f);
        auto out = run (*d, impulse (2205 * 12), zeros (2205 * 12), 128);
        int at = 0;
        double previous = 1.0;
        for (int k = 1; k <= 10; ++k)
        {
            at = peakIndex (out.l, at + 2204 - 50, at + 2204 + 50);
            double sum = 0.0;
            for (int i = at - 30; i <= at + 30; ++i)
                sum += out.l[static_cast<std::size_t> (i)];
            EXPECT_NEAR (sum / previous, k == 1 ? 1.0 : 0.9, 0.01) << "echo " << k << ", feedback " << feedback;
            previous = sum;
        }
    }
}

TEST (TapeDelay, HostBlockLongerThanTheGlideLandsOnTheTarget)
{
    // One block of 0.4 s moving Time from 0.5 to 1: the delay lands on 1 s, not beyond it.
    auto d = makeDelay (44100.0f, 0.5f, 0.0f, 1.0f);
    settle (*d, 44100.0f);
    d->setParameter (0, 1.0f);
    run (*d, zeros (17640), zeros (17640), 17640);
    auto out = run (*d, impulse (50000), zeros (50000), 50000);
    EXPECT_TRUE (testsig::allFinite (out.l));
    EXPECT_NEAR (peakIndex (out.l, 1, 50000), 44099, 43);
}

TEST (TapeDelay, ChannelModesAndMono)
{
    const auto in = testsig::noise (3000, 0.5f, 8);
    auto mode1 = makeDelay (44100.0f, 0.0f, 0.5f, 0.5f, 1);
    auto out = run (*mode1, in, in, 128);
    EXPECT_EQ (out.l, in);
    EXPECT_NE (out.r, in);
    for (std::uint8_t mode : { 0, 4 })
    {
        auto d = makeDelay (44100.0f, 0.0f, 0.5f, 0.5f, mode);
        out = run (*d, in, in, 128);
        EXPECT_EQ (testsig::peak (out.l) + testsig::peak (out.r), 0.0f);
    }
    auto d = makeDelay (44100.0f, 0.0f, 0.5f, 0.5f);
    std::vector<float> mono (64, 3.0f);
    d->processMono (in.data(), mono.data(), 64);
    EXPECT_EQ (mono, std::vector<float> (64, 3.0f));
}

TEST (TapeDelay, BypassFadesOutThenPassesTheInput)
{
    auto d = makeDelay (44100.0f, 0.0f, 0.8f, 1.0f);
    const auto in = testsig::noise (6000, 0.5f, 2);
    run (*d, in, in, 256);
    d->setStateWord (0x10000000);
    auto out = run (*d, in, in, 1000);
    EXPECT_EQ (out.l[255], 0.0f);
    // The fade-out ends on the 257th sample, which already carries the input.
    for (int i = 256; i < 1000; ++i)
        ASSERT_EQ (out.l[static_cast<std::size_t> (i)], in[static_cast<std::size_t> (i)]);
}

TEST (TapeDelay, SetSampleRateClearsTheEchoesAndAdoptsTheRateAfterTheFade)
{
    auto d = makeDelay (44100.0f, 0.0f, 0.9f, 1.0f);
    run (*d, testsig::noise (8000, 0.5f, 1), testsig::noise (8000, 0.5f, 2), 256);
    d->setSampleRate (96000.0f);
    EXPECT_EQ (d->getSampleRate(), 44100.0f);
    auto out = run (*d, zeros (20000), zeros (20000), 256);
    EXPECT_EQ (d->getSampleRate(), 96000.0f);
    EXPECT_EQ (testsig::peak (out.l) + testsig::peak (out.r), 0.0f);
}

TEST (TapeDelay, RateChangesFromAnotherThreadWhileProcessing)
{
    // The rings are allocated on the setter's thread and handed over at a block start.
    auto d = makeDelay (48000.0f, 1.0f, 0.9f, 0.5f);
    std::atomic<bool> done { false };
    std::thread setter ([&] {
        for (int k = 0; k < 60 && ! done.load(); ++k)
            d->setSampleRate (k % 2 ? 192000.0f : 44100.0f);
        done.store (true);
    });
    const auto in = testsig::noise (4096, 0.5f, 12);
    bool finite = true;
    while (! done.load())
    {
        auto out = run (*d, in, in, 128);
        finite = finite && testsig::allFinite (out.l) && testsig::allFinite (out.r);
    }
    setter.join();
    auto out = run (*d, in, in, 128);
    EXPECT_TRUE (finite && testsig::allFinite (out.l));
    EXPECT_GE (d->getRingLength(), static_cast<int> (d->getSampleRate()) + 100);
}
