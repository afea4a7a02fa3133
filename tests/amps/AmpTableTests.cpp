// One table over every amplifier identifier: the class the factory builds, its parameters,
// names and defaults, and the behaviour every model owes the chain (finite, bounded output at
// every supported rate, decay to silence at the knob corners, the bypass contract, a rate change
// while playing).
#include "core/ModuleFactories.h"
#include "dsp/ModuleHolders.h"
#include "support/TestSignals.h"

#include "amps/Marshell800.h"
// Model headers, one block per family.
// -- passive tone-stack family
#include "amps/Tweed5E3.h"
#include "amps/JTM45.h"
#include "amps/Bassman.h"
#include "amps/MatchlessCheiftainReverb.h"
#include "amps/Soldano.h"
#include "amps/FenderBlackface.h"
#include "amps/JCM900.h"

// -- bass, linear and two-path models
#include "amps/AmpegSVT.h"
#include "amps/AmpageFlip.h"
#include "amps/RolandJC120.h"
#include "amps/SuperbDual.h"
#include "amps/VoxAC30.h"
#include "amps/VoxyBass.h"

// -- multi-channel amplifiers
#include "amps/CarvinLegacy.h"
#include "amps/EnglPowerball.h"
#include "amps/EnglSavage120.h"
#include "amps/MesaF100.h"

// -- custom and loaded tone stacks
#include "amps/OrangeAD30.h"
#include "amps/DR103.h"
#include "amps/MarshallSLP.h"
#include "amps/Torrid51.h"
#include "amps/Friedman100HBE.h"
#include "amps/BogerShiva.h"
#include "amps/DiezelVH4.h"
#include "amps/Rectifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
// Default for AmpRow::bound, the ceiling the peak assertions in the sweep-and-noise and
// out-of-range knob tests check against.
constexpr float kBound = 50.0f; // far above any model's output for a full-scale input

// One table row per amplifier identifier. names and defaults must have as many entries as the
// model has parameters, since the tests index both by parameter number and size knob vectors from
// names.
struct AmpRow
{
    int id;
    const char* className;
    // Filled with an isA<T> instance, so one non-template test can check the exact model type a
    // factory returned.
    bool (*isClass) (const IAudioProcessor*);
    std::vector<std::string> names;
    std::vector<float> defaults;
    float bound = kBound; // models whose full gain carries a full-scale input far past it
};

// googletest picks up this overload to print a row as "id className" in failure messages instead
// of dumping its bytes.
void PrintTo (const AmpRow& r, std::ostream* os) { *os << r.id << " " << r.className; }

// dynamic_cast of a null pointer yields null, so a factory that returned nothing also fails this
// check.
template <class T>
bool isA (const IAudioProcessor* p) { return dynamic_cast<const T*> (p) != nullptr; }

// Shared by every model whose six knobs come in this order; kSixHalves gives all six a default of
// 0.5.
const std::vector<std::string> kSixKnobs { "Presence", "Master Volume", "Preamp Volume", "Bass", "Middle", "Treble" };
const std::vector<float> kSixHalves (6, 0.5f);

