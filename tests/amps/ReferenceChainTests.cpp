// The power curves square by a product instead of the power function: the amplifiers that use
// them are held against the plain form of their chain (the power function, the model's own
// parts run sample by sample) on a guitar signal, within -100 dB of the output. On this
// platform's C library the two agree bit for bit.
#include "amps/MarshallSLP.h"
#include "amps/OrangeAD30.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The cubic-ratio curve with its powers taken by the power function.
struct PlainCubicRatioCurve
{
    amp::custom::CubicRatioCurve c;

    float operator() (float g) const noexcept
    {
        const float h = std::fabs (g);
        const float h2 = c.powers ? std::pow (h, 2.0f) : h * h;
        const float h3 = c.powers ? std::pow (h, 3.0f) : h2 * h;
        const float s = g < 0.0f ? -1.0f : 1.0f;
        return (s * ((c.n3 * h3 + c.n2 * h2) + c.n1 * h)) / (((h3 + c.d2 * h2) + c.d1 * h) + c.d0);
    }
};

// The module through processStereo in 128-sample blocks against a twin run sample by sample
// with the plain curve; returns the difference in dB relative to the module's output RMS.
template <class Model>
double differenceToPlainChainDb (const std::vector<float>& knobs)
{
    constexpr float rate = 48000.0f;
    Model module, plain;
    module.prepare (rate, knobs.data(), 3, 0, 0);
    plain.prepare (rate, knobs.data(), 3, 0, 0);
    for (int i = 0; i < static_cast<int> (knobs.size()); ++i)
        module.setParameter (i, knobs[static_cast<std::size_t> (i)]);

    const auto in = testsig::guitar (4 * 48000, 2);
    std::vector<float> l (in), r (in), reference (in.size());
    for (std::size_t pos = 0; pos < in.size(); pos += 128)
        module.processStereo (l.data() + pos, r.data() + pos, l.data() + pos, r.data() + pos,
                              static_cast<int> (std::min<std::size_t> (128, in.size() - pos)));
    const PlainCubicRatioCurve curve { Model::kCurve };
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        if (plain.smoothStep())
            plain.updateToneStack();
        reference[i] = plain.postShape (plain.shaper.process (plain.preShape (in[i]), curve));
    }
    double diff = 0.0, out = 0.0;
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        const double d = static_cast<double> (l[i]) - reference[i];
        diff += d * d;
        out += static_cast<double> (l[i]) * l[i];
    }
    EXPECT_GT (out, 0.0);
    return diff == 0.0 ? -400.0 : 10.0 * std::log10 (diff / out);
}
}

TEST (ReferenceChain, PowerCurveAmplifiersStayWithinTheBoundOfThePlainChain)
{
    for (const auto& knobs : { std::vector<float> { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f },
                               std::vector<float> { 0.9f, 0.8f, 1.0f, 0.2f, 0.7f, 0.9f } })
    {
        const double slp = differenceToPlainChainDb<MarshallSLP> (knobs);
        const double orange = differenceToPlainChainDb<OrangeAD30> (std::vector<float> (knobs.begin(), knobs.begin() + 5));
        EXPECT_LT (slp, -100.0);
        EXPECT_LT (orange, -100.0);
        RecordProperty ("MarshallSLP_dB", std::to_string (slp));
        RecordProperty ("OrangeAD30_dB", std::to_string (orange));
        std::printf ("difference to the plain chain: MarshallSLP %.1f dB, OrangeAD30 %.1f dB\n", slp, orange);
    }
}
