// The host keeps the processor's state as one opaque chunk and sees no parameters: it learns that
// the state changed (and a session needs saving) only from the processor's "state changed" notice.
// Every change a user or MIDI makes sends one, on the message thread, a burst of changes one
// notice; a state the host restores sends none.
#include "core/MIDIConfig.h"
#include "core/PluginProcessor.h"
#include "core/PresetsManager.h"
#include "support/HostNotices.h"
#include "support/MessagePump.h"
#include "support/MidiBlocks.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using testsig::pump;
using testsig::pumpUntil;

struct HostNoticeTest : ::testing::Test
{
    void SetUp() override
    {
        MIDIConfig::setDefaults();
        p.prepareToPlay (48000.0, 256);
        pump (400);
    }
    void TearDown() override { MIDIConfig::setDefaults(); }

    juce::ScopedJuceInitialiser_GUI gui;
    ZorvekAmpPluginAudioProcessor p;
    HostNotices notices { p };
};
}

TEST_F (HostNoticeTest, EveryChangeOfTheSettersTellsTheHost)
{
    EXPECT_EQ (notices.count(), 0) << "preparing is no change of the user's";
    struct Change
    {
        const char* name;
        std::function<void()> make;
    };
    const Change changes[] = {
        { "input gain", [&] { p.setInputGain (3.0f); } },
        { "output gain", [&] { p.setOutputGain (-3.0f, false); } },
        { "noise gate switch", [&] { p.setNoiseGateEnabled (! p.getState()->noiseGateOn.get()); } },
        { "noise gate knob", [&] { p.setNoiseGateReduction (0.3f); } },
        { "amplifier model", [&] { p.setAmpModel (902, nullptr); } },
        { "amplifier knob", [&] { p.setAmpParameter (0, 0.7f); } },
        { "amplifier power", [&] { p.setAmpEnabled (false); } },
        { "amplifier channel", [&] { p.setAmpChannel (1); } },
        { "cabinet model", [&] { p.setCabModel (805); } },
        { "cabinet knob", [&] { p.setCabParameter (0, 3.0f); } },
        { "cabinet power", [&] { p.setCabEnabled (false); } },
        { "user impulse response as cabinet", [&] { p.setCabModel (-1); } },
        { "impulse-response knob", [&] { p.setIRLoaderParameter (2, -5.0f); } },
        { "impulse-response file (unreadable)", [&] { p.loadImpulseResponseFile ("/nonexistent/cab.wav"); } },
        { "pedal model", [&] { p.setPedalModel (3); } },
        { "pedal knob", [&] { p.setPedalParameter (0, 0.2f); } },
        { "pedal power", [&] { p.setPedalEnabled (! p.getState()->pedalBypass.get()); } },
        { "delay knob", [&] { p.setDelayParameter (1, 0.4f); } },
        { "delay power", [&] { p.setDelayEnabled (p.getState()->delayBypass.get()); } },
        { "reverb mix", [&] { p.setReverbMix (0.3f); } },
        { "reverb power", [&] { p.setReverbEnabled (p.getState()->reverbBypass.get()); } },
    };
    for (const auto& change : changes)
    {
        const int before = notices.count();
        change.make();
        EXPECT_EQ (notices.count(), before) << change.name << ": told later, on the message loop";
        EXPECT_TRUE (pumpUntil ([&] { return notices.count() > before; })) << change.name;
    }
}

TEST_F (HostNoticeTest, ABurstOfChangesIsOneNoticeAndARestoreDropsWhatWasPending)
{
    for (int i = 0; i < 100; ++i)
        p.setAmpParameter (1, static_cast<float> (i) / 100.0f);
    pump (600);
    EXPECT_EQ (notices.count(), 1);

    // The host restores its state right after a change: the change is gone, and so is its notice.
    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    p.setReverbMix (0.9f);
    p.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    pump (600);
    EXPECT_EQ (notices.count(), 1);
}

// MIDI acts on the audio thread, which only raises a flag; the message side sends the notice.
TEST_F (HostNoticeTest, PresetsRecalledAndVolumeSetByMidiTellTheHost)
{
    MIDIConfig::programChanges()[5].presetId = 2;
    MIDIConfig::findAction (MIDIConfig::outputVolume)->ccNumber = 7;
    MIDIConfig::findAction (MIDIConfig::nextPreset)->ccNumber = 80;

    int expected = 0;
    for (const auto& message : { juce::MidiMessage::programChange (1, 5), juce::MidiMessage::controllerEvent (1, 80, 127),
                                 juce::MidiMessage::controllerEvent (1, 7, 90) })
    {
        SCOPED_TRACE (message.getDescription());
        playMidi (p, { message });
        ++expected;
        EXPECT_TRUE (notices.settlesAt (expected)) << notices.count() << " notices, not " << expected;
    }
    EXPECT_EQ (p.getState()->currentPresetIndex.get(), PresetsManager::getInstance()->getNeighbourPresetId (2, true))
        << "preset 2, then the next one";

    // A program change for no preset changes nothing.
    playMidi (p, { juce::MidiMessage::programChange (1, 6) });
    pump (600);
    EXPECT_EQ (notices.count(), expected);
}
