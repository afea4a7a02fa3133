// Every effect module and pedal, as the chain builds it, at every supported rate and block
// size, on a sweep and on full-scale noise, and with knob values a stored state or a host may
// carry: the output stays finite and bounded.
#include "core/ModuleFactories.h"
#include "dsp/ModuleHolders.h"
#include "dsp/ReziriZuzezed.h"
#include "dsp/TapeDelay.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// One row per module under test; make builds a new, unprepared instance each time it is called, so
// every run starts from fresh state.
struct ModuleRow
{
    const char* name;
    std::function<std::unique_ptr<IAudioProcessor>()> make;
};

// Google Test calls this to print a parameter, so failure messages show the row's name rather than
// raw bytes.
void PrintTo (const ModuleRow& r, std::ostream* os) { *os << r.name; }

const std::vector<ModuleRow>& modules()
{
    // The chain's effects are built through the duplicator holders with the identifiers shown, and
    // the tape delay and plate reverb through their own factory and class, so each row is tested
    // in the form the chain uses.
    static const std::vector<ModuleRow> rows {
        { "NoiseGate", [] { return std::unique_ptr<IAudioProcessor> (new AudioProcessorDuplicator (-2)); } },
        { "Equaliser", [] { return std::unique_ptr<IAudioProcessor> (new AudioProcessorDuplicator (-1)); } },
        { "Green9", [] { return std::unique_ptr<IAudioProcessor> (new MonoAudioProcessorDuplicator (3)); } },
        { "AffinityBoost", [] { return std::unique_ptr<IAudioProcessor> (new MonoAudioProcessorDuplicator (29)); } },
        { "Enhancer", [] { return std::unique_ptr<IAudioProcessor> (new MonoAudioProcessorDuplicator (1002)); } },
        { "TapeDelay", [] { return std::unique_ptr<IAudioProcessor> (createTapeDelay()); } },
        { "PlateReverb", [] { return std::unique_ptr<IAudioProcessor> (new ReziriZuzezed()); } },
    };
    return rows;
}

std::unique_ptr<IAudioProcessor> prepared (const ModuleRow& row, float rate, float knob)
{
    auto m = row.make();
    // Eight initial values, all equal to the knob, are handed to prepare, so even the values a
    // stored state passes in carry the value under test, NaN included.
    std::vector<float> init (8, knob);
    m->prepare (rate, init.data(), 3, 0, 0);
    m->setSampleRate (rate);
    // Every parameter the module reports gets the same knob value, so a hostile value reaches each
    // one.
    for (int i = 0; i < m->getNumParameters(); ++i)
        m->setParameter (i, knob);
    // The module sees one nonzero state word before settling on zero, so the run starts after both
    // calls have gone through.
    m->setStateWord (0x10000000);
    m->setStateWord (0);
    return m;
}

// Runs the stereo signal (the same input on both sides, in separate buffers) and checks both
// outputs.
::testing::AssertionResult finiteAndBounded (IAudioProcessor& m, const std::vector<float>& in, int block,
                                             std::vector<float>* left = nullptr)
{
    // The right side is inverted and halved, so it is not a copy of the left: a sample of 0.9
    // becomes -0.45 on the right.
    std::vector<float> l (in), r (in);
    for (int i = 0; i < static_cast<int> (r.size()); ++i)
        r[static_cast<std::size_t> (i)] *= -0.5f;
    const int n = static_cast<int> (in.size());
    // Processes in place in consecutive chunks of block samples, with a shorter last chunk: 20000
    // samples at block 4096 give four full calls and one of 3616.
    for (int pos = 0; pos < n; pos += block)
    {
        const int len = std::min (block, n - pos);
        m.processStereo (l.data() + pos, r.data() + pos, l.data() + pos, r.data() + pos, len);
    }
    // The left output is copied out before the checks, so a caller can inspect it even when the
    // result is a failure.
    if (left != nullptr)
        *left = l;
    for (const auto* side : { &l, &r })
    {
        if (! testsig::allFinite (*side))
            return ::testing::AssertionFailure() << "non-finite output";
        // The bound is loose on purpose: it catches runaway feedback or blown-up filters, not
        // ordinary gain.
        if (testsig::peak (*side) > 50.0f)
            return ::testing::AssertionFailure() << "peak " << testsig::peak (*side);
    }
    return ::testing::AssertionSuccess();
}

