// The three pedals: taper entries and laws, glide landings, output bounds and polarity, and
// what they owe the pedal holder (mono only, processStereo writes nothing).
#include "dsp/AffinityBoost.h"
#include "dsp/Enhancer.h"
#include "dsp/Green9.h"
#include "dsp/ModuleHolders.h"
#include "core/ModuleFactories.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
template <class Pedal>
std::unique_ptr<Pedal> makePedal (int id, std::vector<float> knobs, float rate = 44100.0f)
{
    // The factory result is cast to the concrete pedal so tests can read its smoothed members;
    // prepare uses mode 2 with the knobs as initial values, then each knob is set again.
    std::unique_ptr<Pedal> p (dynamic_cast<Pedal*> (createStompModel (id)));
    p->prepare (rate, knobs.data(), 2, 0, 0);
    for (int i = 0; i < static_cast<int> (knobs.size()); ++i)
        p->setParameter (i, knobs[static_cast<std::size_t> (i)]);
    return p;
}

std::vector<float> runMono (IAudioProcessor& p, std::vector<float> buf, int block)
{
    for (int pos = 0; pos < static_cast<int> (buf.size()); pos += block)
    {
        const int len = std::min (block, static_cast<int> (buf.size()) - pos);
        // Mono processing is done in place, block by block, with a shorter final block.
        p.processMono (buf.data() + pos, buf.data() + pos, len);
    }
    return buf;
}

// The sample (1-based) on which a smoothed value first equals its target.
template <class Pedal>
int landing (Pedal& p, const amp::Smoothed& s)
{
    // A zero input only moves the glides forward one sample per call.
    float x = 0.0f;
    for (int n = 1; n <= 20000; ++n)
    {
        p.processMono (&x, &x, 1);
        // The check uses exact equality, so a glide counts as landed only when it hits its target
        // bit for bit; -1 means it did not land within 20000 samples.
        if (s.value == s.target)
            return n;
    }
    return -1;
}
}

