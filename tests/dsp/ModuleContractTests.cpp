// The module contract shared by every fading module: bypass and rate-change fades, the output
// rule, parameter access and the default rule; and the holders' routing.
#include "amps/AmpModel.h"
#include "dsp/ModuleHolders.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A template model whose chain is the identity, so the fade gain shows in its output.
class IdentityModel final : public AmpModel<IdentityModel, 2>
{
public:
    // The two knob names give the template its two parameters; the short-name check below reads
    // index 1 back as "Tone".
    static constexpr const char* kKnobNames[2] = { "Gain", "Tone" };
    static constexpr int kPresenceIndex = -1;
    // These hooks are left empty so that nothing but the template's own fade and routing changes a
    // sample.
    void computeTargets (const float*) noexcept {}
    bool smoothStep() noexcept { return false; }
    void updateToneStack() noexcept {}
    void updatePresenceFilter() noexcept {}
    // Counts design passes, so the rate tests can check that a real rate change redesigns exactly
    // once and a repeated rate does not.
    void designAll() noexcept { ++designs; }
    float processSample (float x) noexcept { return x; }
    int designs = 0;
};

// A constant 1.0 input through the identity chain makes every output sample equal to the fade gain
// itself.
std::vector<float> ones (int n) { return std::vector<float> (static_cast<std::size_t> (n), 1.0f); }

// Runs the module with the holder's convention: one buffer as both inputs and both outputs.
std::vector<float> runInPlace (IAudioProcessor& m, std::vector<float> buf, int block)
{
    // Blocks are cut from the front and the last one is shorter, for example 1000 samples at 64
    // give 15 full blocks and one of 40.
    for (int pos = 0; pos < static_cast<int> (buf.size()); pos += block)
    {
        const int len = std::min (block, static_cast<int> (buf.size()) - pos);
        // One pointer for all four buffers means each side's output overwrites the shared input in
        // place.
        m.processStereo (buf.data() + pos, buf.data() + pos, buf.data() + pos, buf.data() + pos, len);
    }
    return buf;
}
}

TEST (ModuleFade, BypassFadesOverExactly257SamplesThenPassesThrough)
{
    IdentityModel m;
    // The third argument is the channel mode read back by getChannelMode; nullptr leaves the knobs
    // without initial values.
    m.prepare (44100.0f, nullptr, 1, 0, 0);
    // The word 0x10000000 switches bypass on and starts a fade-out from gain 1.
    m.setStateWord (0x10000000);
    std::vector<float> in = testsig::noise (600, 0.5f, 7);
    // Separate buffers: the processed side (R in mode 1) keeps y, L gets y times the gain.
    std::vector<float> l (600), r (600);
    m.processStereo (in.data(), in.data(), l.data(), r.data(), 600);
    // The gain drops by 1/256 before each sample, so sample 0 gets 255/256 and sample 255 already
    // gets 0.
    for (int i = 0; i < 256; ++i)
        ASSERT_FLOAT_EQ (l[i], in[i] * (255 - i) / 256.0f) << i;
    EXPECT_EQ (l[256], 0.0f);                      // 257th processed sample: fade ended at 0
    for (int i = 257; i < 600; ++i)
        ASSERT_EQ (l[i], in[i]) << i;              // pass-through from the 258th on
    // The fade gain stays at 0 once the fade-out is over.
    EXPECT_EQ (m.getFadeGain(), 0.0f);

    // Same nibble again: nothing changes, not even the stored low bits.
    m.setStateWord (0x10000005);
    // Resending the same nibble is ignored whole, so the low bits 5 are not stored and the byte
    // stays 0.
    EXPECT_EQ (m.getStateByte(), 0);
}

TEST (ModuleFade, ReactivationMidFadeJumpsToZeroAndRisesOver256Samples)
{
    IdentityModel m;
    m.prepare (44100.0f, nullptr, 3, 0, 0);
    auto buf = ones (128);
    // 128 samples of fade-out leave the last one at (255 - 127) / 256 = 128/256.
    m.setStateWord (0x10000000);
    buf = runInPlace (m, buf, 128);
    EXPECT_FLOAT_EQ (buf[127], 128.0f / 256.0f);
    // Clearing bypass mid-fade drops the gain to 0, then it rises by 1/256 per sample: sample 0
    // gets 1/256, sample 254 gets 255/256 and sample 255 reaches exactly 1.
    m.setStateWord (0);
    buf = runInPlace (m, ones (300), 300);
    EXPECT_FLOAT_EQ (buf[0], 1.0f / 256.0f);
    EXPECT_FLOAT_EQ (buf[254], 255.0f / 256.0f);
    EXPECT_EQ (buf[255], 1.0f);
    EXPECT_FALSE (m.isFadingIn());
}