// Built once, on first call, as a function-local static; INSTANTIATE_TEST_SUITE_P reads it. Rows
// follow the header families, not identifier order.
const std::vector<AmpRow>& rows()
{
    static const std::vector<AmpRow> r {
        { 901, "Marshell800", isA<Marshell800>, kSixKnobs, kSixHalves },
        // -- passive tone-stack family
        { 903, "Tweed5E3", isA<Tweed5E3>, { "Preamp Volume", "Master Volume", "Tone" }, { 0.5f, 0.5f, 0.5f } },
        { 904, "JTM45", isA<JTM45>, kSixKnobs, kSixHalves },
        { 905, "Bassman", isA<Bassman>, kSixKnobs, kSixHalves },
        { 906, "MatchlessCheiftainReverb", isA<MatchlessCheiftainReverb>, kSixKnobs, kSixHalves },
        { 907, "Soldano", isA<Soldano>, kSixKnobs, kSixHalves },
        { 908, "FenderBlackface", isA<FenderBlackface>, { "Master Volume", "Preamp Volume", "Bass", "Middle", "Treble" }, std::vector<float> (5, 0.5f) },
        { 918, "JCM900", isA<JCM900>, kSixKnobs, kSixHalves },

        // -- bass, linear and two-path models
        { 902, "VoxAC30", isA<VoxAC30>, { "Presence", "Master Volume", "Preamp Volume", "Bass", "Treble" },
          std::vector<float> (5, 0.5f) },
        { 917, "SuperbDual", isA<SuperbDual>, { "Tone1", "PreAmp Volume1", "PreAmp Volume2", "Tone2" },
          std::vector<float> (4, 0.5f) },
        { 923, "RolandJC120", isA<RolandJC120>, { "Presence", "Master Volume", "Bass", "Middle", "Treble" },
          { 0.0f, 0.5f, 0.5f, 0.5f, 0.5f } },
        { 926, "AmpegSVT", isA<AmpegSVT>, { "Presence", "Master Volume", "Preamp Volume", "Bass", "Mid", "Treble" },
          kSixHalves, 300.0f },
        { 932, "AmpageFlip", isA<AmpageFlip>, { "Volume", "Bass", "Treble" }, std::vector<float> (3, 0.5f), 150.0f },
        { 935, "VoxyBass", isA<VoxyBass>, { "Volume", "Bass", "Treble" }, std::vector<float> (3, 0.5f), 100.0f },

        // -- multi-channel amplifiers
        { 914, "CarvinLegacy", isA<CarvinLegacy>,
          { "Presence", "Master Volume", "Bass", "Middle", "Treble",
            "Presence", "Master Volume", "Preamp Volume", "Bass", "Middle", "Treble" },
          { 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f }, 200.0f },
        { 919, "MesaF100", isA<MesaF100>,
          { "Master Volume", "Preamp Volume", "Bass", "Middle", "Treble",
            "Master Volume", "Preamp Volume", "Bass", "Middle", "Treble" },
          std::vector<float> (10, 0.5f) },
        { 920, "EnglSavage120", isA<EnglSavage120>, kSixKnobs, kSixHalves },
        { 922, "EnglPowerball", isA<EnglPowerball>, kSixKnobs, kSixHalves, 200.0f },

        // -- custom and loaded tone stacks
        { 910, "OrangeAD30", isA<OrangeAD30>, { "Master Volume", "Preamp Volume", "Bass", "Middle", "Treble" },
          std::vector<float> (5, 0.5f) },
        { 911, "DR103", isA<DR103>, kSixKnobs, kSixHalves },
        { 912, "MarshallSLP", isA<MarshallSLP>, kSixKnobs, kSixHalves },
        { 913, "Torrid51", isA<Torrid51>, kSixKnobs, kSixHalves },
        { 916, "Friedman100HBE", isA<Friedman100HBE>, kSixKnobs, kSixHalves },
        { 924, "BogerShiva", isA<BogerShiva>, { "Presence", "Master Volume", "Preamp Volume", "Bass", "Treble" },
          std::vector<float> (5, 0.5f), 100.0f },
        { 925, "DiezelVH4", isA<DiezelVH4>, kSixKnobs, kSixHalves },
        { 931, "Rectifier", isA<Rectifier>, { "Gain", "Bass", "Middle", "Treble", "Presence", "Master" }, kSixHalves },

    };
    return r;
}

// Gives test names such as "901_Marshell800"; googletest needs them unique, so each identifier may
// appear only once in rows().
std::string rowName (const testing::TestParamInfo<AmpRow>& info)
{
    return std::to_string (info.param.id) + "_" + info.param.className;
}

