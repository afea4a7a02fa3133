// Numerical hygiene of every chain module: a burst of NaN or infinity at the input must not
// poison a module for good, and the decaying tail after loud input must not cost more than the
// loud part (denormal stalls).
#include "ChainModules.h"

#include "dsp/ModuleBase.h"

#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <vector>

namespace
{
constexpr float kRate = 48000.0f;
constexpr int kBlock = 128;

bool blockFinite (const std::vector<float>& l, const std::vector<float>& r)
{
    return testsig::allFinite (l) && testsig::allFinite (r);
}

struct Player
{
    IAudioProcessor& m;
    std::vector<float> l = std::vector<float> (kBlock), r = std::vector<float> (kBlock);
    std::vector<float> noise = testsig::noise (kBlock * 512, 1.0f, 3);
    int pos = 0;

    void feedNoise (float amp)
    {
        for (int i = 0; i < kBlock; ++i)
        {
            l[static_cast<size_t> (i)] = amp * noise[static_cast<size_t> (pos)];
            r[static_cast<size_t> (i)] = -l[static_cast<size_t> (i)];
            pos = (pos + 1) % static_cast<int> (noise.size());
        }
    }
    void feedSilence() { std::fill (l.begin(), l.end(), 0.0f), std::fill (r.begin(), r.end(), 0.0f); }
    void play() { m.processStereo (l.data(), r.data(), l.data(), r.data(), kBlock); }
    double sumSquares() const
    {
        double s = 0;
        for (int i = 0; i < kBlock; ++i)
            s += double (l[size_t (i)]) * l[size_t (i)] + double (r[size_t (i)]) * r[size_t (i)];
        return s;
    }
};

double median (std::vector<double> v)
{
    std::nth_element (v.begin(), v.begin() + static_cast<long> (v.size() / 2), v.end());
    return v[v.size() / 2];
}

struct Costs
{
    double loud = 0;          // median seconds per block over the loud passage
    double worstSilent = 0;   // highest median over windows of the silence that follows
    long denormalOutputs = 0; // subnormal samples the module wrote during the silence
};

// One second of full-scale noise, then eight seconds of digital silence, timed block by block.
Costs loudThenSilence (IAudioProcessor& m, bool flushDenormals)
{
    // Set or clear flush-to-zero for this thread, whatever the caller's state.
    juce::FloatVectorOperations::disableDenormalisedNumberSupport (flushDenormals);
    prepareAtHalf (m, kRate);
    Player p { m };
    using clock = std::chrono::steady_clock;
    auto timed = [&] {
        const auto t0 = clock::now();
        p.play();
        return std::chrono::duration<double> (clock::now() - t0).count();
    };
    std::vector<double> loud;
    for (int b = 0; b < 375; ++b)
    {
        p.feedNoise (1.0f);
        const double t = timed();
        if (b >= 75)
            loud.push_back (t);
    }
    Costs c { median (loud), 0.0 };
    std::vector<double> window;
    for (int b = 0; b < 3000; ++b)
    {
        p.feedSilence();
        window.push_back (timed());
        for (int i = 0; i < kBlock; ++i)
            c.denormalOutputs += (std::fpclassify (p.l[size_t (i)]) == FP_SUBNORMAL)
                               + (std::fpclassify (p.r[size_t (i)]) == FP_SUBNORMAL);
        if (window.size() == 250)
        {
            c.worstSilent = std::max (c.worstSilent, median (window));
            window.clear();
        }
    }
    juce::FloatVectorOperations::disableDenormalisedNumberSupport (false);
    return c;
}

bool stallsAfterLoudInput (const Costs& c)
{
    // Generous: the machine is shared, and a real denormal stall costs ten times or more.
    return c.worstSilent > std::max (3.0 * c.loud, c.loud + 2.0e-6);
}
}

namespace
{
// Slow one-pole smoothers whose tails, without flush-to-zero, get stuck among the denormals:
// the measurement has to see that.
class DenormalTail final : public ModuleBase
{
public:
    void prepare (float rate, const float*, std::uint8_t mode, int word, std::uint8_t flags) override
    {
        storePrepareArguments (rate, mode, word, flags);
        std::fill (std::begin (state), std::end (state), 0.0f);
    }
    void processStereo (const float* inL, const float* inR, float* outL, float* outR, int n) override
    {
        for (int i = 0; i < n; ++i)
        {
            float sum = 0.0f;
            for (auto& y : state)
                sum += (y = 0.999f * y + 0.001f * (inL[i] - inR[i]));
            outL[i] = outR[i] = sum;
        }
    }
    void setParameter (int, float) override {}
    float getParameter (int) const override { return 0.0f; }
    int getNumParameters() const override { return 0; }
    void getParameterName (int, char*) const override {}
    void getParameterShortName (int, char*) const override {}

private:
    float state[16] {};
};
}

