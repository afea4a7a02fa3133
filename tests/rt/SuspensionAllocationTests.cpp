// While a preset recall, a state load, a cabinet change or an impulse-response file load holds
// processing suspended, only finished objects are swapped: nothing is read, decoded, converted
// or allocated then, so the suspension lasts no longer than the swaps.
#include "AllocationCounter.h"

#include "core/PluginProcessor.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
bool isSuspended (const void* processor)
{
    return static_cast<const ZorvekAmpPluginAudioProcessor*> (processor)->isSuspended();
}

juce::File writeResponseFile()
{
    const auto file = juce::File::createTempFile (".wav");
    const auto samples = testsig::noise (30000, 0.3f, 5);
    juce::AudioBuffer<float> buffer (2, static_cast<int> (samples.size()));
    for (int ch = 0; ch < 2; ++ch)
        buffer.copyFrom (ch, 0, samples.data(), buffer.getNumSamples());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 96000.0, 2, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    return file;
}
}

TEST (RealTime, NothingIsAllocatedWhileProcessingIsSuspended)
{
    const juce::ScopedJuceInitialiser_GUI framework; // the processor starts timers
    ZorvekAmpPluginAudioProcessor p;
    p.prepareToPlay (48000.0, 128);
    const auto file = writeResponseFile();

    alloccount::Scope scope (isSuspended, &p);
    for (int preset : { 2, 5, 12, 20, 33 })
        EXPECT_TRUE (p.loadPresetFromStore (preset)) << preset;
    p.setCabModel (815);
    EXPECT_TRUE (p.loadImpulseResponseFile (file.getFullPathName()));
    p.setCabModel (-1);
    juce::MemoryBlock state;
    p.getStateInformation (state); // with the user response
    p.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_EQ (scope.get().allocations, 0u);
    EXPECT_EQ (scope.get().frees, 0u);
    file.deleteFile();
}
