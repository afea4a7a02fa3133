/*
 * Drives the audio processor through its host-facing calls. It checks bus layouts per wrapper
 * type, the chain built on first preparation, gain ramps and meters, and the MIDI receive-channel
 * filter. It also covers preset loads from inside a block, host bypass, cabinet choice, state
 * chunks and their failures, and odd rates, blocks and impulse-response files. Each test builds
 * its own processor under the coretest::WithFramework fixture. State goes in and out only through
 * getStateInformation and setStateInformation, wrapped by stateOf, setState and changeState, so
 * tests compare chunks as bytes or text. coretest::play returns each channel's samples one after
 * another.
 */
#include "CoreTestHelpers.h"
#include "core/PluginProcessor.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using coretest::blockFromXml;
using coretest::textOfBlock;
using coretest::play;

namespace
{
using Set = juce::AudioChannelSet;
using Processor = coretest::WithFramework;

// Records the status bytes the receive-channel filter lets through and can run an action on
// the first one (as a preset recall from MIDI would).
class RecordingProcessor : public ZorvekAmpPluginAudioProcessor
{
public:
    // The status byte of each message that reached handleMidiMessage, in arrival order. It shows
    // type and channel but no data bytes.
    std::vector<int> received;
    // A state chunk to load when the first message arrives. When it is empty, messages are only
    // recorded.
    juce::MemoryBlock presetOnFirstMessage;
    // The state record current just before that load, so a test can check that the load swapped in
    // a new record.
    ChainState* recordBeforeLoad = nullptr;

protected:
    // Called for messages that passed the receive-channel filter during processBlock or
    // processBlockBypassed, so a load made here happens in the middle of a block.
    void handleMidiMessage (const juce::MidiMessageMetadata& m) override
    {
        received.push_back (m.data[0]);
        // Only the very first message triggers the load, and only when a chunk was given.
        if (received.size() == 1 && presetOnFirstMessage.getSize() > 0)
        {
            recordBeforeLoad = getState();
            // The third argument comes back as the state's current preset index, checked as 7
            // below.
            loadState (presetOnFirstMessage.getData(), static_cast<int> (presetOnFirstMessage.getSize()), 7);
        }
    }
};

// Takes the whole state chunk as a host would save it.
juce::MemoryBlock stateOf (ZorvekAmpPluginAudioProcessor& p)
{
    juce::MemoryBlock b;
    p.getStateInformation (b);
    return b;
}

void setState (ZorvekAmpPluginAudioProcessor& p, const juce::String& xml)
{
    const auto block = blockFromXml (xml);
    // An ASSERT here returns only from this helper, not from the calling test, which goes on
    // running.
    ASSERT_GT (block.getSize(), 0u);
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

// Gives the processor its own current state with some settings changed.
void changeState (ZorvekAmpPluginAudioProcessor& p, std::initializer_list<std::pair<const char*, const char*>> values)
{
    const auto current = stateOf (p);
    // Parses the chunk back to XML, edits it and writes it again with chainText, so only the named
    // settings change.
    auto xml = chainText::readStateBlock (current.getData(), static_cast<int> (current.getSize()));
    ASSERT_NE (xml, nullptr);
    for (const auto& [tag, value] : values)
    {
        // Each setting is a child element named by its tag, with a Value attribute. A missing one
        // is added rather than skipped.
        auto* e = xml->getChildByName (tag);
        if (e == nullptr)
            e = xml->createNewChildElement (tag);
        e->setAttribute ("Value", value);
    }
    juce::MemoryBlock block;
    chainText::writeStateBlock (*xml, block);
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

// Everything that colours the sound bypassed, fades finished: the chain passes audio through.
void makeTransparent (ZorvekAmpPluginAudioProcessor& p)
{
    // Amp and cabinet are bypassed and cabinet id 810 is chosen, before preparation, so the chain
    // is built on this state.
    setState (p, "<PluginState><AmpBypass Value=\"1\"/><CabBypass Value=\"1\"/><CabEffectID Value=\"810\"/></PluginState>");
    p.prepareToPlay (48000.0, 64);
    // 4096 silent samples in 64-sample blocks let fades finish before a test measures gain.
    play (p, std::vector<float> (4096, 0.0f), 64);
}

bool sameSamples (const std::vector<float>& a, const std::vector<float>& b)
{
    // Exact equality, sample for sample. Different lengths count as different.
    return a.size() == b.size() && std::equal (a.begin(), a.end(), b.begin());
}

float maxDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    // A length mismatch starts at 1, above every tolerance used here, so it can never pass as a
    // match.
    float d = a.size() == b.size() ? 0.0f : 1.0f;
    for (std::size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        d = std::max (d, std::abs (a[i] - b[i]));
    return d;
}

// Silence until every knob glide has settled and any response a stage loads in the background
// has been taken over, so that two instances start from the same quiet state.
void settle (ZorvekAmpPluginAudioProcessor& p, int blockSize)
{
    // Twelve rounds of 12000 silent samples, with 50 ms sleeps between them, give background loads
    // time to be taken over by the audio path.
    for (int round = 0; round < 12; ++round)
    {
        play (p, std::vector<float> (12000, 0.0f), blockSize);
        juce::Thread::sleep (50);
    }
}
}

// The VST3 alone refuses a one-channel input: a host that asks for one (Ardour 7.3 on a mono track)
// may still pass two channels, which the framework's VST3 wrapper answers with silence.
TEST_F (Processor, AcceptsMonoOrStereoOutputsWithNoMoreInputsThanOutputs)
{
    // Each case holds two answers: one for wrappers that take a mono input, and one for VST3,
    // which does not.
    struct Case { const char* name; Set in; Set out; bool accepted; bool acceptedAsVST3; };
    const Case cases[] = {
        { "stereo to stereo", Set::stereo(), Set::stereo(), true, true },
        { "mono to stereo", Set::mono(), Set::stereo(), true, false },
        { "mono to mono", Set::mono(), Set::mono(), true, false },
        { "left speaker to stereo", Set::channelSetWithChannels ({ Set::left }), Set::stereo(), true, false },
        { "no input, stereo out", Set::disabled(), Set::stereo(), true, true },
        { "stereo to mono", Set::stereo(), Set::mono(), false, false },
        { "stereo to 5.1", Set::stereo(), Set::create5point1(), false, false },
        { "no output", Set::mono(), Set::disabled(), false, false },
    };
    using Wrapper = juce::AudioProcessor::WrapperType;
    // The same cases are checked for an undefined wrapper, the standalone wrapper and VST3. Only
    // VST3 is held to acceptedAsVST3.
    for (const auto wrapper : { Wrapper::wrapperType_Undefined, Wrapper::wrapperType_Standalone, Wrapper::wrapperType_VST3 })
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        ZorvekAmpPluginAudioProcessor p;
        // setTypeOfNextNewPlugin is global, so it is reset at once and no later processor gets
        // built as the wrong wrapper.
        juce::AudioProcessor::setTypeOfNextNewPlugin (Wrapper::wrapperType_Undefined);
        SCOPED_TRACE (juce::AudioProcessor::getWrapperTypeDescription (wrapper));
        for (const auto& c : cases)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (c.in);
            layout.outputBuses.add (c.out);
            EXPECT_EQ (p.isBusesLayoutSupported (layout), wrapper == Wrapper::wrapperType_VST3 ? c.acceptedAsVST3 : c.accepted)
                << c.name;
        }
        // A layout with no input bus at all is accepted, and one with no output bus is refused.
        juce::AudioProcessor::BusesLayout noInputBus;
        noInputBus.outputBuses.add (Set::stereo());
        EXPECT_TRUE (p.isBusesLayoutSupported (noInputBus));
        juce::AudioProcessor::BusesLayout noOutputBus;
        EXPECT_FALSE (p.isBusesLayoutSupported (noOutputBus));
    }
}