TEST (NumericalHygiene, TheCostMeasurementSeesADenormalTail)
{
    DenormalTail m;
    const auto flushed = loudThenSilence (m, true);
    EXPECT_FALSE (stallsAfterLoudInput (flushed));
    EXPECT_EQ (flushed.denormalOutputs, 0);
    const auto raw = loudThenSilence (m, false);
    EXPECT_GT (raw.denormalOutputs, 0);
    if (! stallsAfterLoudInput (raw))
        GTEST_SKIP() << "this processor computes with denormals at full speed: stalls cannot show here,"
                        " only the denormal output count can";
}

TEST (NumericalHygiene, NonFiniteInputBurstDoesNotPoisonAModule)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    juce::ScopedNoDenormals noDenormals;   // as the processor runs the chain
    for (auto& [name, module] : chainModules())
    {
        prepareAtHalf (*module, kRate);
        Player p { *module };
        double before = 0;
        for (int b = 0; b < 200; ++b)
        {
            p.feedNoise (0.3f);
            p.play();
            if (b >= 100)
                before += p.sumSquares();
        }
        // NaN here and there, infinities of both signs, then a block of nothing but NaN.
        for (int burst = 0; burst < 3; ++burst)
        {
            p.feedNoise (0.3f);
            for (int i = 0; i < kBlock; ++i)
            {
                auto& x = p.l[size_t (i)];
                if (burst == 0 && i % 17 == 0) x = nan;
                if (burst == 1 && i % 5 == 0) x = (i % 10 == 0) ? inf : -inf;
                if (burst == 2) x = nan;
            }
            p.r = p.l;
            p.play();
        }
        // Up to four seconds of ordinary input: the last half second must be finite and audible.
        constexpr int kAfter = 1500, kTail = 190;
        int lastBad = -1;
        double after = 0;
        for (int b = 0; b < kAfter; ++b)
        {
            p.feedNoise (0.3f);
            p.play();
            if (! blockFinite (p.l, p.r))
                lastBad = b;
            if (b >= kAfter - 100)
                after += p.sumSquares();
        }
        EXPECT_LT (lastBad, kAfter - kTail) << name << ": output still not finite "
                                            << (lastBad + 1) * kBlock / kRate << " s after the burst";
        if (before > 1.0e-6)
            EXPECT_GT (after, 0.01 * before) << name << ": silent after the burst (was audible before)";
    }
}

TEST (NumericalHygiene, SilenceAfterLoudInputCostsNoMoreThanTheLoudPart)
{
    std::vector<std::string> stallWithoutFlush;
    for (auto& [name, module] : chainModules())
    {
        // As the processor runs the chain: must hold. Measured twice before calling it a stall,
        // because the machine may be busy with something else for a while.
        auto flushed = loudThenSilence (*module, true);
        if (stallsAfterLoudInput (flushed))
            flushed = loudThenSilence (*module, true);
        EXPECT_FALSE (stallsAfterLoudInput (flushed))
            << name << ": silence " << flushed.worstSilent * 1e6 << " us per block, loud " << flushed.loud * 1e6 << " us";

        // Without flush-to-zero (a host thread that does not set it): reported, not required.
        auto raw = loudThenSilence (*module, false);
        if (stallsAfterLoudInput (raw))
            raw = loudThenSilence (*module, false);
        if (stallsAfterLoudInput (raw) || raw.denormalOutputs > 0)
            stallWithoutFlush.push_back (name + " (" + std::to_string (raw.worstSilent / raw.loud) + "x, "
                                         + std::to_string (raw.denormalOutputs) + " denormal samples out)");
    }
    std::string list;
    for (auto& s : stallWithoutFlush)
        list += (list.empty() ? "" : ", ") + s;
    std::cout << "[ denormals ] without flush-to-zero, slow or denormal in silence: "
              << (list.empty() ? "none" : list) << std::endl;
    RecordProperty ("stallWithoutFlushToZero", list.empty() ? "none" : list);
}
