// The fast paths must not change a single output sample: the shaper run a stretch at a time
// against its sample-by-sample form, steady blocks against the modules' per-sample chains, and
// a holder's single pass for two equal sides against two plain passes.
#include "amps/AmpegSVT.h"
#include "amps/Bassman.h"
#include "amps/BogerShiva.h"
#include "amps/CarvinLeadCH.h"
#include "amps/DR103.h"
#include "amps/DiezelVH4.h"
#include "amps/EnglPowerballCH1.h"
#include "amps/EnglPowerballCH2.h"
#include "amps/EnglPowerballCH3.h"
#include "amps/EnglSavage120.h"
#include "amps/FenderBlackface.h"
#include "amps/Friedman100HBE.h"
#include "amps/JCM900.h"
#include "amps/JTM45.h"
#include "amps/MarshallSLP.h"
#include "amps/Marshell800.h"
#include "amps/MatchlessCheiftainReverb.h"
#include "amps/MesaF100CH1.h"
#include "amps/MesaF100CH2.h"
#include "amps/OrangeAD30.h"
#include "amps/Rectifier.h"
#include "amps/Soldano.h"
#include "amps/SuperbDual.h"
#include "amps/Torrid51.h"
#include "amps/Tweed5E3.h"
#include "amps/VoxAC30.h"
#include "core/ModuleFactories.h"
#include "dsp/DER_Oruvuvedo.h"
#include "dsp/Enhancer.h"
#include "dsp/Green9.h"
#include "dsp/ModuleHolders.h"
#include "dsp/Waveshaper.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
constexpr float kRate = 48000.0f;

using testsig::guitar;

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), sizeof (float) * a.size()) == 0;
}
}

TEST (SteadyPath, ShaperStretchesMatchTheSampleBySampleShaper)
{
    auto curve = [] (float g) { return (g * 0.9403f) / (std::fabs (g) + 0.1677f); };
    const auto in = guitar (3000, 1);
    for (int block : { 1, 7, 64, 100, 1000 })
    {
        Waveshaper a, b;
        a.designFirFilter (15000.0f, kRate);
        b.designFirFilter (15000.0f, kRate);
        std::vector<float> ya (in.size()), yb (in.size());
        for (std::size_t i = 0; i < in.size(); ++i)
            ya[i] = a.process (in[i] * 20.0f, curve);
        for (std::size_t pos = 0; pos < in.size(); pos += static_cast<std::size_t> (block))
        {
            const int len = static_cast<int> (std::min<std::size_t> (static_cast<std::size_t> (block), in.size() - pos));
            std::vector<float> u (static_cast<std::size_t> (len));
            for (int i = 0; i < len; ++i)
                u[static_cast<std::size_t> (i)] = in[pos + static_cast<std::size_t> (i)] * 20.0f;
            b.processBlock (u.data(), yb.data() + pos, len, curve);
        }
        EXPECT_TRUE (sameBits (ya, yb)) << block;
        for (int n = 0; n < 40; ++n)
            EXPECT_EQ (a.delayLine (n), b.delayLine (n)) << block << " " << n;
        // Both continue alike after the stretches.
        EXPECT_EQ (a.process (0.1f, curve), b.process (0.1f, curve)) << block;
    }
}

namespace
{
// Runs one instance through processStereo in blocks (its steady blocks run a stretch at a time)
// and a twin through processSample, both settled first, and expects the same bits.
template <class Module, typename PerSample>
void expectSteadyBlocksMatchPerSample (const std::vector<float>& knobs, PerSample perSample)
{
    Module a, b;
    a.prepare (kRate, knobs.data(), 3, 0, 0);
    b.prepare (kRate, knobs.data(), 3, 0, 0);
    for (int i = 0; i < static_cast<int> (knobs.size()); ++i)
    {
        a.setParameter (i, knobs[static_cast<std::size_t> (i)]);
        b.setParameter (i, knobs[static_cast<std::size_t> (i)]);
    }
    // Both glide to their knobs the same way.
    auto settle = guitar (24000, 3);
    std::vector<float> l (settle), r (settle), l2 (settle), r2 (settle);
    a.processStereo (l.data(), r.data(), l.data(), r.data(), static_cast<int> (l.size()));
    b.processStereo (l2.data(), r2.data(), l2.data(), r2.data(), static_cast<int> (l2.size()));
    ASSERT_TRUE (sameBits (l, l2));

    const auto in = guitar (9600, 4);
    std::vector<float> ya (in), yr (in), yb (in.size());
    for (std::size_t pos = 0; pos < in.size(); pos += 100)
    {
        const int len = static_cast<int> (std::min<std::size_t> (100, in.size() - pos));
        a.processStereo (ya.data() + pos, yr.data() + pos, ya.data() + pos, yr.data() + pos, len);
    }
    for (std::size_t i = 0; i < in.size(); ++i)
        yb[i] = perSample (b, in[i]);
    std::size_t firstDiff = 0;
    while (firstDiff < ya.size() && std::memcmp (&ya[firstDiff], &yb[firstDiff], sizeof (float)) == 0)
        ++firstDiff;
    EXPECT_EQ (firstDiff, ya.size()) << typeid (Module).name();
}
}