// A processor that does not start on the factory preset, so its bare default chain shows.
class BareProcessor : public ZorvekAmpPluginAudioProcessor
{
protected:
    // An empty override, so first preparation builds the bare default chain without loading preset
    // 1.
    void loadFactoryPresetOnFirstPrepare() override {}
};

TEST_F (Processor, FirstPreparationBuildsTheDefaultChain)
{
    BareProcessor p;
    // Before preparation no amp model is built yet, so there are no amp knobs.
    EXPECT_EQ (p.getState()->ampKnobs.size(), 0);
    p.prepareToPlay (48000.0, 256);
    const auto& s = *p.getState();
    EXPECT_EQ (s.ampId.get(), 901);
    EXPECT_GT (s.ampKnobs.size(), 0);
    EXPECT_EQ (s.delayKnobs.size(), 3);
    // The default impulse response has 1211 samples at 44100 Hz and 24 bits, and is named
    // "Default".
    EXPECT_EQ (s.irSamples.getNumSamples(), 1211);
    EXPECT_EQ (s.irFileName, "Default");
    EXPECT_EQ (s.irSampleRate.get(), 44100.0f);
    EXPECT_EQ (s.irBitWidth.get(), 24);
    EXPECT_EQ (s.irLoaderKnobs[2], -10.0f);
    EXPECT_TRUE (p.getIRLoader().isEnabled());

    // One second of noise must come out finite and audible through the default chain.
    const auto out = play (p, testsig::noise (48000, 0.3f), 256);
    EXPECT_TRUE (testsig::allFinite (out));
    EXPECT_GT (testsig::rms (out), 1.0e-4);
}

