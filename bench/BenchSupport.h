#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace bench
{
// CPU time of the calling thread in seconds: real-time factors are seconds of audio per second
// of this, so time the thread spends descheduled on a busy machine does not count.
double threadCpuSeconds();

// Karplus-Strong plucks at the given rate: a strummed chord, then a single-note line.
std::vector<float> pluckedStrings (int seconds, double rate = 48000.0);

// A host state block with every stage of the chain switched on around the given amplifier.
juce::MemoryBlock chainStateFor (int ampId);

// The signal a quarter second later (wrapping round): a right channel that differs from the left.
std::vector<float> otherSide (const std::vector<float>& signal, double rate = 48000.0);

// The whole chain around the given amplifier, every stage on, timed block by block: seconds of
// audio per second of CPU, and the longest block (wall clock) as a share of the block's duration. The left
// input is signal, the right input right (the same samples when right is null).
struct ChainFigures
{
    double factor = 0.0;
    double longest = 0.0;
};
ChainFigures measureChain (int ampId, double rate, int block, const std::vector<float>& signal,
                           const std::vector<float>* right = nullptr);

// The chain's stages one by one around the given amplifier, as the processor runs them, at
// 48 kHz in 128-sample blocks: each one's real-time factor with the same signal on both inputs
// and with different signals.
void printStageCosts (int ampId, const std::vector<float>& signal);

// The amplifier stage alone (both sides in their holder, default knobs) at 48 kHz in 128-sample
// blocks, for each identifier: the best real-time factor of the given number of rounds, with the
// same signal on both inputs and with different signals.
void printAmplifierCosts (const std::vector<int>& ampIds, const std::vector<float>& signal, int rounds);

// One of printStageCosts' stages by a part of its name ("gate", "pedal", "amp", "tape", "reverb",
// "cab"), rounds times, for profiling and A/B runs. False for an unknown name.
bool printOneStage (const char* name, bool different, int ampId, int rounds, const std::vector<float>& signal);

// Program changes through every factory preset while a paced audio thread plays the signal at
// 48 kHz in 128-sample blocks: prints the longest callback, its longest wait for the callback
// lock, the most CPU time in one block, the skipped blocks and the slowest time from a program
// change to the new preset sounding.
void printProgramChanges (const std::vector<float>& signal);

// The processor opens the preset store, the settings file and the user folders: a benchmark
// runs with HOME and TMPDIR in a temporary folder of its own, removed again at the end.
struct TemporaryHome
{
    TemporaryHome();
    ~TemporaryHome();
};
}