namespace
{
constexpr float kSixKnobs[] { 0.5f, 0.6f, 0.7f, 0.4f, 0.3f, 0.8f };

// An amplifier's sample: a glide step (a redesign while a tone knob moves), then the chain.
const auto ampSample = [] (auto& m, float x)
{
    if (m.smoothStep())
        m.updateToneStack();
    return m.processSample (x);
};
}

TEST (SteadyPath, SteadyBlocksMatchThePerSampleChains)
{
    expectSteadyBlocksMatchPerSample<DER_Oruvuvedo> ({ 0.3f, 0, 0, 0, 0, 0 },
                                                     [] (DER_Oruvuvedo& m, float x) { return m.processSample (x); });
    const std::vector<float> six (std::begin (kSixKnobs), std::end (kSixKnobs));
    expectSteadyBlocksMatchPerSample<Marshell800> (six, ampSample);
    expectSteadyBlocksMatchPerSample<EnglSavage120> (six, ampSample);
    expectSteadyBlocksMatchPerSample<Rectifier> (six, ampSample);
    expectSteadyBlocksMatchPerSample<EnglPowerballCH3> (six, ampSample);
}

namespace
{
template <class... Models>
void expectSteadyPathsMatch()
{
    const std::vector<float> six (std::begin (kSixKnobs), std::end (kSixKnobs));
    (expectSteadyBlocksMatchPerSample<Models> (six, ampSample), ...);
}
}

// Every other amplifier with a steady path (stretch-wise stages, curves four points at a time);
// knobs past a model's count are ignored.
TEST (SteadyPath, EveryAmplifierSteadyPathMatchesItsPerSampleChain)
{
    expectSteadyPathsMatch<Bassman, BogerShiva, CarvinLeadCH, DR103, DiezelVH4, EnglPowerballCH1, EnglPowerballCH2,
                           FenderBlackface, Friedman100HBE, JCM900, JTM45, MarshallSLP, MatchlessCheiftainReverb,
                           MesaF100CH1, MesaF100CH2, OrangeAD30, Soldano, Torrid51, Tweed5E3, VoxAC30, SuperbDual>();
    // A linear chain whole stretches at a time, with each of its mid filters.
    for (float selector : { 0.1f, 0.5f, 0.9f })
        expectSteadyBlocksMatchPerSample<AmpegSVT> ({ selector, 0.6f, 0.7f, 0.4f, 0.3f, 0.8f }, ampSample);
}

namespace
{
template <class Pedal>
void expectPedalSteadyBlocksMatchPerSample (const float (&knobs)[3])
{
    Pedal a, b;
    a.prepare (kRate, knobs, 2, 0, 0);
    b.prepare (kRate, knobs, 2, 0, 0);
    for (int i = 0; i < 3; ++i)
    {
        a.setParameter (i, knobs[i]);
        b.setParameter (i, knobs[i]);
    }
    auto settle = guitar (24000, 5);
    std::vector<float> s1 (settle.size()), s2 (settle.size());
    a.processMono (settle.data(), s1.data(), static_cast<int> (settle.size()));
    b.processMono (settle.data(), s2.data(), static_cast<int> (settle.size()));
    const auto in = guitar (9600, 6);
    std::vector<float> ya (in.size()), yb (in.size());
    for (std::size_t pos = 0; pos < in.size(); pos += 100)
        a.processMono (in.data() + pos, ya.data() + pos, static_cast<int> (std::min<std::size_t> (100, in.size() - pos)));
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        if (b.smoothStep())
            b.updateToneStack();
        yb[i] = b.processSample (in[i]);
    }
    EXPECT_TRUE (sameBits (ya, yb)) << typeid (Pedal).name();
}
}

