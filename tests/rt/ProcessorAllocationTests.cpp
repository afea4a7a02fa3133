// The processor's audio callback neither allocates nor frees in steady state, for every
// amplifier and several block sizes, while knobs move, stages are bypassed and un-bypassed and
// MIDI volume changes arrive. The setters run outside the counted scope, as on the message thread.
#include "AllocationCounter.h"

#include "core/MIDIConfig.h"
#include "core/ModuleFactories.h"
#include "core/PluginProcessor.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <string>

TEST (RealTime, ProcessBlockNeitherAllocatesNorFreesForAnyAmplifier)
{
    const juce::ScopedJuceInitialiser_GUI framework; // the processor starts timers
    ZorvekAmpPluginAudioProcessor p;
    MIDIConfig::setDefaults();
    MIDIConfig::findAction (MIDIConfig::outputVolume)->ccNumber = 7;
    const auto noise = testsig::noise (1024, 0.3f, 3);

    for (int blockSize : { 1, 32, 128, 1024 })
    {
        p.prepareToPlay (48000.0, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int id = 901; id <= 935; ++id)
        {
            if (id != 901 && ! ampHasOwnModel (id))
                continue;
            p.setAmpModel (id, nullptr);
            p.setPedalEnabled (true);
            p.setDelayEnabled (true);
            p.setReverbEnabled (true);
            p.setNoiseGateEnabled (true);
            juce::MidiBuffer none;
            for (int warm = 0; warm < 4; ++warm)
                p.processBlock (buffer, none);

            alloccount::Counts total;
            for (int b = 0; b < 24; ++b)
            {
                for (int k = 0; k < 11; ++k)
                    p.setAmpParameter (k, static_cast<float> ((b + k) % 10) / 9.0f);
                p.setPedalParameter (b % 3, 0.3f + 0.02f * static_cast<float> (b));
                p.setDelayParameter (b % 3, 0.5f);
                p.setReverbMix (0.1f * static_cast<float> (b % 8));
                p.setCabParameter (0, static_cast<float> (b % 5) - 2.0f);
                p.setAmpEnabled (b % 6 != 3);
                p.setPedalEnabled (b % 5 != 2);
                p.setCabEnabled (b % 7 != 4);
                for (int c = 0; c < 2; ++c)
                    buffer.copyFrom (c, 0, noise.data(), blockSize);
                juce::MidiBuffer midi;
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, (b * 17) % 128), 0);

                alloccount::Scope scope;
                p.processBlock (buffer, midi);
                const auto c = scope.get();
                total.allocations += c.allocations;
                total.frees += c.frees;
            }
            EXPECT_EQ (total.allocations, 0u) << "amp " << id << " block " << blockSize;
            EXPECT_EQ (total.frees, 0u) << "amp " << id << " block " << blockSize;

            // A host's reset clears every stage in place.
            alloccount::Scope scope;
            p.reset();
            p.processBlock (buffer, none);
            EXPECT_EQ (scope.get().allocations, 0u) << "reset, amp " << id << " block " << blockSize;
            EXPECT_EQ (scope.get().frees, 0u) << "reset, amp " << id << " block " << blockSize;
        }
    }
    MIDIConfig::setDefaults();
}

// A host that switches the plug-in off and on again with the same rate and block size (Ardour
// 7.3 does it on its audio thread whenever a track's pin connections change) gets the chain it
// has, cleared in place: nothing is allocated or freed, and the modules stay the same objects.
TEST (RealTime, ReactivationWithTheSameSetUpNeitherAllocatesNorFrees)
{
    const juce::ScopedJuceInitialiser_GUI framework; // the processor starts timers
    ZorvekAmpPluginAudioProcessor p;
    const auto noise = testsig::noise (1024, 0.3f, 5);
    for (int blockSize : { 1, 1024 })
    {
        for (int id : { 901, 920, 926 })
        {
            p.prepareToPlay (48000.0, blockSize);
            p.setAmpModel (id, nullptr);
            p.setPedalEnabled (true);
            p.setDelayEnabled (true);
            p.setReverbEnabled (true);
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer none;
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, noise.data(), blockSize);
            p.processBlock (buffer, none);
            const auto* delay = p.getDelayModule();
            const auto* reverb = p.getReverbModule();

            alloccount::Scope scope;
            p.releaseResources();   // setActive (false)
            p.reset();              // setProcessing (false)
            p.prepareToPlay (48000.0, blockSize);
            p.processBlock (buffer, none);
            EXPECT_EQ (scope.get().allocations, 0u) << "amp " << id << " block " << blockSize;
            EXPECT_EQ (scope.get().frees, 0u) << "amp " << id << " block " << blockSize;
            EXPECT_EQ (p.getDelayModule(), delay);
            EXPECT_EQ (p.getReverbModule(), reverb);
        }
    }
}