TEST (ModuleFade, SampleRateChangeFadesOutRedesignsOnceAndFadesBackIn)
{
    IdentityModel m;
    m.prepare (44100.0f, nullptr, 3, 0, 0);
    const int designsAfterPrepare = m.designs;
    // The new rate is held back until the fade-out finishes, so the old rate is still reported
    // here.
    m.setSampleRate (48000.0f);
    EXPECT_EQ (m.getSampleRate(), 44100.0f);
    auto buf = runInPlace (m, ones (1000), 64);
    EXPECT_EQ (m.getSampleRate(), 48000.0f);
    EXPECT_EQ (m.designs, designsAfterPrepare + 1);
    // The fade-out reaches 0 on sample 256 even though that sample falls inside a 64-sample block.
    EXPECT_EQ (buf[256], 0.0f);
    EXPECT_EQ (buf[999], 1.0f);

    // The same rate again: the fade runs out and back but nothing is redesigned.
    m.setSampleRate (48000.0f);
    // Re-requesting the current rate still fades out and back in but skips the redesign.
    runInPlace (m, ones (1000), 64);
    EXPECT_EQ (m.designs, designsAfterPrepare + 1);
}

TEST (ModuleFade, SampleRateChangeOnBypassedModuleReturnsToPassThroughWithoutFadingIn)
{
    IdentityModel m;
    // The fourth argument carries the state word, so the module starts bypassed.
    m.prepare (44100.0f, nullptr, 3, 0x10000000, 0);
    auto in = testsig::noise (800, 0.5f, 3);
    std::vector<float> l (800), r (800);
    m.processStereo (in.data(), in.data(), l.data(), r.data(), 800);
    EXPECT_EQ (r, in);                    // bypassed from prepare: plain pass-through
    m.setSampleRate (96000.0f);
    m.processStereo (in.data(), in.data(), l.data(), r.data(), 800);
    // A rate change on a bypassed module fades out from full gain again: the first sample gets
    // 255/256, then it returns to pass-through with no fade-in.
    EXPECT_FLOAT_EQ (r[0], in[0] * 255.0f / 256.0f);
    EXPECT_EQ (m.getSampleRate(), 96000.0f);
    for (int i = 257; i < 800; ++i)
        ASSERT_EQ (r[i], in[i]);
    EXPECT_FALSE (m.isFadingIn());
}

TEST (ModuleContract, PrepareWithRateZeroOrBelowIsIgnored)
{
    IdentityModel m;
    m.prepare (48000.0f, nullptr, 3, 0, 0);
    // A rate of zero or below makes prepare ignore everything, including the mode, the state word
    // and the fifth argument, which getFlagByte reads back.
    m.prepare (0.0f, nullptr, 1, 0x10000000, 7);
    m.prepare (-5.0f, nullptr, 1, 0x10000000, 7);
    EXPECT_EQ (m.getSampleRate(), 48000.0f);
    EXPECT_EQ (m.getChannelMode(), 3);
    EXPECT_EQ (m.getFlagByte(), 0);
}

TEST (ModuleContract, ParameterAccessNamesAndDefaults)
{
    IdentityModel m;
    // Indices 2 and -1 lie outside the two knobs, so their writes are dropped and their reads give
    // 0.
    m.setParameter (1, 0.25f);
    m.setParameter (2, 0.9f);
    m.setParameter (-1, 0.9f);
    EXPECT_EQ (m.getParameter (1), 0.25f);
    EXPECT_EQ (m.getParameter (2), 0.0f);
    EXPECT_EQ (m.getParameter (-1), 0.0f);
    m.setParameter (0, 7.5f); // stored unchanged
    EXPECT_EQ (m.getParameter (0), 7.5f);

    // The buffer is prefilled so the test can show that an unknown index leaves it as it was.
    char name[kMaxParameterNameLength] = "untouched";
    m.getParameterName (5, name);
    EXPECT_STREQ (name, "untouched");
    m.getParameterShortName (1, name);
    EXPECT_STREQ (name, "Tone");
    // Each knob's default is 0.5, and resetToDefaults writes that value back over the stored 7.5
    // and 0.25.
    EXPECT_EQ (m.getDefaultParameter (0), 0.5f);
    m.resetToDefaults();
    EXPECT_EQ (m.getParameter (0), 0.5f);
    EXPECT_EQ (m.getParameter (1), 0.5f);
}