TEST (SteadyPath, PedalSteadyBlocksMatchThePerSampleChain)
{
    expectPedalSteadyBlocksMatchPerSample<Enhancer> ({ 0.3f, 1.0f, 1.0f });
    expectPedalSteadyBlocksMatchPerSample<Green9> ({ 0.7f, 0.4f, 0.6f });
}

namespace
{
struct HolderCase
{
    int id;
    bool pedal;
    // Whether the two states become equal again in the pause: a long DC-blocking tail, or a
    // channel left while the sides differed, keeps them apart (two passes go on, as they must).
    bool rejoins;
};

std::unique_ptr<ModuleHolderBase> makeHolder (const HolderCase& c)
{
    if (c.pedal)
        return std::make_unique<MonoAudioProcessorDuplicator> (c.id);
    return std::make_unique<AudioProcessorDuplicator> (c.id);
}

std::unique_ptr<IAudioProcessor> makeSide (const HolderCase& c)
{
    return std::unique_ptr<IAudioProcessor> (c.pedal ? createStompModel (c.id) : createProcessorById (c.id));
}
}

// Both inputs equal, then apart (with a knob turned and, for a multi-channel amplifier, a channel
// switch), then equal again after a pause: the holder's output matches two instances each run
// plainly on its own side, bit for bit, and it runs once again at the end.
TEST (IdenticalSides, HolderMatchesTwoPlainPassesThroughPartingAndRejoining)
{
    const juce::ScopedNoDenormals noDenormals;
    const HolderCase cases[] = {
        { EffectID::noiseGate, false, true }, { 901, false, true }, { 920, false, true }, { 926, false, true },
        { 914, false, false }, { 919, false, true }, { 922, false, true }, { EffectID::enhancer, true, false },
        { EffectID::green9, true, true }, { EffectID::affinityBoost, true, false },
    };
    const int part = 9600, n = 5 * part;
    const auto left = guitar (n, 7);
    const auto other = guitar (n, 8);
    std::vector<float> right (left);
    for (int i = part; i < 2 * part; ++i)
        right[static_cast<std::size_t> (i)] = other[static_cast<std::size_t> (i)];
    // Silence on both sides lets the two states settle to the same values before the signal
    // comes back on both.
    std::vector<float> l (left), r (right);
    for (int i = 2 * part; i < 4 * part; ++i)
        l[static_cast<std::size_t> (i)] = r[static_cast<std::size_t> (i)] = 0.0f;

    for (const auto& c : cases)
    {
        auto holder = makeHolder (c);
        auto sideL = makeSide (c), sideR = makeSide (c);
        ASSERT_FALSE (holder->isEmpty()) << c.id;
        const int numKnobs = holder->getNumParameters();
        std::vector<float> init (static_cast<std::size_t> (numKnobs) + 1, 0.6f);
        const std::uint8_t mode = c.pedal ? 2 : 1;
        holder->prepare (kRate, init.data(), 3, 0, 0);
        sideL->prepare (kRate, init.data(), mode, 0, 0);
        sideR->prepare (kRate, init.data(), mode, 0, 0);
        EXPECT_TRUE (holder->sidesAreInStep()) << c.id;

        std::vector<float> hl (l), hr (r), pl (l), pr (r);
        const int block = 100;
        for (int pos = 0; pos < n; pos += block)
        {
            if (pos == part + 1000)
                for (auto* m : { static_cast<IAudioProcessor*> (holder.get()), sideL.get(), sideR.get() })
                {
                    m->setParameter (0, 0.9f);
                    if (m->isMultiChannel())
                        m->selectChannel (1);
                }
            const int len = std::min (block, n - pos);
            holder->processStereo (hl.data() + pos, hr.data() + pos, hl.data() + pos, hr.data() + pos, len);
            for (auto* side : { sideL.get(), sideR.get() })
            {
                float* buf = (side == sideL.get() ? pl.data() : pr.data()) + pos;
                if (c.pedal)
                    side->processMono (buf, buf, len);
                else
                    side->processStereo (buf, buf, buf, buf, len);
            }
        }
        EXPECT_TRUE (sameBits (hl, pl)) << c.id;
        EXPECT_TRUE (sameBits (hr, pr)) << c.id;
        EXPECT_EQ (holder->sidesAreInStep(), c.rejoins) << c.id;
    }
}
