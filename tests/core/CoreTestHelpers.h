#pragma once

#include "core/ChainState.h"
#include "core/PluginProcessor.h"
#include "core/PresetsManager.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace coretest
{
// For tests that build a processor: it starts timers, and the framework starts its timer thread
// once, through the message queue that an initialiser sets up. Without one the thread never
// starts in this process, and every later test that waits for a timer fails.
struct WithFramework : ::testing::Test
{
    const juce::ScopedJuceInitialiser_GUI framework;
};

// The folder at relativePath under base (by default this process's temporary HOME), empty: what
// an earlier run left there goes.
inline juce::File freshFolder (const juce::String& relativePath,
                               const juce::File& base = juce::File::getSpecialLocation (juce::File::userHomeDirectory))
{
    auto dir = base.getChildFile (relativePath);
    dir.deleteRecursively();
    dir.createDirectory();
    return dir;
}

// The factory presets' catalogues, in the order a store lists them.
inline const juce::StringArray factoryCatalogs { "Clean", "Crunch", "HiGain", "Bass" };

// Presets in all of the store's catalogues.
inline int countPresets (PresetsManager& store)
{
    int n = 0;
    for (const auto& catalog : store.getCatalogs())
        n += store.getPresetsInCatalog (catalog).size();
    return n;
}

// A state block of the given XML text.
inline juce::MemoryBlock blockFromXml (const juce::String& text)
{
    juce::MemoryBlock block;
    const auto xml = juce::parseXML (text);
    if (xml != nullptr)
        chainText::writeStateBlock (*xml, block);
    return block;
}

// The one-line text inside a state block.
inline juce::String textOfBlock (const juce::MemoryBlock& block)
{
    if (block.getSize() <= 9)
        return {};
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, static_cast<int> (block.getSize() - 9));
}

inline juce::String presetText (const ChainState& s)
{
    juce::MemoryBlock block;
    chainText::writeStateBlock (*s.createXml (true), block);
    return textOfBlock (block);
}

// Plays a mono signal into both channels in blocks; returns both output channels interleaved by block.
inline std::vector<float> play (ZorvekAmpPluginAudioProcessor& p, const std::vector<float>& in, int blockSize, int numChannels = 2)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    for (std::size_t pos = 0; pos < in.size(); pos += static_cast<std::size_t> (blockSize))
    {
        const int n = static_cast<int> (std::min (in.size() - pos, static_cast<std::size_t> (blockSize)));
        buffer.setSize (numChannels, n, false, false, true);
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, in.data() + pos, n);
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < numChannels; ++ch)
            out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n);
    }
    return out;
}
}