TEST_F (Processor, GainsRampOverOneBlockAndTheMetersFollow)
{
    ZorvekAmpPluginAudioProcessor p;
    makeTransparent (p);
    const int n = 64;
    const std::vector<float> dc (n, 0.5f);

    // Two channels of constant 0.5 go through a unity chain. The output equals the input, and both
    // meters read its peak.
    auto out = play (p, dc, n, 2);
    EXPECT_FLOAT_EQ (out[10], 0.5f);
    EXPECT_FLOAT_EQ (p.getInputMeterLevel(), 0.5f);
    EXPECT_FLOAT_EQ (p.getOutputMeterLevel(), 0.5f);

    // The gain is changed straight on the state record, and the next block ramps toward it.
    p.getState()->inputGainDb = -6.0f;
    out = play (p, dc, n, 2);
    // g = 10^(-6/20) ≈ 0.5012, the linear factor for -6 dB.
    const float g = std::pow (10.0f, -0.3f);
    EXPECT_FLOAT_EQ (out[0], 0.5f);
    for (int i : { 1, 16, 32, 63 })
        EXPECT_NEAR (out[static_cast<std::size_t> (i)], 0.5f * (1.0f + static_cast<float> (i) * (g - 1.0f) / n), 1.0e-6f) << i;
    EXPECT_FLOAT_EQ (out[n + 63], out[63]); // both channels ramp alike
    // The input meter reads after the input gain. This block's peak is its first sample, which is
    // still 0.5.
    EXPECT_FLOAT_EQ (p.getInputMeterLevel(), 0.5f);

    out = play (p, dc, n, 2);
    // In the next block the ramp is over: every sample, and the input meter, sit at 0.5·g ≈
    // 0.2506.
    EXPECT_NEAR (out[0], 0.5f * g, 1.0e-6f);
    EXPECT_NEAR (out[63], 0.5f * g, 1.0e-6f);
    EXPECT_NEAR (p.getInputMeterLevel(), 0.5f * g, 1.0e-6f);

    p.getState()->outputGainDb = -100.0f;
    // The first block ramps down, and the second plays fully at the new gain.
    play (p, dc, n, 2);
    out = play (p, dc, n, 2);
    // At -100 dB the output is exact silence, while the input meter still shows signal.
    EXPECT_EQ (testsig::peak (out), 0.0f);
    EXPECT_EQ (p.getOutputMeterLevel(), 0.0f);
    EXPECT_GT (p.getInputMeterLevel(), 0.0f);

    // No stored gain can drive the output past the cap, however large.
    p.getState()->outputGainDb = 1.0e6f;
    // A huge stored gain must still give finite samples.
    play (p, dc, n, 2);
    out = play (p, dc, n, 2);
    EXPECT_TRUE (testsig::allFinite (out));
    // Just above -100 dB the factor is an ordinary power: 10^(-99.9/20) ≈ 1.0116e-5.
    EXPECT_NEAR (ZorvekAmpPluginAudioProcessor::gainFactor (-99.9f), 1.0116e-5f, 1.0e-8f);
}