TEST (PedalTapers, TableEntries)
{
    struct Case { const taper::Table* table; int index; float value; };
    // The Green9 tone table runs backwards: index 1 gives 1, index 255 gives 0, and index 127
    // gives 1 minus the forward value 0.493816.
    const Case cases[] = {
        { &Green9::driveTable, 0, 0.0f }, { &Green9::driveTable, 1, 0.0f }, { &Green9::driveTable, 127, 0.252811f },
        { &Green9::driveTable, 254, 1.0f }, { &Green9::toneTable, 1, 1.0f }, { &Green9::toneTable, 255, 0.0f },
        { &Green9::toneTable, 127, 1.0f - 0.493816f },
        { &taper::linear, 127, 0.498008f }, { &taper::volume, 127, 0.399926f }, { &taper::halfSeventh, 127, 0.252803f },
        { &taper::linear, 2, 0.0f }, { &taper::volume, 253, 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ ((*c.table)[static_cast<std::size_t> (c.index)], c.value) << c.index;
}

TEST (PedalTapers, KnobLawsAndHostileValues)
{
    auto g = makePedal<Green9> (3, { 0.0f, 0.0f, 0.5f });
    // Drive is its table entry plus 0.1: knob 0 gives 0 + 0.1, knob 1 gives 1 + 0.1, and knob 0.5
    // reads entry 127, giving 0.252811 + 0.1 = 0.352811.
    EXPECT_FLOAT_EQ (g->drive.target, 0.1f);
    EXPECT_FLOAT_EQ (g->tone.target, 0.0f);
    g = makePedal<Green9> (3, { 1.0f, 1.0f, 0.5f });
    EXPECT_FLOAT_EQ (g->drive.target, 1.1f);
    EXPECT_FLOAT_EQ (g->tone.target, 1.0f);
    g = makePedal<Green9> (3, { 0.5f, 0.5f, 0.5f });
    EXPECT_FLOAT_EQ (g->drive.target, 0.352811f);
    EXPECT_FLOAT_EQ (g->tone.target, 0.493816f);
    EXPECT_FLOAT_EQ (g->level.target, 0.3f);

    for (float gain : { 0.0f, 0.5f, 1.0f })
    {
        auto e = makePedal<Enhancer> (1002, { gain, 0.0f, 0.0f });
        // The gain law is 1 - 0.885 * knob: 0 gives 1, 1 gives 0.115, and 0.5 gives 1 - 0.4425 =
        // 0.5575.
        EXPECT_FLOAT_EQ (e->gain.target, gain == 0.0f ? 1.0f : (gain == 1.0f ? 0.115f : 0.5575f));
    }

    // Values from a stored state outside 0..1 read the table's ends.
    auto b = makePedal<AffinityBoost> (29, { 5.0f, -1.0f, std::nanf (""), INFINITY });
    // Values outside 0 to 1 read the table's ends: 5 and infinity give 1, and -1 gives 0; NaN for
    // volume also gives 0.
    EXPECT_EQ (b->gain.target, 1.0f);
    EXPECT_EQ (b->treble.target, 0.0f);
    EXPECT_EQ (b->volume.target, 0.0f);
    EXPECT_EQ (b->bass.target, 1.0f);
}

TEST (PedalGlides, LandOnTheirTargetsOnTheGivenSample)
{
    {
        // Each glide is timed on a fresh pedal, because landing consumes samples and would shift a
        // later count.
        auto b = makePedal<AffinityBoost> (29, { 0.5f, 0.5f, 0.5f, 0.5f });
        EXPECT_EQ (landing (*b, b->bass), 2528);
    }
    {
        auto b = makePedal<AffinityBoost> (29, { 0.5f, 0.5f, 0.5f, 0.5f });
        EXPECT_EQ (landing (*b, b->volume), 4000);
    }
    {
        auto b = makePedal<AffinityBoost> (29, { 0.5f, 0.5f, 0.5f, 0.5f });
        EXPECT_EQ (landing (*b, b->gain), 4981);
        // By sample 4981 the treble glide has already landed.
        EXPECT_EQ (b->treble.value, b->treble.target);
    }
    {
        auto g = makePedal<Green9> (3, { 0.5f, 0.5f, 0.5f });
        EXPECT_EQ (landing (*g, g->level), 3001);
    }
}

TEST (PedalOutput, BoostNeverExceedsPointNineFive)
{
    for (float knob : { 0.0f, 0.5f, 1.0f })
    {
        // Volume is at full against noise of amplitude 4, yet the peak stays at or below 0.95;
        // after sample 20000 it stays above 0.2, so the output is limited rather than silenced.
        auto b = makePedal<AffinityBoost> (29, { knob, knob, 1.0f, knob });
        auto out = runMono (*b, testsig::noise (30000, 4.0f, 11), 128);
        EXPECT_LE (testsig::peak (out), 0.95f) << knob;
        EXPECT_GT (testsig::peak (out, 20000), 0.2f) << knob;
    }
}

TEST (PedalOutput, LevelZeroSilencesTheOverdriveAndVolumeZeroTheBoost)
{
    auto g = makePedal<Green9> (3, { 0.5f, 0.5f, 0.0f });
    auto out = runMono (*g, testsig::noise (8000, 0.5f, 3), 64);
    // A level of 0 gives exact zeros.
    EXPECT_EQ (testsig::peak (out), 0.0f);
    // Volume is knob index 2 on this pedal, and setting it to 0 silences the output.
    auto b = makePedal<AffinityBoost> (29, { 0.5f, 0.5f, 0.0f, 0.5f });
    out = runMono (*b, testsig::noise (8000, 0.5f, 3), 64);
    EXPECT_EQ (testsig::peak (out), 0.0f);
}

TEST (PedalOutput, EnhancerInvertsAPositivePeak)
{
    auto e = makePedal<Enhancer> (1002, { 0.5f, 0.0f, 0.0f });
    // 12000 silent samples let the gain glide settle before the pulse.
    runMono (*e, std::vector<float> (12000, 0.0f), 128); // gain value glides in
    std::vector<float> pulse (400, 0.0f);
    for (int i = 10; i < 30; ++i) pulse[static_cast<std::size_t> (i)] = 0.5f;
    auto out = runMono (*e, pulse, 400);
    const auto minIt = std::min_element (out.begin(), out.begin() + 60);
    const auto maxIt = std::max_element (out.begin(), out.begin() + 60);
    // Within the first 60 samples, the negative swing passes -0.1 and is larger in size than the
    // positive one.
    EXPECT_LT (*minIt, -0.1f);
    EXPECT_GT (-*minIt, *maxIt);
}

TEST (PedalOutput, EnhancerSwitchActsWhenItsGlideCrossesHalf)
{
    auto e = makePedal<Enhancer> (1002, { 0.5f, 0.0f, 0.0f });
    auto ref = makePedal<Enhancer> (1002, { 0.5f, 0.0f, 0.0f });
    const auto in = testsig::noise (12000, 0.3f, 5);
    // Only this copy gets the switch, and the reference copy runs the same input.
    e->setParameter (2, 1.0f); // BRIGHT on
    auto a = runMono (*e, in, 100);
    auto b = runMono (*ref, in, 100);
    // The outputs stay bit-identical through sample 4998 and differ by sample 5100, so the switch
    // acts only when its glide passes one half.
    EXPECT_TRUE (std::equal (a.begin(), a.begin() + 4999, b.begin()));
    EXPECT_NE (a[5100], b[5100]);
}

TEST (Pedals, RunMonoOnlyAndDeclareTheirDefaults)
{
    for (int id : { 3, 29, 1002 })
    {
        std::unique_ptr<IAudioProcessor> p (createStompModel (id));
        std::vector<float> init (4, 0.5f);
        p->prepare (48000.0f, init.data(), 2, 0, 0);
        std::vector<float> in (64, 0.25f), l (64, 7.0f), r (64, 7.0f);
        // Every pedal leaves both stereo outputs exactly at their prefilled 7.0.
        p->processStereo (in.data(), in.data(), l.data(), r.data(), 64);
        EXPECT_EQ (l, std::vector<float> (64, 7.0f)) << id;
        EXPECT_EQ (r, std::vector<float> (64, 7.0f)) << id;
    }
    MonoAudioProcessorDuplicator enhancer (1002);
    EXPECT_EQ (enhancer.getDefaultParameter (0), 0.5f);
    EXPECT_EQ (enhancer.getDefaultParameter (1), 0.0f);
    EXPECT_EQ (enhancer.getDefaultParameter (2), 0.0f);
    char name[kMaxParameterNameLength] {};
    enhancer.getParameterName (1, name);
    EXPECT_STREQ (name, "+3dB");
    MonoAudioProcessorDuplicator boost (29);
    EXPECT_EQ (boost.getNumParameters(), 4);
    EXPECT_EQ (boost.getDefaultParameter (2), 0.5f);
    boost.getParameterName (3, name);
    EXPECT_STREQ (name, "Bass");
    MonoAudioProcessorDuplicator drive (3);
    drive.getParameterShortName (0, name);
    EXPECT_STREQ (name, "DRIVE");
}

TEST (Pedals, BypassFadesTheBoostAfterProcessingAndThenPassesThrough)
{
    auto b = makePedal<AffinityBoost> (29, { 0.5f, 0.5f, 0.5f, 0.5f });
    const auto in = testsig::noise (12000, 0.3f, 9);
    auto ref = makePedal<AffinityBoost> (29, { 0.5f, 0.5f, 0.5f, 0.5f });
    // The reference runs the same input so its state matches the settled one before bypass.
    auto settled = runMono (*b, in, 128);
    runMono (*ref, in, 128);
    b->setStateWord (0x10000000);
    auto faded = runMono (*b, in, 600);
    auto full = runMono (*ref, in, 600);
    for (int i = 0; i < 256; ++i)
        ASSERT_FLOAT_EQ (faded[static_cast<std::size_t> (i)], full[static_cast<std::size_t> (i)] * (255 - i) / 256.0f) << i;
    for (int i = 257; i < 600; ++i)
        ASSERT_EQ (faded[static_cast<std::size_t> (i)], in[static_cast<std::size_t> (i)]) << i;
}

TEST (Pedals, SetSampleRateRedesignsAndFadesBackIn)
{
    for (int id : { 3, 29, 1002 })
    {
        std::unique_ptr<IAudioProcessor> p (createStompModel (id));
        std::vector<float> init (4, 0.5f);
        p->prepare (44100.0f, init.data(), 2, 0, 0);
        for (int i = 0; i < p->getNumParameters(); ++i) p->setParameter (i, 0.5f);
        runMono (*p, testsig::noise (6000, 0.3f, 2), 128);
        // After the rate change, each pedal must give finite output with RMS above 1e-3 past
        // sample 15000, which shows it faded back in at the new rate.
        p->setSampleRate (96000.0f);
        auto out = runMono (*p, testsig::noise (20000, 0.3f, 4), 128);
        EXPECT_EQ (p->getSampleRate(), 96000.0f) << id;
        EXPECT_TRUE (testsig::allFinite (out)) << id;
        EXPECT_GT (testsig::rms (out, 15000), 1e-3) << id;
    }
}
