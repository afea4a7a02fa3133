// The noise gate: threshold taper and glide, the expander's gain at rest, the output limit.
#include "dsp/DER_Oruvuvedo.h"
#include "dsp/TaperTable.h"
#include "core/ModuleFactories.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
std::unique_ptr<DER_Oruvuvedo> makeGate (float threshold)
{
    auto g = std::unique_ptr<DER_Oruvuvedo> (static_cast<DER_Oruvuvedo*> (createProcessorById (-2)));
    g->prepare (44100.0f, nullptr, 1, 0, 0);
    g->setParameter (0, threshold);
    return g;
}

// Feeds a constant so small that the detector reads silence; the output over the input is
// the gate's gain at rest.
float gainAtRest (DER_Oruvuvedo& g, int samples)
{
    const float probe = 1.0e-9f;
    std::vector<float> buf (static_cast<std::size_t> (samples), probe);
    for (int pos = 0; pos < samples; pos += 512)
        g.processStereo (buf.data() + pos, buf.data() + pos, buf.data() + pos, buf.data() + pos, 512);
    return buf.back() / probe;
}
}

TEST (NoiseGate, ThresholdTaperEntries)
{
    const auto& t = taper::halfSeventh;
    EXPECT_EQ (t[0], 0.0f);
    EXPECT_EQ (t[2], 0.0f);
    EXPECT_FLOAT_EQ (t[3], 0.001992f);
    EXPECT_FLOAT_EQ (t[102], 0.2f);
    EXPECT_FLOAT_EQ (t[202], 0.500374f);
    EXPECT_EQ (t[253], 1.0f);
    EXPECT_EQ (t[255], 1.0f);
    EXPECT_FLOAT_EQ (DER_Oruvuvedo::thresholdFor (0.0f), 0.6f);
    EXPECT_FLOAT_EQ (DER_Oruvuvedo::thresholdFor (1.0f), 1.6f);
    // Values a stored state may carry read inside the table.
    for (float v : { -1.0f, 5.0f, std::nanf (""), INFINITY, -INFINITY })
    {
        const float t2 = DER_Oruvuvedo::thresholdFor (v);
        EXPECT_TRUE (t2 >= 0.6f && t2 <= 1.6f) << v;
    }
}

TEST (NoiseGate, GainAtRestFollowsTheThreshold)
{
    struct Case { float threshold; double gain; double tolerance; };
    const Case cases[] = {
        { 0.0f, 1.0, 1e-6 },
        { 0.03f, 0.908, 0.01 },
        { 0.5f, 9.5e-5, 0.05 },
        { 1.0f, 5.3e-17, 0.05 },
    };
    for (const auto& c : cases)
    {
        auto g = makeGate (c.threshold);
        const double gain = gainAtRest (*g, 20480);
        EXPECT_NEAR (gain / c.gain, 1.0, c.tolerance) << "threshold " << c.threshold;
        EXPECT_NEAR (g->getEnvelope(), 3.8f, 1e-4f);
    }
}

TEST (NoiseGate, ThresholdGlidesAtTheSmoothingStep)
{
    auto g = makeGate (0.0f);
    std::vector<float> buf (1, 0.0f);
    int n = 0;
    while (g->getThreshold() != 0.6f && n < 20000)
    {
        g->processStereo (buf.data(), buf.data(), buf.data(), buf.data(), 1);
        ++n;
    }
    EXPECT_EQ (n, 6001); // from 0 at 0.0001 per sample
    g->setParameter (0, 1.0f);
    n = 0;
    while (g->getThreshold() != 1.6f && n < 20000)
    {
        g->processStereo (buf.data(), buf.data(), buf.data(), buf.data(), 1);
        ++n;
    }
    EXPECT_EQ (n, 9999);
}

TEST (NoiseGate, OutputIsLimitedToPointNineFive)
{
    auto g = makeGate (0.0f);
    std::vector<float> in (4096);
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = (i / 64) % 2 ? 1.0f : -1.0f;
    std::vector<float> l (in.size()), r (in.size());
    g->processStereo (in.data(), in.data(), l.data(), r.data(), static_cast<int> (in.size()));
    // Mode 1: the right side is gated, the left is its faded copy.
    EXPECT_EQ (testsig::peak (r), 0.95f);
    for (std::size_t i = 2048; i < in.size(); ++i)
        ASSERT_EQ (std::fabs (r[i]), 0.95f) << i;
    EXPECT_EQ (l, r);
}

TEST (NoiseGate, ParametersAndNames)
{
    auto g = makeGate (0.25f);
    EXPECT_EQ (g->getNumParameters(), 6);
    char name[kMaxParameterNameLength] {};
    g->getParameterName (0, name);
    EXPECT_STREQ (name, "Threshold");
    g->getParameterShortName (5, name);
    EXPECT_STREQ (name, "Null");
    g->setParameter (3, 7.0f);
    EXPECT_EQ (g->getParameter (3), 7.0f);
    EXPECT_EQ (g->getParameter (6), 0.0f);
}

// The envelope's segment factors from the tables are the C library's exp calls themselves, past
// the tables' end too.
TEST (NoiseGate, SegmentFactorsAreTheLibraryCalls)
{
    for (int N = 0; N < 10000; N += (N < 5000 ? 1 : 97))
    {
        const double fall = std::exp (-static_cast<double> (N) * 2.73100375e-6);
        const float rise = std::exp (-static_cast<float> (N) * 2.0246249e-5f);
        const double tableFall = DER_Oruvuvedo::fallFactor (N);
        const float tableRise = DER_Oruvuvedo::riseFactor (N);
        ASSERT_EQ (std::memcmp (&fall, &tableFall, sizeof fall), 0) << N;
        ASSERT_EQ (std::memcmp (&rise, &tableRise, sizeof rise), 0) << N;
    }
}
