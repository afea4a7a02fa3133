/*
 * Shared measurement helpers for the benchmark programs: a per-thread CPU clock, a synthetic
 * plucked-string signal, a state record with every stage switched on, and timing loops for the
 * whole processor, single stages, the amplifier alone and program changes under a paced audio
 * thread. Every real-time factor is seconds of audio divided by thread CPU seconds, and the
 * whole-chain and stage figures keep the best of several passes. printStageCosts and printOneStage
 * both go through stageFactor, which builds a fresh module with prepared() for each figure, so no
 * measurement inherits another's filter or delay state.
 */
#include "BenchSupport.h"

#include "core/ChainState.h"
#include "core/MIDIConfig.h"
#include "core/ModuleFactories.h"
#include "core/PluginProcessor.h"
#include "dsp/CabProcessor.h"
#include "dsp/ModuleHolders.h"
#include "dsp/ReziriZuzezed.h"
#include "dsp/TapeDelay.h"
#include "tests/support/PacedAudioThread.h"
#include "tests/support/TemporaryHome.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <iterator>
#include <time.h>
#include <memory>

#include <juce_dsp/juce_dsp.h>

namespace bench
{
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    // Seconds plus nanoseconds as one double, e.g. 2 s and 500000000 ns give 2.5.
    return static_cast<double> (t.tv_sec) + 1.0e-9 * static_cast<double> (t.tv_nsec);
}

std::vector<float> pluckedStrings (int seconds, double rate)
{
    // The rate is truncated before multiplying: 4 seconds at 48000 give 192000 samples.
    const int n = static_cast<int> (rate) * seconds;
    std::vector<float> out (static_cast<std::size_t> (n), 0.0f);
    const double notes[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63, 220.0, 261.63, 293.66, 329.63 };
    std::uint32_t seed = 12345;
    int start = 0;
    for (double f : notes)
    {
        // The period is truncated, so pitch comes out slightly sharp: 48000 / 82.41 is 582.45, so
        // 582 samples, which sound at about 82.47 Hz.
        const int period = static_cast<int> (rate / f);
        std::vector<float> line (static_cast<std::size_t> (period));
        for (auto& s : line)
        {
            // Unsigned arithmetic wraps modulo 2^32, and the fixed seed makes every call produce
            // the same signal.
            seed = seed * 1664525u + 1013904223u;
            // seed >> 8 spans 0 to 16777215; dividing by 8388608 gives 0 to just under 2, so after
            // the offset and the 0.4 scale each excitation sample lies in [-0.4, 0.4).
            s = 0.4f * (static_cast<float> (seed >> 8) / 8388608.0f - 1.0f);
        }
        int idx = 0;
        for (int i = start; i < n; ++i)
        {
            // Each step outputs the stored value, then replaces it with the damped average of
            // itself and its neighbour, so every pass round the line loses high frequencies and
            // about 0.4 % of level.
            const int next = (idx + 1) % period;
            const float v = line[static_cast<std::size_t> (idx)];
            line[static_cast<std::size_t> (idx)] = 0.996f * 0.5f * (v + line[static_cast<std::size_t> (next)]);
            out[static_cast<std::size_t> (i)] += v;
            idx = next;
        }
        // Each note keeps ringing to the end of the buffer and is summed with the later ones; at
        // 192000 samples the starts step by 16000, so the tenth note begins at 144000.
        start += n / 12;
    }
    return out;
}

juce::MemoryBlock chainStateFor (int ampId)
{
    // Sixteen knob indexes, each at 0.5, used for both the amplifier and the pedal lists.
    juce::String knobs;
    for (int i = 0; i < 16; ++i)
        knobs << "<Knob Index=\"" << i << "\" Value=\"0.5\"/>";
    const auto xml = juce::parseXML (
        "<PluginState><AmpEffectID Value=\"" + juce::String (ampId) + "\"/><CabEffectID Value=\"810\"/>"
        "<AmpKnobValues>" + knobs + "</AmpKnobValues><PedalKnobValues>" + knobs + "</PedalKnobValues>"
        "<NoiseaGateOn Value=\"1\"/><NoiseGateReduction Value=\"0.3\"/><PedalBypass Value=\"0\"/>"
        "<DelayBypass Value=\"0\"/><ReverbBypass Value=\"0\"/><ReverbMix Value=\"0.3\"/></PluginState>");
    juce::MemoryBlock block;
    chainText::writeStateBlock (*xml, block);
    return block;
}

