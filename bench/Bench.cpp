// Renders a plucked-string test signal through modules at 48 kHz in 128-sample blocks and
// prints each one's real-time factor (seconds of audio per second of CPU). Asserts nothing.
#include "BenchSupport.h"
#include "core/ChainState.h"
#include "core/ModuleFactories.h"
#include "core/PluginProcessor.h"
#include "dsp/CabProcessor.h"
#include "dsp/ModuleHolders.h"
#include "dsp/ReziriZuzezed.h"
#include "dsp/TapeDelay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <juce_dsp/juce_dsp.h>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 128;
using bench::pluckedStrings;
using bench::chainStateFor;

double measure (IAudioProcessor& m, const std::vector<float>& signal)
{
    std::vector<float> l (kBlock), r (kBlock);
    const int n = static_cast<int> (signal.size());
    const double t0 = bench::threadCpuSeconds();
    for (int pos = 0; pos + kBlock <= n; pos += kBlock)
    {
        std::memcpy (l.data(), signal.data() + pos, sizeof (float) * kBlock);
        std::memcpy (r.data(), signal.data() + pos, sizeof (float) * kBlock);
        m.processStereo (l.data(), r.data(), l.data(), r.data(), kBlock);
    }
    const double cpu = bench::threadCpuSeconds() - t0;
    return (n / kRate) / cpu;
}

void benchHolder (const char* label, std::unique_ptr<IAudioProcessor> m, const std::vector<float>& signal)
{
    if (m == nullptr)
        return;
    std::vector<float> init (static_cast<std::size_t> (m->getNumParameters()) + 1, 0.5f);
    m->prepare (static_cast<float> (kRate), init.data(), 3, 0, 0);
    for (int i = 0; i < m->getNumParameters(); ++i)
        m->setParameter (i, m->getDefaultParameter (i));
    std::printf ("%-28s %10.1f x real time\n", label, measure (*m, signal));
}

// The cabinet stage runs on the framework's block types; its response is taken over by the
// audio path only after the engine has built it on its own thread, so wait for that first.
void benchCabinet (int cabId, const std::vector<float>& signal)
{
    CabProcessor cab;
    cab.prepare (static_cast<float> (kRate), nullptr, 3, 0, 0);
    cab.prepare (juce::dsp::ProcessSpec { kRate, static_cast<juce::uint32> (kBlock), 2 });
    cab.loadCabinet (cabId);
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::dsp::AudioBlock<float> block (buffer);
    for (int tries = 0; tries < 5000 && cab.getCurrentIRSize() <= 1; ++tries)
    {
        buffer.clear();
        cab.process (juce::dsp::ProcessContextReplacing<float> (block));
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    const int n = static_cast<int> (signal.size());
    const double t0 = bench::threadCpuSeconds();
    for (int pos = 0; pos + kBlock <= n; pos += kBlock)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, signal.data() + pos, kBlock);
        cab.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
    const double cpu = bench::threadCpuSeconds() - t0;
    const std::string label = "cabinet " + std::to_string (cabId) + " (" + CabProcessor::getCabinetIRName (cabId).toStdString() + ")";
    std::printf ("%-40s %10.1f x real time\n", label.c_str(), (n / kRate) / cpu);
}
}

// The effect modules and pedals, each as the chain holds it.
static void benchEffects (const std::vector<float>& signal)
{
    std::printf ("Effect modules and pedals\n");
    benchHolder ("noise gate", std::make_unique<AudioProcessorDuplicator> (EffectID::noiseGate), signal);
    benchHolder ("equaliser", std::make_unique<AudioProcessorDuplicator> (EffectID::equaliser), signal);
    benchHolder ("pedal 3 Green9", std::make_unique<MonoAudioProcessorDuplicator> (EffectID::green9), signal);
    benchHolder ("pedal 29 AffinityBoost", std::make_unique<MonoAudioProcessorDuplicator> (EffectID::affinityBoost), signal);
    benchHolder ("pedal 1002 Enhancer", std::make_unique<MonoAudioProcessorDuplicator> (EffectID::enhancer), signal);
    benchHolder ("tape delay", std::unique_ptr<IAudioProcessor> (createTapeDelay()), signal);
    benchHolder ("plate reverb", std::make_unique<ReziriZuzezed>(), signal);
    std::printf ("\nAmplifiers\n");
}

namespace
{
//==============================================================================
// The whole chain through the processor: every stage switched on.
constexpr double kTargetFactor = 250.0;

void benchWholeChain (const std::vector<float>& signal)
{
    std::printf ("\nWhole chain through the processor (gate, pedal, amplifier, cabinet, delay, reverb on)\n");
    std::printf ("target: %.0f x real time, longest block under 5%% of its duration\n", kTargetFactor);
    for (int id = 901; id <= 935; ++id)
    {
        if (id != 901 && ! ampHasOwnModel (id))
            continue;
        const auto r = bench::measureChain (id, kRate, kBlock, signal);
        const bool short_ = r.factor < kTargetFactor || r.longest > 0.05;
        std::printf ("chain with amp %-14d %10.1f x real time, longest block %5.2f%% of its duration%s\n", id,
                     r.factor, 100.0 * r.longest, short_ ? "  (short of target)" : "");
        if (short_)
            bench::printStageCosts (id, signal);
    }
}
}