TEST (ModuleContract, LongNamesAreCutToTheSharedLimit)
{
    char out[kMaxParameterNameLength];
    std::string longName (200, 'x');
    writeParameterName (longName.c_str(), out);
    // The name is cut to one less than the limit, leaving room for the terminator.
    EXPECT_EQ (std::strlen (out), static_cast<std::size_t> (kMaxParameterNameLength - 1));
}

//==============================================================================
TEST (ModuleHolders, MonoInputRunsOneInstanceAndCopiesItsOutput)
{
    // This holder has six parameters, and index 1 is named "Master Volume" below.
    AudioProcessorDuplicator h (901);
    std::vector<float> init (6, 0.5f);
    h.prepare (44100.0f, init.data(), 3, 0, 0);
    for (int i = 0; i < 6; ++i) h.setParameter (i, 0.5f);
    h.setStateWord (0x10000000);
    auto in = testsig::noise (2048, 0.3f, 5);
    std::vector<float> l (2048), r (2048);
    // The same pointer for both inputs counts as mono input, so one instance runs and its output
    // is copied to both sides.
    h.processStereo (in.data(), in.data(), l.data(), r.data(), 2048);
    EXPECT_EQ (l, r);
    EXPECT_EQ (h.getChannelMode(), 3);
    // The holder ignores a mode change and keeps the mode it was prepared with.
    h.setChannelMode (1);
    EXPECT_EQ (h.getChannelMode(), 3);
}

TEST (ModuleHolders, StereoInputRunsBothInstancesAndSharedOutputKeepsTheRightResult)
{
    AudioProcessorDuplicator a (901), b (901);
    std::vector<float> init (6, 0.5f);
    for (auto* h : { &a, &b })
    {
        h->prepare (44100.0f, init.data(), 3, 0, 0);
        for (int i = 0; i < 6; ++i) h->setParameter (i, 0.7f);
    }
    auto inL = testsig::noise (4096, 0.3f, 5), inR = testsig::noise (4096, 0.3f, 9);
    std::vector<float> l (4096), r (4096), shared (4096);
    a.processStereo (inL.data(), inR.data(), l.data(), r.data(), 4096);
    // Both outputs are written to one buffer, and the right result is the one that remains.
    b.processStereo (inL.data(), inR.data(), shared.data(), shared.data(), 4096);
    EXPECT_NE (l, r);
    EXPECT_EQ (shared, r);
    EXPECT_EQ (a.getParameter (3), 0.7f);
    // setParameter on the holder reaches the second instance too.
    EXPECT_EQ (a.getInstance (1)->getParameter (3), 0.7f);
    char name[kMaxParameterNameLength] {};
    a.getParameterName (1, name);
    EXPECT_STREQ (name, "Master Volume");
}

TEST (ModuleHolders, UnknownIdentifierGivesAnEmptyHolderThatPassesThrough)
{
    // 12345 - 20000 names no known module, so the holder is built empty.
    AudioProcessorDuplicator h (12345 - 20000); // not an amplifier, gate or equaliser
    EXPECT_TRUE (h.isEmpty());
    h.prepare (44100.0f, nullptr, 3, 0, 0);
    auto in = testsig::noise (64, 0.3f, 5);
    std::vector<float> l (64), r (64);
    h.processStereo (in.data(), in.data(), l.data(), r.data(), 64);
    // The empty holder copies its input to the output, and it reports zero parameters.
    EXPECT_EQ (l, in);
    EXPECT_EQ (h.getNumParameters(), 0);
    MonoAudioProcessorDuplicator p (4242);
    EXPECT_TRUE (p.isEmpty());
}