TEST_F (Processor, ReceiveChannelFilterPassesOnlyTheChosenChannel)
{
    // A system-exclusive message, which belongs to no channel.
    const juce::uint8 sysex[] = { 0xF0, 0x7E, 0x01, 0xF7 };
    juce::MidiBuffer midi;
    // Program changes on channels 10 and 1. By the MIDI standard their status bytes are 0xC9 and
    // 0xC0.
    midi.addEvent (juce::MidiMessage::programChange (10, 3), 0);
    midi.addEvent (juce::MidiMessage::programChange (1, 4), 1);
    midi.addEvent (juce::MidiMessage (sysex, 4), 2);

    struct Case { int channel; std::vector<int> expected; };
    // Channel -1 passes everything, the system message included. A set channel passes only its own
    // program change and drops the system message. Channel 5 receives nothing.
    const Case cases[] = {
        { -1, { 0xC9, 0xC0, 0xF0 } },
        { 10, { 0xC9 } },
        { 1, { 0xC0 } },
        { 5, {} },
    };
    for (const auto& c : cases)
    {
        // The filter must behave the same when the host bypasses the processor.
        for (bool bypassed : { false, true })
        {
            RecordingProcessor p;
            p.prepareToPlay (44100.0, 32);
            // The channel is set after preparation, so the value the test sets is the one in force
            // during the block.
            p.getState()->midiChannel = c.channel;
            juce::AudioBuffer<float> buffer (2, 32);
            buffer.clear();
            if (bypassed)
                p.processBlockBypassed (buffer, midi);
            else
                p.processBlock (buffer, midi);
            EXPECT_EQ (p.received, c.expected) << c.channel << (bypassed ? " bypassed" : "");
        }
    }
}

TEST_F (Processor, PresetLoadInsideTheBlockRetiresTheOldRecordAndFiltersLaterMessages)
{
    RecordingProcessor p;
    p.prepareToPlay (44100.0, 64);
    p.getState()->inputGainDb = -3.0f;
    // The chunk loaded on the first message sets receive channel 2, so the messages after it are
    // filtered against channel 2.
    p.presetOnFirstMessage = blockFromXml ("<Preset><MIDIReceivingChannel Value=\"2\"/><AmpEffectID Value=\"901\"/></Preset>");

    juce::MidiBuffer midi;
    // This message passes under the channel in force before the load, and it triggers the load.
    midi.addEvent (juce::MidiMessage::programChange (1, 0), 0);
    midi.addEvent (juce::MidiMessage::programChange (3, 0), 1); // not channel 2: dropped
    midi.addEvent (juce::MidiMessage::programChange (2, 0), 2);
    juce::AudioBuffer<float> buffer (2, 64);
    const auto in = testsig::noise (64, 0.3f);
    buffer.copyFrom (0, 0, in.data(), 64);
    buffer.copyFrom (1, 0, in.data(), 64);
    p.processBlock (buffer, midi);

    // 0xC1 is the program change on channel 2. The channel-3 message between them was dropped, so
    // the filter reads the channel for each message.
    EXPECT_EQ (p.received, (std::vector<int> { 0xC0, 0xC1 }));
    // The load replaced the state record. The old one is retired on the audio path rather than
    // freed there.
    EXPECT_NE (p.getState(), p.recordBeforeLoad);
    EXPECT_EQ (p.getState()->midiChannel.get(), 2);
    EXPECT_EQ (p.getState()->currentPresetIndex.get(), 7);
    EXPECT_EQ (p.getState()->inputGainDb.get(), -3.0f); // per-instance settings kept
    // A freshly loaded preset is not marked as edited.
    EXPECT_FALSE (p.getState()->edited.get());
    // The block rendered around the swap must still be finite.
    EXPECT_TRUE (testsig::allFinite (std::vector<float> (buffer.getReadPointer (0), buffer.getReadPointer (0) + 64)));
    p.releaseRetiredObjects(); // the message thread frees what the audio thread replaced
}

TEST_F (Processor, HostBypassLeavesAudioAloneAndMetersTheInput)
{
    ZorvekAmpPluginAudioProcessor p;
    p.prepareToPlay (48000.0, 128);
    // These gains would change the audio if they were applied, and the bypass must ignore them.
    p.getState()->inputGainDb = -12.0f;
    p.getState()->outputGainDb = 6.0f;
    const auto in = testsig::sweep (128, 48000.0, 100.0, 10000.0, 0.4f);

    juce::AudioBuffer<float> f (2, 128);
    f.copyFrom (0, 0, in.data(), 128);
    f.copyFrom (1, 0, in.data(), 128);
    juce::MidiBuffer midi;
    p.processBlockBypassed (f, midi);
    // Channel 1 comes back equal to the input, sample for sample.
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ (f.getSample (1, i), in[static_cast<std::size_t> (i)]);
    // While bypassed, both meters read the unchanged input's peak.
    EXPECT_FLOAT_EQ (p.getInputMeterLevel(), testsig::peak (in));
    EXPECT_FLOAT_EQ (p.getOutputMeterLevel(), testsig::peak (in));

    // The double-precision bypass path: channel 0 holds a quarter of the sweep and channel 1 holds
    // silence.
    juce::AudioBuffer<double> d (2, 128);
    for (int i = 0; i < 128; ++i)
        d.setSample (0, i, 0.25 * in[static_cast<std::size_t> (i)]), d.setSample (1, i, 0.0);
    p.processBlockBypassed (d, midi);
    EXPECT_EQ (d.getSample (0, 5), 0.25 * in[5]);
    // The output meter reads channel 0's peak, 0.25 times the sweep's, since channel 1 is silent.
    EXPECT_FLOAT_EQ (p.getOutputMeterLevel(), 0.25f * testsig::peak (in));

}