// What a host's activation costs on the thread that calls it: the first preparation (the chain
// built, factory preset 1 loaded), a state load, and the re-activations Ardour 7.3 makes on its
// audio thread whenever a track's pin connections change (setActive off and on again with the
// same rate and block size); then a re-preparation at another block size. Wall-clock
// milliseconds, the median and the slowest of the runs.
void benchActivation (int runs)
{
    using clock = std::chrono::steady_clock;
    const auto ms = [] (clock::time_point t0) { return std::chrono::duration<double, std::milli> (clock::now() - t0).count(); };
    // The process's first instance pays for fresh memory pages and plans; later ones reuse them.
    const auto summary = [] (const char* label, std::vector<double> v, std::size_t perRun)
    {
        const double firstInstance = *std::max_element (v.begin(), v.begin() + static_cast<std::ptrdiff_t> (perRun));
        std::sort (v.begin(), v.end());
        std::printf ("%-42s first instance %8.2f ms   median %7.2f ms   slowest %8.2f ms\n", label, firstInstance,
                     v[v.size() / 2], v.back());
    };
    std::vector<double> first, state, again, otherBlock;
    juce::MemoryBlock chunk;
    for (int run = 0; run < runs; ++run)
    {
        ZorvekAmpPluginAudioProcessor p;
        auto t0 = clock::now();
        p.prepareToPlay (kRate, 1024);
        first.push_back (ms (t0));
        if (chunk.isEmpty())
        {
            p.setAmpModel (920, nullptr);
            p.setDelayEnabled (true);
            p.setReverbEnabled (true);
            p.getStateInformation (chunk);
        }
        t0 = clock::now();
        p.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
        state.push_back (ms (t0));
        for (int i = 0; i < 4; ++i)
        {
            t0 = clock::now();
            p.releaseResources();
            p.reset();
            p.prepareToPlay (kRate, 1024);
            again.push_back (ms (t0));
        }
        t0 = clock::now();
        p.prepareToPlay (kRate, 512);
        otherBlock.push_back (ms (t0));
    }
    std::printf ("Activation at 48 kHz / 1024, %d instances\n", runs);
    summary ("first preparation (chain, preset 1)", first, 1);
    summary ("state load", state, 1);
    summary ("re-activation, same rate and block size", again, 4);
    summary ("re-preparation at block size 512", otherBlock, 1);
}

int main (int argc, char** argv)
{
    const bench::TemporaryHome home;

    // Processors start timers and post to their editor: give them a message thread.
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto signal = pluckedStrings (4);
    // "quarvo_bench program-changes" runs only the last part.
    if (argc > 1 && std::strcmp (argv[1], "program-changes") == 0)
    {
        bench::printProgramChanges (signal);
        return 0;
    }
    // "quarvo_bench activation [RUNS]" times a host's activation calls.
    if (argc > 1 && std::strcmp (argv[1], "activation") == 0)
    {
        benchActivation (argc > 2 ? std::max (1, std::atoi (argv[2])) : 8);
        return 0;
    }
    // "quarvo_bench amp [rounds=N] [id...]" times only the amplifier stage (every model without ids).
    if (argc > 1 && std::strcmp (argv[1], "amp") == 0)
    {
        int rounds = 3;
        std::vector<int> ids;
        for (int a = 2; a < argc; ++a)
        {
            if (std::strncmp (argv[a], "rounds=", 7) == 0)
                rounds = std::max (1, std::atoi (argv[a] + 7));
            else
                ids.push_back (std::atoi (argv[a]));
        }
        if (ids.empty())
            for (int id = 901; id <= 935; ++id)
                if (id == 901 || ampHasOwnModel (id))
                    ids.push_back (id);
        bench::printAmplifierCosts (ids, signal, rounds);
        return 0;
    }
    // "quarvo_bench chain AMP same|different" times the whole chain around one amplifier.
    if (argc > 3 && std::strcmp (argv[1], "chain") == 0)
    {
        const auto right = std::strcmp (argv[3], "different") == 0 ? bench::otherSide (signal) : signal;
        std::printf ("chain %s (%s): %.1fx\n", argv[2], argv[3], bench::measureChain (std::atoi (argv[2]), kRate, kBlock, signal, &right).factor);
        return 0;
    }
    // "quarvo_bench stage NAME same|different [AMP [ROUNDS]]" times one stage of the chain.
    if (argc > 3 && std::strcmp (argv[1], "stage") == 0)
    {
        const int ampId = argc > 4 ? std::atoi (argv[4]) : 920;
        const int rounds = argc > 5 ? std::atoi (argv[5]) : 1;
        return bench::printOneStage (argv[2], std::strcmp (argv[3], "different") == 0, ampId, rounds, signal) ? 0 : 1;
    }
    std::printf ("Real-time factor at 48 kHz, 128-sample blocks, stereo (higher is faster)\n");
    benchEffects (signal);
    for (int id = 901; id <= 935; ++id)
    {
        if (id != 901 && ! ampHasOwnModel (id))
            continue;
        const std::string label = "amp " + std::to_string (id);
        benchHolder (label.c_str(), std::make_unique<AudioProcessorDuplicator> (id), signal);
    }

    std::printf ("\nCabinet stage (convolution, make-up gain, presence/low-pass/high-pass), stereo\n");
    for (int cabId : { 801, 804, 810, 812, 819 })
        benchCabinet (cabId, signal);

    benchWholeChain (signal);
    bench::printProgramChanges (signal);
    return 0;
}
