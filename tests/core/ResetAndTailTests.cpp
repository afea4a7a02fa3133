// Host resets and re-preparations leave one defined state (equal state and equal input give
// bit-identical output, whatever played before), and the reported tail follows the settings.
#include "CoreTestHelpers.h"
#include "core/ModuleFactories.h"
#include "core/PluginProcessor.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using coretest::blockFromXml;
using coretest::play;

namespace
{
using ProcessorReset = coretest::WithFramework;
using ProcessorTail = coretest::WithFramework;

// Every stage that keeps a history on: gate, pedal, amplifier, cabinet, delay and reverb.
void setChain (ZorvekAmpPluginAudioProcessor& p, int ampId)
{
    // Builds eleven Knob elements, indices 0 to 10, each at 0.60, and reuses them for both the
    // amplifier and the pedal knob lists.
    juce::String knobs;
    for (int i = 0; i < 11; ++i)
        knobs << "<Knob Index=\"" << i << "\" Value=\"0.60\"/>";
    // Only the amplifier id changes from call to call; the gate, pedal, cabinet, delay, reverb and
    // gain settings are the same every time.
    const auto block = blockFromXml ("<PluginState><AmpEffectID Value=\"" + juce::String (ampId) + "\"/>"
                                     "<AmpKnobValues>" + knobs + "</AmpKnobValues><PedalKnobValues>" + knobs + "</PedalKnobValues>"
                                     "<CabEffectID Value=\"812\"/><NoiseaGateOn Value=\"1\"/>"
                                     "<PedalEffectID Value=\"29\"/><PedalBypass Value=\"0\"/>"
                                     "<DelayBypass Value=\"0\"/><ReverbBypass Value=\"0\"/><ReverbMix Value=\"0.60\"/>"
                                     "<InputGain Value=\"3.00\"/><OutputGain Value=\"-4.00\"/></PluginState>");
    // The chain is applied the way a host restores a saved session, as one state block.
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

std::vector<int> everyAmplifier()
{
    std::vector<int> ids;
    // Scans 901 through 935 inclusive and keeps only the ids for which ampHasOwnModel is true.
    for (int id = 901; id <= 935; ++id)
        if (ampHasOwnModel (id))
            ids.push_back (id);
    return ids;
}
}

TEST_F (ProcessorReset, EqualStateAndInputGiveIdenticalOutputAcrossResetAndRepreparation)
{
    constexpr double rate = 48000.0;
    constexpr int block = 128;
    // The probe is 0.15 s of noise (7200 samples at 48 kHz, seed 21). The other signal is louder
    // and shorter (4800 samples, seed 22), so it leaves a different history in every stage.
    const auto probe = testsig::noise (static_cast<int> (rate * 0.15), 0.4f, 21);
    const auto other = testsig::noise (static_cast<int> (rate * 0.1), 0.9f, 22);
    // Both instances are reused across amplifiers, so each pass also inherits what the previous
    // amplifier left; setChain and prepareToPlay must clear it.
    ZorvekAmpPluginAudioProcessor a, b;
    for (int id : everyAmplifier())
    {
        SCOPED_TRACE (testing::Message() << "amplifier " << id);
        setChain (a, id);
        a.prepareToPlay (rate, block);
        // Later runs must equal this output exactly with ==, with no tolerance.
        const auto expected = play (a, probe, block);
        ASSERT_TRUE (testsig::allFinite (expected));

        setChain (b, id);
        b.prepareToPlay (rate, block);
        play (b, other, block);
        // b is still ringing from the other signal, and reset must clear that history.
        b.reset();
        EXPECT_TRUE (play (b, probe, block) == expected) << "after the host's reset";

        play (b, other, block);
        // Here prepareToPlay alone, at an unchanged rate and block size, must clear the same
        // history.
        b.prepareToPlay (rate, block);
        EXPECT_TRUE (play (b, probe, block) == expected) << "after a re-preparation at the same rate";

        // Instance a has just played the probe itself, so this checks that a reset also clears the
        // history of the very signal that comes next.
        a.reset();
        EXPECT_TRUE (play (a, probe, block) == expected) << "the first instance across its own reset";

        // A reset that comes while processing is suspended takes effect before the next block.
        play (b, other, block);
        b.suspendProcessing (true);
        b.reset();
        b.suspendProcessing (false);
        EXPECT_TRUE (play (b, probe, block) == expected) << "after a reset while suspended";
    }
}

TEST_F (ProcessorReset, RepreparingAtAnotherRateStartsLikeAFreshInstance)
{
    struct Case { int ampId; double from, to; };
    const Case cases[] = { { 901, 44100.0, 96000.0 }, { 907, 96000.0, 48000.0 }, { 920, 48000.0, 192000.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "amplifier " << c.ampId << " from " << c.from << " to " << c.to);
        // The loud input is 0.1 s of a 220 Hz sine at 0.9 at the old rate, for example 4410
        // samples at 44.1 kHz. The probe is 0.05 s of quiet noise at the new rate, for example
        // 4800 samples at 96 kHz.
        const auto loud = testsig::sine (static_cast<int> (c.from * 0.1), c.from, 220.0, 0.9f);
        const auto probe = testsig::noise (static_cast<int> (c.to * 0.05), 0.05f, 4);

        ZorvekAmpPluginAudioProcessor fresh, moved;
        setChain (fresh, c.ampId);
        fresh.prepareToPlay (c.to, 256);
        const auto expected = play (fresh, probe, 256);

        setChain (moved, c.ampId);
        moved.prepareToPlay (c.from, 256);
        play (moved, loud, 256);
        moved.prepareToPlay (c.to, 256); // no releaseResources in between, as some hosts do
        const auto actual = play (moved, probe, 256);
        EXPECT_TRUE (actual == expected);
        // The quiet probe's output must also stay below full scale.
        EXPECT_LT (testsig::peak (actual), 1.0f);
    }
}

TEST_F (ProcessorTail, ReportsTheDelayAndReverbRingOfTheCurrentSettings)
{
    ZorvekAmpPluginAudioProcessor p;
    // Amplifier and cabinet are bypassed while delay and reverb are on, so the tail comes from the
    // echoes and the reverb ring.
    const auto block = blockFromXml ("<PluginState><AmpBypass Value=\"1\"/><CabBypass Value=\"1\"/><CabEffectID Value=\"810\"/>"
                                     "<DelayBypass Value=\"0\"/><DelayKnobValues><Knob Index=\"0\" Value=\"0.30\"/>"
                                     "<Knob Index=\"1\" Value=\"0.70\"/><Knob Index=\"2\" Value=\"0.40\"/></DelayKnobValues>"
                                     "<ReverbBypass Value=\"0\"/><ReverbMix Value=\"0.50\"/></PluginState>");
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    constexpr double rate = 44100.0;
    p.prepareToPlay (rate, 512);
    const double reported = p.getTailLengthSeconds();
    // The input length below is sized from this value.
    ASSERT_GT (reported, 1.0);

    // A 10 ms burst, then silence: the ring must have fallen 90 dB below the loudest output
    // by the time the reported tail is over.
    auto in = testsig::noise (static_cast<int> (rate * (reported + 1.5)), 0.5f, 8);
    // The burst is 441 samples (10 ms at 44.1 kHz). The buffer runs 1.5 s past the reported tail,
    // so the end of the ring is captured.
    const int burst = static_cast<int> (rate * 0.01);
    std::fill (in.begin() + burst, in.end(), 0.0f);
    const auto out = play (p, in, 512, 1);
    // The floor is the peak times 10^(-90/20), about 3.16e-5 of it.
    const float floor = testsig::peak (out) * std::pow (10.0f, -90.0f / 20.0f);
    int last = 0;
    // Keeps the index of the last sample above the floor; if no sample is above it, last stays 0.
    for (int i = 0; i < static_cast<int> (out.size()); ++i)
        if (std::abs (out[static_cast<std::size_t> (i)]) > floor)
            last = i;
    // For example, last = 88641 gives (88641 - 441) / 44100 = 2.0 s.
    const double measured = (last - burst) / rate;
    EXPECT_LE (measured, reported);
    // An upper bound (the echoes' time and the reverb's decay added), but not a gross one.
    EXPECT_LT (reported, 2.5 * measured);

    // It follows the settings as they change.
    p.setDelayParameter (0, 0.9f);
    // Raising delay knob 0 from 0.30 to 0.90 must lengthen the reported tail.
    EXPECT_GT (p.getTailLengthSeconds(), reported);
    p.setReverbEnabled (false);
    p.setDelayEnabled (false);
    // With both delay and reverb off, the reported tail is exactly zero.
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    p.setReverbEnabled (true);
    EXPECT_GT (p.getTailLengthSeconds(), 1.0);
}
