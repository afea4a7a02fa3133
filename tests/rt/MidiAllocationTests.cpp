// MIDI that recalls presets, steps through them, sets the output volume or completes a learn
// neither allocates nor frees inside the audio callback: it only leaves requests behind.
#include "AllocationCounter.h"

#include "core/MIDIConfig.h"
#include "core/PluginProcessor.h"

#include <gtest/gtest.h>

TEST (RealTime, MidiActionsInsideTheBlockNeitherAllocateNorFree)
{
    ZorvekAmpPluginAudioProcessor p;
    MIDIConfig::setDefaults();
    MIDIConfig::programChanges()[4].presetId = 12;
    MIDIConfig::findAction (MIDIConfig::nextPreset)->ccNumber = 80;
    MIDIConfig::findAction (MIDIConfig::previousPreset)->ccNumber = 81;
    MIDIConfig::findAction (MIDIConfig::outputVolume)->ccNumber = 7;
    p.prepareToPlay (48000.0, 128);

    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer none;
    for (int i = 0; i < 8; ++i)
        p.processBlock (buffer, none);

    juce::Component target;
    p.getMidiInputHandler().armLearn (MIDIConfig::outputVolume, &target);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 9, 100), 0); // completes the learn
    midi.addEvent (juce::MidiMessage::programChange (1, 4), 1);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 80, 127), 2);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 81, 127), 3);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 9, 64), 4);
    const juce::uint8 sysex[] = { 0xF0, 0x7E, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xF7 };
    midi.addEvent (sysex, static_cast<int> (sizeof (sysex)), 5);

    alloccount::Counts counts;
    {
        alloccount::Scope scope;
        p.processBlock (buffer, midi);
        counts = scope.get();
    }
    EXPECT_EQ (counts.allocations, 0u);
    EXPECT_EQ (counts.frees, 0u);
    EXPECT_EQ (MIDIConfig::findAction (MIDIConfig::outputVolume)->ccNumber.load(), 9);
    EXPECT_NEAR (p.getState()->outputGainDb.get(), MidiInputHandler::ccValueToOutputGain (64.0f / 127.0f), 1.0e-4f);
    EXPECT_EQ (p.getState()->currentPresetIndex.get(), 1); // served later by the message thread
    p.getMidiInputHandler().cancelLearn();
    MIDIConfig::setDefaults();
}