std::vector<float> otherSide (const std::vector<float>& signal, double rate)
{
    const auto n = signal.size();
    // 12000 samples at 48 kHz; the modulo keeps the shift inside a signal shorter than that, and
    // the 1 avoids a division by zero for an empty signal, where the loop then does nothing.
    const auto shift = static_cast<std::size_t> (rate / 4.0) % (n > 0 ? n : 1);
    std::vector<float> out (n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = signal[(i + shift) % n];
    return out;
}

namespace
{
// One run: a fresh processor, the state loaded, the whole signal played.
ChainFigures measureChainOnce (int ampId, double rate, int block, const std::vector<float>& signal,
                               const std::vector<float>& right)
{
    // A new processor for every run, so no run starts from the filter and delay state another left
    // behind.
    ZorvekAmpPluginAudioProcessor p;
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
    const auto state = chainStateFor (ampId);
    // The state is loaded before the CPU clock starts, so building the chain is not part of the
    // figure.
    p.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    const int n = static_cast<int> (signal.size());
    double longest = 0.0;
    const double cpu0 = threadCpuSeconds();
    // Only whole blocks are played; a remainder shorter than one block is left out of the loop.
    for (int pos = 0; pos + block <= n; pos += block)
    {
        buffer.copyFrom (0, 0, signal.data() + pos, block);
        buffer.copyFrom (1, 0, right.data() + pos, block);
        // The wall-clock timing brackets processBlock alone, leaving out the copies into the
        // buffer.
        const auto t0 = std::chrono::steady_clock::now();
        p.processBlock (buffer, midi);
        longest = std::max (longest, std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count());
    }
    // The longest block is a share of one block's duration: 128 samples at 48 kHz last 2.667 ms,
    // so a 0.1 ms block gives 0.0375.
    return { (n / rate) / (threadCpuSeconds() - cpu0), longest / (block / rate) };
}
}

// The best of three runs: other work on a shared machine only ever makes a run slower.
ChainFigures measureChain (int ampId, double rate, int block, const std::vector<float>& signal,
                           const std::vector<float>* right)
{
    // These starting values make the first run replace both; factor and longest are kept
    // independently, so they can come from different runs.
    ChainFigures best { 0.0, 1.0e30 };
    for (int run = 0; run < 3; ++run)
    {
        const auto f = measureChainOnce (ampId, rate, block, signal, right != nullptr ? *right : signal);
        best.factor = std::max (best.factor, f.factor);
        best.longest = std::min (best.longest, f.longest);
    }
    return best;
}

//==============================================================================
namespace
{
// Stage figures always use these, whatever rate or block size the caller measured the chain at.
constexpr double kStageRate = 48000.0;
constexpr int kStageBlock = 128;

// The best of three passes over the signal.
double measureStage (IAudioProcessor& m, const std::vector<float>& left, const std::vector<float>& right)
{
    // Scratch copies, because processStereo writes in place and the source vectors must stay
    // intact for the next pass. The right vector must hold at least as many samples as the left.
    std::vector<float> l (kStageBlock), r (kStageBlock);
    const int n = static_cast<int> (left.size());
    double best = 0.0;
    // The same module runs all three passes, so the second and third start from the state the
    // previous pass left.
    for (int run = 0; run < 3; ++run)
    {
        const double t0 = threadCpuSeconds();
        for (int pos = 0; pos + kStageBlock <= n; pos += kStageBlock)
        {
            std::copy_n (left.data() + pos, kStageBlock, l.data());
            std::copy_n (right.data() + pos, kStageBlock, r.data());
            m.processStereo (l.data(), r.data(), l.data(), r.data(), kStageBlock);
        }
        best = std::max (best, (n / kStageRate) / (threadCpuSeconds() - t0));
    }
    return best;
}

double measureCabinet (const std::vector<float>& left, const std::vector<float>& right)
{
    CabProcessor cab;
    cab.prepare (juce::dsp::ProcessSpec { kStageRate, static_cast<juce::uint32> (kStageBlock), 2 });
    cab.loadCabinet (EffectID::defaultCabinet);
    juce::AudioBuffer<float> buffer (2, kStageBlock);
    const int n = static_cast<int> (left.size());
    double best = 0.0;
    for (int run = 0; run < 3; ++run)
    {
        const double t0 = threadCpuSeconds();
        for (int pos = 0; pos + kStageBlock <= n; pos += kStageBlock)
        {
            buffer.copyFrom (0, 0, left.data() + pos, kStageBlock);
            buffer.copyFrom (1, 0, right.data() + pos, kStageBlock);
            juce::dsp::AudioBlock<float> block (buffer);
            cab.process (juce::dsp::ProcessContextReplacing<float> (block));
        }
        best = std::max (best, (n / kStageRate) / (threadCpuSeconds() - t0));
    }
    return best;
}
}

namespace
{
// A stage prepared at the stage rate with its default knobs.
std::unique_ptr<IAudioProcessor> prepared (IAudioProcessor* m)
{
    // Takes ownership of the raw pointer straight away; callers pass the result of new or
    // createTapeDelay() directly.
    std::unique_ptr<IAudioProcessor> owned (m);
    // One element more than the parameter count keeps the buffer non-empty for a module with no
    // parameters; the defaults set below then replace these 0.5 values.
    std::vector<float> init (static_cast<std::size_t> (owned->getNumParameters()) + 1, 0.5f);
    owned->prepare (static_cast<float> (kStageRate), init.data(), 3, 0, 0);
    for (int i = 0; i < owned->getNumParameters(); ++i)
        owned->setParameter (i, owned->getDefaultParameter (i));
    return owned;
}
}

void printAmplifierCosts (const std::vector<int>& ampIds, const std::vector<float>& signal, int rounds)
{
    const auto right = otherSide (signal, kStageRate);
    std::printf ("%-8s %14s %14s\n", "amp", "same signal", "different");
    for (int id : ampIds)
    {
        // Index 0 holds the same-signal figure, index 1 the different-signal one.
        double f[2] {};
        for (int round = 0; round < rounds; ++round)
            for (int side = 0; side < 2; ++side)
            {
                // A freshly prepared module for each round and side; f keeps the best over rounds
                // times three passes.
                auto m = prepared (new AudioProcessorDuplicator (id));
                f[side] = std::max (f[side], measureStage (*m, signal, side == 0 ? signal : right));
            }
        std::printf ("%-8d %13.1fx %13.1fx\n", id, f[0], f[1]);
        std::fflush (stdout);
    }
}

namespace
{
// The order must match stageFactor's switch: the index picks the module built there, and
// kNumStages must equal the number of names.
const char* const kStageNames[] = { "noise gate", "pedal", "amplifier", "tape delay", "reverb", "cabinet" };
constexpr int kNumStages = 6;

double stageFactor (int stage, int ampId, const std::vector<float>& left, const std::vector<float>& right)
{
    // The cabinet runs on the framework's block types rather than IAudioProcessor, so it has its
    // own loop; index 4 and any other value fall to the reverb.
    if (stage == 5)
        return measureCabinet (left, right);
    std::unique_ptr<IAudioProcessor> m;
    switch (stage)
    {
        case 0: m = prepared (new AudioProcessorDuplicator (EffectID::noiseGate)); break;
        // The default pedal in a mono holder, whatever pedal the chain state names.
        case 1: m = prepared (new MonoAudioProcessorDuplicator (EffectID::defaultPedal)); break;
        case 2: m = prepared (new AudioProcessorDuplicator (ampId)); break;
        case 3: m = prepared (createTapeDelay()); break;
        default: m = prepared (new ReziriZuzezed()); break;
    }
    return measureStage (*m, left, right);
}
}

void printStageCosts (int ampId, const std::vector<float>& signal)
{
    const auto right = otherSide (signal, kStageRate);
    std::printf ("    %-24s %14s %14s\n", "stage (x real time)", "same signal", "different");
    // Each stage is built and timed twice per line; the order in which the two arguments are
    // evaluated is not fixed by the language.
    for (int stage = 0; stage < kNumStages; ++stage)
        std::printf ("    %-24s %13.1fx %13.1fx\n", kStageNames[stage], stageFactor (stage, ampId, signal, signal),
                     stageFactor (stage, ampId, signal, right));
}

bool printOneStage (const char* name, bool different, int ampId, int rounds, const std::vector<float>& signal)
{
    for (int stage = 0; stage < kNumStages; ++stage)
    {
        // Substring match in table order, and the first hit wins: "amp" finds only "amplifier",
        // "tape" only "tape delay".
        if (std::strstr (kStageNames[stage], name) == nullptr)
            continue;
        // Built once and reused for every round.
        const auto right = different ? otherSide (signal, kStageRate) : signal;
        for (int round = 0; round < rounds; ++round)
            std::printf ("%s (%s): %.1fx\n", kStageNames[stage], different ? "different" : "same",
                         stageFactor (stage, ampId, signal, right));
        return true;
    }
    return false;
}

//==============================================================================
// Program changes while audio runs: an audio thread paced like a device (taking the callback
// lock and skipping suspended blocks as the plug-in wrappers do) steps through every factory
// preset by MIDI while the message thread serves the recalls.
void printProgramChanges (const std::vector<float>& signal)
{
    const double rate = 48000.0;
    const int block = 128;
    ZorvekAmpPluginAudioProcessor p;
    p.prepareToPlay (rate, block);
    // Program-change slots 0 to 27 are pointed at these preset ids in this order, so program i
    // must recall presets[i].
    const int presets[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 34, 23, 24, 25, 32, 33 };
    // Resets the global program-change table first, so slots beyond the list keep their defaults.
    MIDIConfig::setDefaults();
    for (int i = 0; i < static_cast<int> (std::size (presets)); ++i)
        MIDIConfig::programChanges()[static_cast<std::size_t> (i)].presetId = presets[i];

    testsig::PacedAudioThread audio (p, rate, block, signal);

    double slowestRecall = 0.0;
    for (int program = 0; program < static_cast<int> (std::size (presets)); ++program)
    {
        const auto t0 = std::chrono::steady_clock::now();
        audio.sendProgramChange (program);
        // Pumps the message loop in 1 ms slices, since the message thread serves the recall, until
        // the processor reports the expected preset or 2 seconds pass; a recall that never lands
        // is recorded as about 2 seconds.
        while (p.getState()->currentPresetIndex != presets[program]
               && std::chrono::steady_clock::now() - t0 < std::chrono::seconds (2))
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        slowestRecall = std::max (slowestRecall, std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count());
        // Lets the audio thread play the new preset for a while before the next change.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    // Stopped before any of its figures are read.
    audio.stop();
    auto toSound = audio.programToSoundSeconds;
    // Sorted so that index size / 2 is the median (the upper one of an even count) and the back is
    // the slowest.
    std::sort (toSound.begin(), toSound.end());
    std::printf ("\nProgram changes through all factory presets while audio runs (48 kHz / 128)\n");
    // 128 / 48000 is 2.667 ms, so a 0.5 ms callback prints as 18.75 %.
    const double blockSeconds = block / rate;
    std::printf ("%d recalls: longest callback %.2f%% of a block's duration (waiting for the callback lock at most %.2f%%), "
                 "most CPU time in one block %.2f%%; %d blocks skipped (at most %d in a row)\n",
                 static_cast<int> (std::size (presets)), 100.0 * audio.longestCallbackSeconds / blockSeconds,
                 100.0 * audio.longestLockWaitSeconds / blockSeconds, 100.0 * audio.longestProcessCpuSeconds / blockSeconds,
                 audio.skippedBlocks, audio.longestSkippedRun);
    if (! toSound.empty())
        std::printf ("program change to new preset sounding: median %.1f ms, slowest %.1f ms (%d recalls measured; "
                     "target: no skipped block, within 10 ms)\n",
                     1000.0 * toSound[toSound.size() / 2], 1000.0 * toSound.back(), static_cast<int> (toSound.size()));
    std::printf ("program change to the record replaced (message side): slowest %.1f ms\n", 1000.0 * slowestRecall);
}

TemporaryHome::TemporaryHome() { useTemporaryHome(); }
TemporaryHome::~TemporaryHome() { removeTemporaryHome(); }
}
