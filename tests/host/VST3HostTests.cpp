// Loads the built VST3 bundle through the framework's own VST3 hosting, headless, and plays it.
#include "support/TestSignals.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
class VST3Host : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load (double rate, int blockSize)
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, QUARVO_VST3_PATH);
        if (types.isEmpty())
            return nullptr;
        juce::String error;
        auto instance = format.createInstanceFromDescription (*types[0], rate, blockSize, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        if (instance != nullptr)
        {
            instance->enableAllBuses();
            instance->setRateAndBufferSizeDetails (rate, blockSize);
            instance->prepareToPlay (rate, blockSize);
        }
        return instance;
    }

    // Plays a mono signal into both inputs; returns the left output followed by the right.
    static std::vector<float> play (juce::AudioPluginInstance& p, const std::vector<float>& in, int blockSize)
    {
        std::vector<float> left, right;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (std::size_t pos = 0; pos < in.size(); pos += static_cast<std::size_t> (blockSize))
        {
            const int n = static_cast<int> (std::min (in.size() - pos, static_cast<std::size_t> (blockSize)));
            buffer.setSize (2, n, false, false, true);
            buffer.copyFrom (0, 0, in.data() + pos, n);
            buffer.copyFrom (1, 0, in.data() + pos, n);
            p.processBlock (buffer, midi);
            left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
            right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + n);
        }
        left.insert (left.end(), right.begin(), right.end());
        return left;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::VST3PluginFormat format;
};
}

TEST_F (VST3Host, PlaysNoiseAndSweepsAtEveryRateAndBlockSize)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        const int n = static_cast<int> (rate / 2);
        const auto noise = testsig::noise (n, 0.3f, 3);
        const auto sweep = testsig::sweep (n, rate, 30.0, 0.45 * rate, 0.5f);
        for (int blockSize : { 1, 64, 333, 4096 })
        {
            auto plugin = load (rate, blockSize);
            ASSERT_NE (plugin, nullptr) << "cannot load " << QUARVO_VST3_PATH;
            EXPECT_EQ (plugin->getName(), "Quarvo Amp");
            for (const auto* signal : { &noise, &sweep })
            {
                const auto out = play (*plugin, *signal, blockSize);
                EXPECT_TRUE (testsig::allFinite (out)) << rate << " Hz, block " << blockSize;
                EXPECT_GT (testsig::rms (out, 0, n), 1.0e-4) << rate << " Hz, block " << blockSize;
                EXPECT_GT (testsig::rms (out, n, 2 * n), 1.0e-4) << rate << " Hz, block " << blockSize;
            }
            plugin->releaseResources();
        }
    }
}

// A block larger than the host declared is not played through the wrapper: the framework's VST3
// wrapper copies every block into buffers sized at setupProcessing, so such a block (which the
// VST3 contract forbids) overruns the wrapper before the processor sees it. The processor's own
// tests cover larger blocks.

TEST_F (VST3Host, RestoredInstancePlaysLikeTheOriginal)
{
    auto original = load (48000.0, 128);
    ASSERT_NE (original, nullptr);
    juce::MemoryBlock state;
    original->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    // Both instances take the same path: prepared, then given the state.
    auto restored = load (48000.0, 128);
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    original->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    juce::MemoryBlock again;
    restored->getStateInformation (again);
    EXPECT_EQ (again, state);

    // Silence first, until glides have settled and responses loaded in the background are in use.
    for (int round = 0; round < 12; ++round)
    {
        for (auto* p : { original.get(), restored.get() })
            play (*p, std::vector<float> (12000, 0.0f), 128);
        juce::Thread::sleep (50);
    }

    const auto in = testsig::sweep (48000, 48000.0, 40.0, 15000.0, 0.5f);
    const auto a = play (*original, in, 128);
    const auto b = play (*restored, in, 128);
    EXPECT_TRUE (testsig::allFinite (a));
    EXPECT_GT (testsig::rms (a), 1.0e-4);
    ASSERT_EQ (a.size(), b.size());
    double maxDiff = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        maxDiff = std::max (maxDiff, static_cast<double> (std::abs (a[i] - b[i])));
    EXPECT_LT (maxDiff, 1.0e-3);
}
