// MIDI that recalls presets, steps through them, sets the output volume or completes a learn
// neither allocates nor frees inside the audio callback: it only leaves requests behind, and the
// message thread serves them while audio goes on, holding the callback lock only to swap.
#include "AllocationCounter.h"

#include "core/MIDIConfig.h"
#include "core/PluginProcessor.h"
#include "support/MessagePump.h"
#include "support/PacedAudioThread.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <type_traits>

#include <pthread.h>
#include <unistd.h>

TEST (RealTime, MidiActionsInsideTheBlockNeitherAllocateNorFree)
{
    const juce::ScopedJuceInitialiser_GUI framework; // the processor starts timers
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

namespace
{
// Counts the heap use, file access and sleeps of every audio callback, on whichever thread runs it.
class CountingProcessor final : public ZorvekAmpPluginAudioProcessor
{
public:
    using ZorvekAmpPluginAudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        alloccount::Scope scope;
        ZorvekAmpPluginAudioProcessor::processBlock (buffer, midi);
        const auto c = scope.get();
        allocations += c.allocations;
        frees += c.frees;
        fileAccesses += c.fileAccesses;
        sleeps += c.sleeps;
        ++blocks;
    }
    std::atomic<std::size_t> allocations { 0 }, frees { 0 }, fileAccesses { 0 }, sleeps { 0 };
    std::atomic<int> blocks { 0 };
};

// Whether the thread that made this holds the processor's callback lock. The framework's lock is
// a glibc mutex, which keeps its owner's thread id.
class CallbackLockOwner
{
public:
    explicit CallbackLockOwner (const juce::AudioProcessor& p)
        : mutex (reinterpret_cast<const pthread_mutex_t&> (p.getCallbackLock())), thread (gettid())
    {
    }
    static bool holds (const void* self)
    {
        const auto& o = *static_cast<const CallbackLockOwner*> (self);
        return __atomic_load_n (&o.mutex.__data.__owner, __ATOMIC_RELAXED) == o.thread;
    }

private:
    static_assert (sizeof (juce::CriticalSection) == sizeof (pthread_mutex_t) && std::is_standard_layout_v<juce::CriticalSection>,
                   "the framework's lock is a bare pthread mutex");
    const pthread_mutex_t& mutex;
    const pid_t thread;
};
}

// Program changes while an audio thread plays at a device's pace. A callback waits only for the
// callback lock, which the message thread takes to swap a recalled preset's chain in; the recall's
// work (database read, parsing, chain build, all of which allocate) runs before that, while the
// old chain plays. So no callback allocates, frees, opens or reads a file or sleeps, and neither
// does the message thread while it holds the callback lock: all it does there is the swap. A
// busy machine can delay either thread, but it cannot move work into a callback or under the
// lock; a recall that read, built or slept under the lock fails here, however fast the machine.
TEST (MidiHandler, ProgramChangesWhileAudioRunsNeverStallABlock)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CountingProcessor p; // loads the map from the settings file
    MIDIConfig::setDefaults();
    MIDIConfig::programChanges()[1].presetId = 11;
    MIDIConfig::programChanges()[2].presetId = 25;
    const double rate = 48000.0;
    const int block = 128;
    p.prepareToPlay (rate, block);

    // This (message) thread's work under the lock is counted, so the lock's owner must show.
    const CallbackLockOwner owner (p);
    {
        const juce::ScopedLock sl (p.getCallbackLock());
        ASSERT_TRUE (CallbackLockOwner::holds (&owner));
    }
    ASSERT_FALSE (CallbackLockOwner::holds (&owner));

    const auto signal = testsig::sine (static_cast<int> (rate), rate, 220.0, 0.2f);
    testsig::PacedAudioThread audio (p, rate, block, signal);
    alloccount::Counts underTheLock;
    {
        const alloccount::Scope messageThread (CallbackLockOwner::holds, &owner);
        for (const int program : { 1, 2, 1, 2 })
        {
            audio.sendProgramChange (program);
            const int expected = MIDIConfig::programChanges()[static_cast<std::size_t> (program)].presetId;
            EXPECT_TRUE (testsig::pumpUntil ([&] { return p.getState()->currentPresetIndex == expected; })) << program;
            // The new chain plays for a while before the next change.
            const int played = p.blocks;
            EXPECT_TRUE (testsig::pumpUntil ([&] { return p.blocks >= played + 16; })) << program;
        }
        underTheLock = messageThread.get();
    }
    audio.stop();
    EXPECT_EQ (p.allocations.load(), 0u) << "in " << p.blocks << " callbacks";
    EXPECT_EQ (p.frees.load(), 0u) << "in " << p.blocks << " callbacks";
    EXPECT_EQ (p.fileAccesses.load(), 0u) << "in " << p.blocks << " callbacks";
    EXPECT_EQ (p.sleeps.load(), 0u) << "in " << p.blocks << " callbacks";
    EXPECT_EQ (underTheLock.allocations, 0u) << "while the message thread held the callback lock";
    EXPECT_EQ (underTheLock.frees, 0u) << "while the message thread held the callback lock";
    EXPECT_EQ (underTheLock.fileAccesses, 0u) << "while the message thread held the callback lock";
    EXPECT_EQ (underTheLock.sleeps, 0u) << "while the message thread held the callback lock";
    MIDIConfig::setDefaults();
}