constexpr float kRates[] = { 44100.0f, 48000.0f, 96000.0f, 192000.0f };
// Block 1 means 20000 single-sample calls per signal, and 8192 is longer than a typical host
// block.
constexpr int kBlocks[] = { 1, 7, 128, 4096, 8192 };
// The same length is used for every rate, so at 192 kHz a signal lasts about a tenth of a second.
constexpr int kLength = 20000;

class EffectRobustness : public ::testing::TestWithParam<ModuleRow> {};
}

TEST_P (EffectRobustness, FiniteForSweepsAndNoiseAtEveryRateAndBlockSize)
{
    for (float rate : kRates)
    {
        // Both signals are built once per rate. The sweep's upper bound, 0.45 times the rate, is
        // 19845 Hz at 44.1 kHz, below half the rate.
        const std::vector<std::vector<float>> signals {
            testsig::sweep (kLength, rate, 20.0, 0.45 * rate, 0.9f),
            testsig::noise (kLength, 1.0f, 17),
        };
        for (int block : kBlocks)
            for (std::size_t s = 0; s < signals.size(); ++s)
            {
                // A new module for each block size and signal, so a failure belongs to that one
                // combination and is not carried over from an earlier run.
                auto m = prepared (GetParam(), rate, 0.5f);
                EXPECT_TRUE (finiteAndBounded (*m, signals[s], block))
                    << rate << " Hz, block " << block << (s == 0 ? ", sweep" : ", noise");
            }
    }
}

TEST_P (EffectRobustness, FiniteForHostileKnobValues)
{
    // Values outside the range, NaN and both infinities, as a corrupt stored state or a host might
    // send.
    const float hostile[] = { -1.0f, 5.0f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };
    for (float rate : kRates)
        for (float knob : hostile)
            for (int block : { 7, 8192 })
            {
                // Every parameter, and the eight values given to prepare, carry the hostile value.
                auto m = prepared (GetParam(), rate, knob);
                EXPECT_TRUE (finiteAndBounded (*m, testsig::noise (kLength, 1.0f, 23), block))
                    << rate << " Hz, knob " << knob << ", block " << block;
                // A knob changed while running, through the same values.
                m->setParameter (0, 0.5f);
                // The same module continues with only parameter 0 moved back to 0.5. The others
                // keep the hostile value, and the state left by the first run is kept.
                EXPECT_TRUE (finiteAndBounded (*m, testsig::noise (4096, 1.0f, 29), block)) << knob;
            }
}

TEST_P (EffectRobustness, SurvivesRateChangesWhilePlaying)
{
    // One module for the whole test: each new rate reaches it only through setSampleRate, without
    // another prepare.
    auto m = prepared (GetParam(), 44100.0f, 0.5f);
    // These include 8000 and 11025 Hz, which are not in kRates, and a jump straight from the
    // lowest to the highest rate.
    for (float rate : { 8000.0f, 192000.0f, 11025.0f, 96000.0f })
    {
        m->setSampleRate (rate);
        EXPECT_TRUE (finiteAndBounded (*m, testsig::noise (kLength, 1.0f, 31), 512)) << rate;
        // The rate must be reported back exactly as given.
        EXPECT_EQ (m->getSampleRate(), rate);
    }
}

TEST_P (EffectRobustness, NonFiniteInputSamplesLeaveNoTrace)
{
    auto m = prepared (GetParam(), 48000.0f, 0.5f);
    auto in = testsig::noise (kLength, 0.5f, 37);
    // A NaN and both infinities at separate points, each followed by many finite samples.
    in[100] = std::numeric_limits<float>::quiet_NaN();
    in[2000] = std::numeric_limits<float>::infinity();
    in[3000] = -std::numeric_limits<float>::infinity();
    std::vector<float> out;
    // Blocks of 128 put the bad samples in different blocks, so the recovery is tested across
    // calls.
    EXPECT_TRUE (finiteAndBounded (*m, in, 128, &out));
    // Nothing is stuck afterwards: the output still follows the signal.
    const auto tail = std::vector<float> (out.end() - 1000, out.end());
    // A spread of more than 0.01 over the last 1000 left samples shows the output is not stuck at
    // a constant such as zero. The input noise has amplitude 0.5.
    EXPECT_GT (*std::max_element (tail.begin(), tail.end()) - *std::min_element (tail.begin(), tail.end()), 0.01f);
}

// The name generator uses each row's name as the test suffix, so Google Test requires the names to
// contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (Effects, EffectRobustness, ::testing::ValuesIn (modules()),
                          [] (const ::testing::TestParamInfo<ModuleRow>& info) { return std::string (info.param.name); });