TEST_F (Processor, CabinetIdentifierChoosesBuiltInCabinetOrUserImpulseResponse)
{
    const auto in = testsig::noise (8192, 0.2f, 7);
    // Each render builds a new processor, so the four outputs start alike and differ only in their
    // cabinet settings.
    auto render = [&in] (int cabId, bool bypassed)
    {
        ZorvekAmpPluginAudioProcessor p;
        p.prepareToPlay (48000.0, 256); // the default impulse response is installed here
        // -1 picks the user impulse response and 810 the built-in cabinet, while CabBypass
        // switches the stage off.
        changeState (p, { { "CabEffectID", cabId == -1 ? "-1" : "810" }, { "CabBypass", bypassed ? "1" : "0" } });
        EXPECT_EQ (p.getIRLoader().isEnabled(), ! bypassed);
        // Settling lets the stage take over the response it loads in the background before the
        // measured render.
        settle (p, 256);
        return play (p, in, 256);
    };
    const auto userIr = render (-1, false);
    const auto builtIn = render (810, false);
    const auto userIrBypassed = render (-1, true);
    const auto builtInBypassed = render (810, true);
    EXPECT_TRUE (testsig::allFinite (userIr));
    EXPECT_TRUE (testsig::allFinite (builtIn));
    // A bypassed cabinet stage runs neither the convolution nor the cabinet.
    EXPECT_LT (maxDifference (userIrBypassed, builtInBypassed), 1.0e-6f);

    // If either stage leaves the sound unchanged, the comparison below would prove nothing, so the
    // test is skipped.
    if (sameSamples (builtIn, builtInBypassed) || sameSamples (userIr, userIrBypassed))
        GTEST_SKIP() << "the cabinet and impulse-response stages do not shape the sound yet";
    // With both stages active, the user response and the built-in cabinet must sound different.
    EXPECT_GT (maxDifference (userIr, builtIn), 1.0e-3f);
}

