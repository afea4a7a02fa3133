// Renders a plucked-string test signal through modules at 48 kHz in 128-sample blocks and
// prints each one's real-time factor (seconds of audio per second of CPU). Asserts nothing.
#include "core/ModuleFactories.h"
#include "dsp/CabProcessor.h"
#include "dsp/ModuleHolders.h"
#include "dsp/ReziriZuzezed.h"
#include "dsp/TapeDelay.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 128;

// Karplus-Strong plucks: a few notes of a strummed chord, then a single-note line.
std::vector<float> pluckedStrings (int seconds)
{
    const int n = static_cast<int> (kRate) * seconds;
    std::vector<float> out (static_cast<std::size_t> (n), 0.0f);
    const double notes[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63, 220.0, 261.63, 293.66, 329.63 };
    std::uint32_t seed = 12345;
    int start = 0;
    for (double f : notes)
    {
        const int period = static_cast<int> (kRate / f);
        std::vector<float> line (static_cast<std::size_t> (period));
        for (auto& s : line)
        {
            seed = seed * 1664525u + 1013904223u;
            s = 0.4f * (static_cast<float> (seed >> 8) / 8388608.0f - 1.0f);
        }
        int idx = 0;
        for (int i = start; i < n; ++i)
        {
            const int next = (idx + 1) % period;
            const float v = line[static_cast<std::size_t> (idx)];
            line[static_cast<std::size_t> (idx)] = 0.996f * 0.5f * (v + line[static_cast<std::size_t> (next)]);
            out[static_cast<std::size_t> (i)] += v;
            idx = next;
        }
        start += n / 12;
    }
    return out;
}

double measure (IAudioProcessor& m, const std::vector<float>& signal)
{
    std::vector<float> l (kBlock), r (kBlock);
    const int n = static_cast<int> (signal.size());
    const auto t0 = std::chrono::steady_clock::now();
    for (int pos = 0; pos + kBlock <= n; pos += kBlock)
    {
        std::memcpy (l.data(), signal.data() + pos, sizeof (float) * kBlock);
        std::memcpy (r.data(), signal.data() + pos, sizeof (float) * kBlock);
        m.processStereo (l.data(), r.data(), l.data(), r.data(), kBlock);
    }
    const double cpu = std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();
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
    const auto t0 = std::chrono::steady_clock::now();
    for (int pos = 0; pos + kBlock <= n; pos += kBlock)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, signal.data() + pos, kBlock);
        cab.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
    const double cpu = std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();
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

int main()
{
    const auto signal = pluckedStrings (4);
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
    return 0;
}
