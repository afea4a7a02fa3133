#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace bench
{
// Karplus-Strong plucks at the given rate: a strummed chord, then a single-note line.
std::vector<float> pluckedStrings (int seconds, double rate = 48000.0);

// A host state block with every stage of the chain switched on around the given amplifier.
juce::MemoryBlock chainStateFor (int ampId);
}