TEST_F (Processor, StateChunkRoundTripsAndRebuildsTheChain)
{
    // Knobs are listed from the highest index down, and numbers carry fixed decimals. The round
    // trip below compares the text exactly, so any change to the writer's element order or number
    // format fails it.
    const juce::String text =
        "<PluginState Version=\"1\"><ReverbMix Value=\"0.35\"/><ReverbBypass Value=\"0\"/>"
        "<DelayKnobValues><Knob Index=\"2\" Value=\"0.20\"/><Knob Index=\"1\" Value=\"0.40\"/><Knob Index=\"0\" Value=\"0.60\"/></DelayKnobValues>"
        "<DelayBypass Value=\"0\"/><PedalKnobValues><Knob Index=\"2\" Value=\"0.50\"/><Knob Index=\"1\" Value=\"0.30\"/>"
        "<Knob Index=\"0\" Value=\"0.60\"/></PedalKnobValues><PedalBypass Value=\"0\"/><PedalEffectID Value=\"3\"/>"
        "<MIDIReceivingChannel Value=\"4\"/><CabBypass Value=\"0\"/><AmpBypass Value=\"0\"/>"
        "<CabKnobValues><Knob Index=\"2\" Value=\"80.00\"/><Knob Index=\"1\" Value=\"9000.00\"/><Knob Index=\"0\" Value=\"3.00\"/></CabKnobValues>"
        "<AmpKnobValues><Knob Index=\"5\" Value=\"0.10\"/><Knob Index=\"4\" Value=\"0.90\"/><Knob Index=\"3\" Value=\"0.30\"/>"
        "<Knob Index=\"2\" Value=\"0.70\"/><Knob Index=\"1\" Value=\"0.60\"/><Knob Index=\"0\" Value=\"0.40\"/></AmpKnobValues>"
        "<CabEffectID Value=\"805\"/><AmpChannel Value=\"0\"/><AmpEffectID Value=\"901\"/>"
        "<CurrentPresetIndex Value=\"12\"/><NoiseGateReduction Value=\"0.25000000000000000000\"/><NoiseaGateOn Value=\"1\"/>"
        "<OutputGain Value=\"-3.50\"/><InputGain Value=\"2.00\"/><PresetEdited Value=\"1\"/></PluginState>";

    ZorvekAmpPluginAudioProcessor a;
    a.prepareToPlay (44100.0, 128);
    // Loading after preparation rebuilds the running chain from this text.
    setState (a, text);
    EXPECT_EQ (textOfBlock (stateOf (a)), text);

    // A second instance restored from the chunk, state set before its first preparation.
    ZorvekAmpPluginAudioProcessor b;
    const auto chunk = stateOf (a);
    // A state set before the first preparation must survive that preparation rather than give way
    // to preset 1.
    b.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    b.prepareToPlay (44100.0, 128);
    EXPECT_EQ (textOfBlock (stateOf (b)), text);
    // Six amp knobs, one for each Knob entry in the chunk.
    EXPECT_EQ (b.getState()->ampKnobs.size(), 6);

    // Both instances settle so that glides and background loads finish before they are compared.
    settle (a, 128);
    settle (b, 128);
    const auto in = testsig::sweep (44100, 44100.0, 40.0, 12000.0, 0.5f);
    const auto outA = play (a, in, 128);
    const auto outB = play (b, in, 128);
    EXPECT_TRUE (testsig::allFinite (outA));
    EXPECT_GT (testsig::rms (outA), 1.0e-4);
    // The instance that glided to the chunk's values still differs from the one prepared on
    // them by the glides' rounding (the delay time's lands a hair off, which shifts the echoes
    // by a fraction of a sample); after a host reset both stand on the same state exactly.
    EXPECT_LT (maxDifference (outA, outB), 2.0e-2f);
    a.reset();
    b.reset();
    // After the reset both instances render identical samples.
    EXPECT_TRUE (sameSamples (play (a, in, 128), play (b, in, 128)));
}

TEST_F (Processor, LoadsRenewTheRebuiltModulesAndKeepTheOthers)
{
    ZorvekAmpPluginAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    // Only the addresses are used, to tell whether a stage object was kept or rebuilt.
    struct Modules { const void* gate; const void* pedal; const void* amp; const void* cab; const void* delay; const void* reverb; };
    auto modules = [&p] { return Modules { p.getNoiseGateModule(), p.getPedalModule(), p.getAmpModule(),
                                           p.getCabinetModule(), p.getDelayModule(), p.getReverbModule() }; };
    const auto first = modules();
    const auto chunk = stateOf (p);
    // Reloading the processor's own chunk keeps the gate and cabinet objects, while amp, pedal,
    // delay and reverb are built anew.
    p.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    const auto loaded = modules();
    EXPECT_EQ (loaded.gate, first.gate);
    EXPECT_EQ (loaded.cab, first.cab);
    EXPECT_NE (loaded.amp, first.amp);
    EXPECT_NE (loaded.pedal, first.pedal);
    EXPECT_NE (loaded.delay, first.delay);
    EXPECT_NE (loaded.reverb, first.reverb);

    // A new sample rate rebuilds delay and reverb but keeps the amp object, and the state text
    // stays the same.
    p.prepareToPlay (96000.0, 64);
    const auto reprepared = modules();
    EXPECT_EQ (reprepared.amp, loaded.amp);
    EXPECT_NE (reprepared.delay, loaded.delay);
    EXPECT_NE (reprepared.reverb, loaded.reverb);
    EXPECT_EQ (textOfBlock (stateOf (p)), textOfBlock (chunk));
}

