#pragma once

// An audio thread paced like a device: every block period it takes the processor's callback
// lock and, as the plug-in wrappers do, skips the block while processing is suspended, or else
// runs processBlock with any program change handed to it. Measures the longest callback, its wait
// for the lock and its CPU time: figures for the benchmark, which a busy machine inflates.
// Header-only: used by the tests and the benchmark.

#include "core/PluginProcessor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

namespace testsig
{
class PacedAudioThread
{
public:
    // signal is played in a loop into both channels; it must outlive the thread.
    PacedAudioThread (ZorvekAmpPluginAudioProcessor& p, double rate, int blockSize, const std::vector<float>& signal)
        : processor (p), block (blockSize), input (signal),
          period (std::chrono::duration_cast<std::chrono::steady_clock::duration> (std::chrono::duration<double> (blockSize / rate))),
          thread ([this] { run(); })
    {
    }
    ~PacedAudioThread() { stop(); }

    void sendProgramChange (int program) { programToSend = program; }
    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    // Valid after stop().
    double longestCallbackSeconds = 0.0;   // wall time, lock wait included
    double longestLockWaitSeconds = 0.0;   // wall time spent waiting for the callback lock
    double longestProcessCpuSeconds = 0.0; // this thread's CPU time inside processBlock
    int skippedBlocks = 0, longestSkippedRun = 0;
    // From the block that carried a program change to the first block played with another
    // preset (wall time, one entry per recall that changed the preset).
    std::vector<double> programToSoundSeconds;

private:
    // CPU time of the calling thread: unlike wall time it does not grow when the machine is busy.
    static double threadCpuSeconds()
    {
        timespec ts {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double> (ts.tv_sec) + 1.0e-9 * static_cast<double> (ts.tv_nsec);
    }

    void run()
    {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        auto deadline = std::chrono::steady_clock::now();
        int run = 0;
        bool waitingForPreset = false;
        int presetAtProgramChange = 0;
        std::chrono::steady_clock::time_point programSentAt;
        programToSoundSeconds.reserve (256);
        for (std::size_t pos = 0; running; pos = (pos + static_cast<std::size_t> (block)) % (input.size() - static_cast<std::size_t> (block)))
        {
            buffer.copyFrom (0, 0, input.data() + pos, block);
            buffer.copyFrom (1, 0, input.data() + pos, block);
            midi.clear();
            const int program = programToSend.exchange (-1);
            if (program >= 0)
                midi.addEvent (juce::MidiMessage::programChange (1, program), 0);
            const auto start = std::chrono::steady_clock::now();
            {
                const juce::ScopedLock sl (processor.getCallbackLock());
                longestLockWaitSeconds = std::max (longestLockWaitSeconds,
                                                   std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
                if (processor.isSuspended())
                {
                    ++skippedBlocks;
                    longestSkippedRun = std::max (longestSkippedRun, ++run);
                }
                else
                {
                    run = 0;
                    const int presetBefore = processor.getState()->currentPresetIndex;
                    if (waitingForPreset && presetBefore != presetAtProgramChange)
                    {
                        programToSoundSeconds.push_back (std::chrono::duration<double> (start - programSentAt).count());
                        waitingForPreset = false;
                    }
                    const double cpu0 = threadCpuSeconds();
                    processor.processBlock (buffer, midi);
                    longestProcessCpuSeconds = std::max (longestProcessCpuSeconds, threadCpuSeconds() - cpu0);
                    if (program >= 0)
                    {
                        waitingForPreset = true;
                        presetAtProgramChange = presetBefore;
                        programSentAt = start;
                    }
                }
            }
            longestCallbackSeconds = std::max (longestCallbackSeconds,
                                               std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
            std::this_thread::sleep_until (deadline += period);
        }
    }

    ZorvekAmpPluginAudioProcessor& processor;
    const int block;
    const std::vector<float>& input;
    const std::chrono::steady_clock::duration period;
    std::atomic<bool> running { true };
    std::atomic<int> programToSend { -1 };
    std::thread thread;
};
}