// A holder prepared as the chain prepares it: knob values as initial values, each knob set,
// the bypass word, then the stored channel.
std::unique_ptr<AudioProcessorDuplicator> makeAmp (int id, float rate, const std::vector<float>& knobs)
{
    // The holder is built by identifier, as the chain builds it; prepare takes the knob vector as
    // its initial values.
    auto h = std::make_unique<AudioProcessorDuplicator> (id);
    h->prepare (rate, knobs.data(), 3, 0, 0);
    // Every knob is then set one by one after prepare, as the chain does, so the model's targets
    // come from setParameter.
    for (int i = 0; i < static_cast<int> (knobs.size()); ++i)
        h->setParameter (i, knobs[static_cast<std::size_t> (i)]);
    // Clears the state word; the bypass test later sets a non-zero word on a holder prepared this
    // way.
    h->setStateWord (0);
    return h;
}

// Forwards to testsig::runStereo with the chosen block size, so each test can pick blocks that do
// or do not divide its input length.
std::vector<float> playStereo (IAudioProcessor& m, const std::vector<float>& in, int block)
{
    return testsig::runStereo (m, in, block);
}

class AmpTable : public testing::TestWithParam<AmpRow> {};
}

// Identifiers with a model of their own (901 here) are only checked for a non-null result. Gaps
// such as 909 or 933, and out-of-range values such as 0, -5, 900, 936 and 2000, must build a
// Marshell800.
TEST (AmpFactory, IdentifiersWithoutAModelGiveMarshell800)
{
    for (int id : { 901, 909, 915, 921, 927, 928, 929, 930, 933, 934, 0, -5, 900, 936, 2000 })
    {
        std::unique_ptr<IAudioProcessor> m (createAmpModel (id));
        ASSERT_NE (m, nullptr);
        if (! ampHasOwnModel (id))
            EXPECT_NE (dynamic_cast<Marshell800*> (m.get()), nullptr) << id;
    }
}

TEST_P (AmpTable, FactoryBuildsTheModelWithItsParametersNamesAndDefaults)
{
    // Both factories must build the same class, and the bare model (never prepared) must report
    // the row's names and defaults, 0 for every parameter value, a rate of 44100 and channel mode
    // 3.
    const auto& row = GetParam();
    std::unique_ptr<IAudioProcessor> m (createAmpModel (row.id));
    ASSERT_TRUE (row.isClass (m.get())) << row.className;
    std::unique_ptr<IAudioProcessor> viaChain (createProcessorById (row.id));
    ASSERT_TRUE (row.isClass (viaChain.get()));

    // An ASSERT, so a count mismatch stops the test before names or defaults is indexed out of
    // range.
    ASSERT_EQ (m->getNumParameters(), static_cast<int> (row.names.size()));
    for (int i = 0; i < m->getNumParameters(); ++i)
    {
        // Zero-filled, so a getter that writes nothing reads as an empty string and fails the name
        // comparison instead of reading garbage.
        char a[kMaxParameterNameLength] {}, b[kMaxParameterNameLength] {};
        m->getParameterName (i, a);
        m->getParameterShortName (i, b);
        EXPECT_EQ (std::string (a), row.names[static_cast<std::size_t> (i)]) << i;
        EXPECT_STREQ (a, b);
        EXPECT_EQ (m->getDefaultParameter (i), row.defaults[static_cast<std::size_t> (i)]) << i;
        EXPECT_EQ (m->getParameter (i), 0.0f);
    }
    // An index three past the last parameter must leave the buffer exactly as it was.
    char untouched[kMaxParameterNameLength] = "x";
    m->getParameterName (m->getNumParameters() + 3, untouched);
    EXPECT_STREQ (untouched, "x");
    EXPECT_EQ (m->getSampleRate(), 44100.0f);
    EXPECT_EQ (m->getChannelMode(), 3);
}