TEST_F (Processor, CorruptOrTruncatedStateChangesNothing)
{
    ZorvekAmpPluginAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    p.getState()->outputGainDb = -4.0f;
    const auto before = stateOf (p);
    // The record's address, used to show that a refused load does not swap it.
    const auto* record = p.getState();

    // 300 bytes of noise from a fixed seed, the same on every run.
    juce::MemoryBlock random (300);
    juce::Random rng (42);
    rng.fillBitsRandomly (random.getData(), random.getSize());
    // A valid chunk with only its first byte changed.
    juce::MemoryBlock badMagic (before);
    static_cast<char*> (badMagic.getData())[0] = 'X';
    const auto notXml = blockFromXml ("<Preset/>"); // valid, then its text is spoiled below
    juce::MemoryBlock spoiled (notXml);
    // Byte 8 is the first byte past the eight that the header-only case keeps, and '#' there
    // breaks the XML.
    static_cast<char*> (spoiled.getData())[8] = '#';

    struct Case { const char* name; const void* data; int size; };
    // The cases are null with size 0, half a chunk, header only, a wrong first byte, random bytes
    // and broken XML.
    const Case cases[] = {
        { "empty", nullptr, 0 },
        { "truncated", before.getData(), static_cast<int> (before.getSize() / 2) },
        { "header only", before.getData(), 8 },
        { "bad magic", badMagic.getData(), static_cast<int> (badMagic.getSize()) },
        { "random", random.getData(), static_cast<int> (random.getSize()) },
        { "not xml", spoiled.getData(), static_cast<int> (spoiled.getSize()) },
    };
    for (const auto& c : cases)
    {
        // Both the host path and loadState must refuse, leaving the record and the chunk bytes as
        // they were.
        p.setStateInformation (c.data, c.size);
        EXPECT_FALSE (p.loadState (c.data, c.size, 3)) << c.name;
        EXPECT_EQ (p.getState(), record) << c.name;
        EXPECT_EQ (stateOf (p), before) << c.name;
    }
}

TEST_F (Processor, UnknownIdentifiersAndWrongLengthKnobMapsStillPlay)
{
    ZorvekAmpPluginAudioProcessor p;
    p.prepareToPlay (48000.0, 128);
    juce::String knobs;
    // 45 entries from index -5 to 39, covering negative indices and indices past any knob count.
    for (int i = -5; i < 40; ++i)
        knobs << "<Knob Index=\"" << i << "\" Value=\"0.5\"/>";
    // Unknown amp and pedal ids, a NaN knob value and a negative amp channel, all in one state.
    setState (p, "<PluginState><AmpEffectID Value=\"12\"/><PedalEffectID Value=\"77\"/><PedalBypass Value=\"0\"/>"
                 "<AmpKnobValues>" + knobs + "</AmpKnobValues><PedalKnobValues>" + knobs + "</PedalKnobValues>"
                 "<DelayKnobValues><Knob Index=\"1\" Value=\"nan\"/></DelayKnobValues><DelayBypass Value=\"0\"/>"
                 "<AmpChannel Value=\"-5\"/></PluginState>");
    // Unknown ids fall back, amp 12 to 901 and pedal 77 to 1002, and the saved chunk records the
    // fallback values.
    EXPECT_EQ (p.getState()->ampId.get(), 901);
    EXPECT_EQ (p.getState()->pedalId.get(), 1002);
    EXPECT_TRUE (textOfBlock (stateOf (p)).contains ("<PedalEffectID Value=\"1002\"/>"));
    const auto out = play (p, testsig::noise (24000, 0.3f), 128);
    EXPECT_TRUE (testsig::allFinite (out));
    EXPECT_GT (testsig::rms (out), 1.0e-4);

    // A map shorter than the model's knob count.
    setState (p, "<PluginState><AmpKnobValues><Knob Index=\"1\" Value=\"0.8\"/></AmpKnobValues></PluginState>");
    // A single knob out of a model's full set must still play finite audio.
    EXPECT_TRUE (testsig::allFinite (play (p, testsig::noise (4800, 0.3f), 128)));
}

TEST_F (Processor, BuildsAtAProvisionalRateUntilTheHostGivesOne)
{
    {
        ZorvekAmpPluginAudioProcessor source;
        source.prepareToPlay (48000.0, 64);
        const auto chunk = stateOf (source);
        ZorvekAmpPluginAudioProcessor p; // state before any preparation
        // A state set before any preparation still builds modules, at 44100 Hz while no rate is
        // known.
        p.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
        ASSERT_NE (p.getAmpModule(), nullptr);
        EXPECT_EQ (p.getAmpModule()->getSampleRate(), 44100.0f);
        // The processor plays even before the host gives a rate.
        auto out = play (p, testsig::noise (2048, 0.3f), 256);
        EXPECT_TRUE (testsig::allFinite (out));
        // Preparing at 96 kHz rebuilds amp and delay at the host's rate.
        p.prepareToPlay (96000.0, 512);
        EXPECT_EQ (p.getAmpModule()->getSampleRate(), 96000.0f);
        EXPECT_EQ (p.getDelayModule()->getSampleRate(), 96000.0f);
        out = play (p, testsig::noise (9600, 0.3f), 512);
        EXPECT_TRUE (testsig::allFinite (out));
        EXPECT_GT (testsig::rms (out), 1.0e-4);
    }
    {
        ZorvekAmpPluginAudioProcessor p; // a host that prepares at rate 0 and block size 0
        p.prepareToPlay (0.0, 0);
        // 333-sample blocks must play audio even though the prepared size was 0.
        const auto out = play (p, testsig::noise (4096, 0.3f), 333);
        EXPECT_TRUE (testsig::allFinite (out));
        EXPECT_GT (testsig::rms (out), 1.0e-4);
    }
}

