// Timing while presets are recalled by MIDI. This executable runs alone (never beside other
// tests), so the figures are the processor's and not the busy machine's.
#include "core/MIDIConfig.h"
#include "core/PluginProcessor.h"
#include "support/MessagePump.h"
#include "support/PacedAudioThread.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using testsig::pump;
using testsig::pumpUntil;

TEST (MidiHandler, ProgramChangesWhileAudioRunsNeverStallABlock)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ZorvekAmpPluginAudioProcessor p; // loads the map from the settings file
    MIDIConfig::setDefaults();
    MIDIConfig::programChanges()[1].presetId = 11;
    MIDIConfig::programChanges()[2].presetId = 25;
    const double rate = 48000.0;
    const int block = 128;
    p.prepareToPlay (rate, block);

    const auto signal = testsig::sine (static_cast<int> (rate), rate, 220.0, 0.2f);
    testsig::PacedAudioThread audio (p, rate, block, signal);

    for (const int program : { 1, 2, 1, 2 })
    {
        audio.sendProgramChange (program);
        const int expected = MIDIConfig::programChanges()[static_cast<std::size_t> (program)].presetId;
        EXPECT_TRUE (pumpUntil ([&] { return p.getState()->currentPresetIndex == expected; })) << program;
        pump (30);
    }
    audio.stop();

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "timing means nothing under a sanitizer; the recall itself was checked above";
#endif
    // The recall's work (database, parse, chain build) never runs inside the callback: its own CPU
    // time stays under one block. Wall time, lock wait included, gets room for a busy machine.
    EXPECT_LT (audio.longestProcessCpuSeconds, block / rate) << "longest block " << audio.longestProcessCpuSeconds * 1000.0 << " ms of CPU";
    EXPECT_LT (audio.longestCallbackSeconds, 5.0 * block / rate) << "longest callback " << audio.longestCallbackSeconds * 1000.0 << " ms";
    EXPECT_LE (audio.longestSkippedRun, 1) << audio.skippedBlocks << " blocks skipped";
}
