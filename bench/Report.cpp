// The release benchmark report: for every amplifier, the whole chain (gate, pedal, amplifier,
// cabinet, delay, reverb) at 44.1 and 48 kHz in 32-, 128- and 512-sample blocks: real-time
// factor (seconds of audio per second of CPU on one core) and the longest single block as a
// share of that block's duration; then the heap held by one prepared processor instance, and
// the blocks and delays of MIDI program changes through every factory preset.
// Prints figures only.
#include "BenchSupport.h"

#include "core/ModuleFactories.h"
#include "core/PluginProcessor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <vector>

namespace
{
std::size_t heapInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
}

int main()
{
    const bench::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    const double rates[] = { 44100.0, 48000.0 };
    const int blocks[] = { 32, 128, 512 };

    std::printf ("Whole chain per amplifier: real-time factor / longest block (%% of the block's duration);\n"
                 "both inputs carry the same signal, except in the last column (different signals)\n");
    std::printf ("%-6s", "amp");
    for (double r : rates)
        for (int b : blocks)
            std::printf ("  %5.1fk/%-4d      ", r / 1000.0, b);
    std::printf ("  48.0k/128 differ\n");

    std::vector<double> factors48k128, different48k128;
    double slowestDifferent = 1.0e30;
    int slowestId = 901;
    double worstLongest = 0.0;
    for (int id = 901; id <= 935; ++id)
    {
        if (id != 901 && ! ampHasOwnModel (id))
            continue;
        std::printf ("%-6d", id);
        for (double r : rates)
        {
            const auto signal = bench::pluckedStrings (3, r);
            for (int b : blocks)
            {
                const auto f = bench::measureChain (id, r, b, signal);
                std::printf ("  %6.1fx %6.2f%%  ", f.factor, 100.0 * f.longest);
                if (r == 48000.0 && b == 128)
                    factors48k128.push_back (f.factor);
                worstLongest = std::max (worstLongest, f.longest);
            }
        }
        const auto signal = bench::pluckedStrings (3, 48000.0);
        const auto right = bench::otherSide (signal);
        const auto f = bench::measureChain (id, 48000.0, 128, signal, &right);
        std::printf ("  %6.1fx %6.2f%%", f.factor, 100.0 * f.longest);
        different48k128.push_back (f.factor);
        if (f.factor < slowestDifferent)
        {
            slowestDifferent = f.factor;
            slowestId = id;
        }
        worstLongest = std::max (worstLongest, f.longest);
        std::printf ("\n");
        std::fflush (stdout);
    }
    for (auto* f : { &factors48k128, &different48k128 })
    {
        std::sort (f->begin(), f->end());
        std::printf ("%s48 kHz / 128, %s: slowest %.1fx, median %.1fx, fastest %.1fx real time (target 250x)\n",
                     f == &factors48k128 ? "\n" : "", f == &factors48k128 ? "same signal on both inputs" : "different signals",
                     f->front(), (*f)[f->size() / 2], f->back());
    }
    std::printf ("\nStages around the slowest amplifier (%d) at 48 kHz / 128\n", slowestId);
    bench::printStageCosts (slowestId, bench::pluckedStrings (3));
    std::printf ("Longest block over all runs: %.2f%% of its duration (target under 5%%)\n", 100.0 * worstLongest);

    const auto before = heapInUse();
    {
        auto p = std::make_unique<ZorvekAmpPluginAudioProcessor>();
        p->prepareToPlay (48000.0, 512);
        const auto state = bench::chainStateFor (920);
        p->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        const auto after = heapInUse();
        std::printf ("Heap held by one prepared processor instance: %.2f MB (target under 16 MB)\n",
                     static_cast<double> (after - before) / (1024.0 * 1024.0));
    }

    bench::printProgramChanges (bench::pluckedStrings (4));
    return 0;
}