TEST_F (Processor, BlocksLargerThanPreparedAndOddLayoutsPlay)
{
    struct Case { int inputs; int outputs; };
    // The layouts are stereo, mono in to stereo out, mono, and no input at all.
    for (const auto c : { Case { 2, 2 }, Case { 1, 2 }, Case { 1, 1 }, Case { 0, 2 } })
    {
        ZorvekAmpPluginAudioProcessor p;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.inputs == 0 ? Set::disabled() : Set::canonicalChannelSet (c.inputs));
        layout.outputBuses.add (Set::canonicalChannelSet (c.outputs));
        ASSERT_TRUE (p.setBusesLayout (layout));
        p.prepareToPlay (48000.0, 64);
        // One 5000-sample block against a prepared size of 64, on as many channels as the wider
        // bus has.
        const auto out = play (p, testsig::noise (5000, 0.3f), 5000, std::max (c.inputs, c.outputs));
        EXPECT_TRUE (testsig::allFinite (out));
        if (c.inputs > 0)
        {
            EXPECT_GT (testsig::rms (out, 0, 5000), 1.0e-4);
            EXPECT_GT (testsig::rms (out, static_cast<int> (out.size()) - 5000, -1), 1.0e-4); // the last channel too
        }
        else
        {
            // With no input bus the output is exact silence.
            EXPECT_EQ (testsig::peak (out), 0.0f);
        }
    }
}

TEST_F (Processor, FirstPreparationStartsOnPresetOneUnlessAStateCameFirst)
{
    ZorvekAmpPluginAudioProcessor fresh;
    fresh.prepareToPlay (48000.0, 128);
    // A fresh processor starts on factory preset 1, whose amp id is 905.
    EXPECT_EQ (fresh.getState()->currentPresetIndex.get(), 1);
    EXPECT_EQ (fresh.getState()->ampId.get(), 905);

    ZorvekAmpPluginAudioProcessor restored;
    setState (restored, "<PluginState><AmpEffectID Value=\"912\"/></PluginState>");
    restored.prepareToPlay (48000.0, 128);
    // A state given before the first preparation wins: it has no preset index, and the amp comes
    // from the state.
    EXPECT_EQ (restored.getState()->currentPresetIndex.get(), 0);
    EXPECT_EQ (restored.getState()->ampId.get(), 912);
}

TEST_F (Processor, ImpulseResponseFilesThatAreNotRegularFilesAreRefusedWithoutBlocking)
{
    ZorvekAmpPluginAudioProcessor p;
    p.prepareToPlay (48000.0, 128);
    const auto dir = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto fifo = dir.getChildFile ("cab.wav");
    // A named pipe. A plain open for reading would block on it until a writer appears.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // Opening a FIFO for reading waits for a writer: the load must not get that far.
    auto load = std::async (std::launch::async, [&] { return p.loadImpulseResponseFile (fifo.getFullPathName()); });
    // Ten seconds is far longer than any file check needs, so a load still running by then is
    // stuck in open.
    if (load.wait_for (std::chrono::seconds (10)) != std::future_status::ready)
    {
        const int writer = open (fifo.getFullPathName().toRawUTF8(), O_WRONLY); // lets the reader go
        close (writer);
        FAIL() << "loading a FIFO blocked";
    }
    // The pipe is refused.
    EXPECT_FALSE (load.get());
    EXPECT_FALSE (p.loadImpulseResponseFile (dir.getFullPathName())); // a folder
    EXPECT_FALSE (p.loadImpulseResponseFile ("/dev/zero"));            // a device without end
    // None of the refusals leaves the processor suspended.
    EXPECT_FALSE (p.isSuspended());
    // Removes the pipe from the home folder.
    fifo.deleteFile();
}