TEST_P (AmpTable, OutputIsFiniteAndBoundedAtEveryRateForSweepsAndNoise)
{
    const auto& row = GetParam();
    const int n = static_cast<int> (row.names.size());
    // Three settings per rate: the row's defaults, every knob at 0 and every knob at 1.
    const std::vector<std::vector<float>> settings { row.defaults, std::vector<float> (static_cast<std::size_t> (n), 0.0f),
                                                     std::vector<float> (static_cast<std::size_t> (n), 1.0f) };
    for (float rate : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
        for (const auto& knobs : settings)
        {
            auto amp = makeAmp (row.id, rate, knobs);
            // 0.6 s sweep from 40 Hz to 0.45 times the rate, then 0.3 s of noise; at 48000 Hz that
            // is 28800 sweep samples up to 21600 Hz plus 14400 noise samples.
            auto in = testsig::sweep (static_cast<int> (rate * 0.6f), rate, 40.0, 0.45 * rate, 1.0f);
            auto noise = testsig::noise (static_cast<int> (rate * 0.3f), 1.0f, 11);
            in.insert (in.end(), noise.begin(), noise.end());
            const auto out = playStereo (*amp, in, 512);
            ASSERT_TRUE (testsig::allFinite (out)) << rate;
            ASSERT_LT (testsig::peak (out), row.bound) << rate;
        }
}

TEST_P (AmpTable, DecaysToSilenceAfterTheInputStopsAtTheKnobCorners)
{
    const auto& row = GetParam();
    const int n = static_cast<int> (row.names.size());
    // Every corner of up to six knobs; for more, every pair of knobs at its four corners.
    std::vector<std::vector<float>> corners;
    // Six knobs give 2^6 = 64 settings. Above six, for example the 11 knobs of CarvinLegacy, every
    // pair of knobs takes its four corners with the rest at defaults: 55 pairs times 4 = 220
    // settings.
    if (n <= 6)
    {
        // Bit k of mask sets knob k to 1, otherwise to 0.
        for (int mask = 0; mask < (1 << n); ++mask)
        {
            std::vector<float> knobs (static_cast<std::size_t> (n));
            for (int k = 0; k < n; ++k) knobs[static_cast<std::size_t> (k)] = (mask >> k) & 1 ? 1.0f : 0.0f;
            corners.push_back (knobs);
        }
    }
    else
    {
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                for (int c = 0; c < 4; ++c)
                {
                    auto knobs = row.defaults;
                    knobs[static_cast<std::size_t> (i)] = c & 1 ? 1.0f : 0.0f;
                    knobs[static_cast<std::size_t> (j)] = c & 2 ? 1.0f : 0.0f;
                    corners.push_back (knobs);
                }
    }
    const float rate = 48000.0f;
    for (const auto& knobs : corners)
    {
        auto amp = makeAmp (row.id, rate, knobs);
        // 0.5 s of noise at 48000 Hz is 24000 samples; its last 4800 (0.1 s) are overwritten by
        // the alternating tone below.
        auto in = testsig::noise (static_cast<int> (rate * 0.5f), 1.0f, 5);
        // A tone at half the sample rate: the one a pole on z = -1 would keep ringing.
        for (std::size_t i = in.size() - 4800; i < in.size(); ++i)
            in[i] = (i & 1) ? 0.8f : -0.8f;
        // 1.5 s of silence, 72000 zeros, follows the input, so the check below sees only the
        // model's own decay.
        in.resize (in.size() + static_cast<std::size_t> (rate * 1.5f), 0.0f);
        const auto out = playStereo (*amp, in, 256);
        ASSERT_TRUE (testsig::allFinite (out));
        // Only the last 4800 output values must be below 1e-4; everything before them may still
        // ring.
        const int len = static_cast<int> (out.size());
        EXPECT_LT (testsig::peak (out, len - 4800, len), 1.0e-4f)
            << "knobs at corner " << (&knobs - &corners[0]);
    }
}

TEST_P (AmpTable, BypassFadesOutThenPassesTheInputThrough)
{
    const auto& row = GetParam();
    auto amp = makeAmp (row.id, 48000.0f, row.defaults);
    // 20000 samples of noise first fill the model's state, so there is something to fade when the
    // word changes.
    playStereo (*amp, testsig::noise (20000, 0.5f, 1), 128);
    amp->setStateWord (0x10000000);
    const auto in = testsig::noise (2000, 0.5f, 2);
    const auto out = playStereo (*amp, in, 100);
    // Blocks of 100 samples; from index 257 on, the output must equal the input bit for bit,
    // leaving the first 257 values for the fade.
    for (int i = 257; i < 2000; ++i)
        ASSERT_EQ (out[static_cast<std::size_t> (i)], in[static_cast<std::size_t> (i)]) << i;
    EXPECT_EQ (amp->getStateByte(), 0);
}

TEST_P (AmpTable, SampleRateChangeWhilePlayingIsAdoptedAndStaysFinite)
{
    const auto& row = GetParam();
    // Blocks of 333 samples do not divide 8000, so the last block before the rate change is a
    // short one.
    auto amp = makeAmp (row.id, 44100.0f, row.defaults);
    auto first = playStereo (*amp, testsig::noise (8000, 0.5f, 3), 333);
    // The rate changes between blocks, without a new prepare; the following 40000-sample sweep is
    // generated for 96000 Hz.
    amp->setSampleRate (96000.0f);
    auto second = playStereo (*amp, testsig::sweep (40000, 96000.0, 50.0, 20000.0, 0.8f), 333);
    EXPECT_EQ (amp->getSampleRate(), 96000.0f);
    EXPECT_TRUE (testsig::allFinite (first));
    EXPECT_TRUE (testsig::allFinite (second));
    // From index 20000 on the output must still carry signal, so the model did not fall silent
    // after the change.
    EXPECT_GT (testsig::rms (second, 20000), 1.0e-4);
}

TEST_P (AmpTable, KnobValuesOutsideTheRangeOrNaNKeepTheOutputFinite)
{
    const auto& row = GetParam();
    const int n = static_cast<int> (row.names.size());
    // Every knob gets the same value. NaN is compared with isnan because NaN never equals itself;
    // other values must be stored as given.
    for (float hostile : { -3.0f, 7.0f, std::nanf (""), INFINITY, -INFINITY })
    {
        auto amp = makeAmp (row.id, 48000.0f, std::vector<float> (static_cast<std::size_t> (n), hostile));
        const auto out = playStereo (*amp, testsig::noise (24000, 0.7f, 4), 256);
        ASSERT_TRUE (testsig::allFinite (out)) << hostile;
        ASSERT_LT (testsig::peak (out), row.bound);
        EXPECT_TRUE (std::isnan (hostile) ? std::isnan (amp->getParameter (0)) : amp->getParameter (0) == hostile);
    }
}

TEST_P (AmpTable, NonFiniteInputDoesNotPoisonTheModel)
{
    const auto& row = GetParam();
    auto amp = makeAmp (row.id, 48000.0f, row.defaults);
    auto in = testsig::noise (24000, 0.5f, 6);
    // Indices 12000 to 12063 alternate NaN and infinity; the output must stay finite and carry
    // signal again from index 18000, after the bad samples have passed.
    for (int i = 12000; i < 12064; ++i)
        in[static_cast<std::size_t> (i)] = (i & 1) ? std::nanf ("") : INFINITY;
    const auto out = playStereo (*amp, in, 128);
    EXPECT_TRUE (testsig::allFinite (out));
    EXPECT_GT (testsig::rms (out, 18000), 0.0);
}

// One instance of every TEST_P per row, named by rowName.
INSTANTIATE_TEST_SUITE_P (AllModels, AmpTable, testing::ValuesIn (rows()), rowName);
