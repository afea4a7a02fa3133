#include "BenchSupport.h"

#include "core/ChainState.h"

namespace bench
{
std::vector<float> pluckedStrings (int seconds, double rate)
{
    const int n = static_cast<int> (rate) * seconds;
    std::vector<float> out (static_cast<std::size_t> (n), 0.0f);
    const double notes[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63, 220.0, 261.63, 293.66, 329.63 };
    std::uint32_t seed = 12345;
    int start = 0;
    for (double f : notes)
    {
        const int period = static_cast<int> (rate / f);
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

juce::MemoryBlock chainStateFor (int ampId)
{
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
}
