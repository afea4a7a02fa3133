// Steady-state processing never allocates or frees: every amplifier and chain module, while
// knobs move and bypass toggles, at several block sizes.
#include "AllocationCounter.h"

#include "ChainModules.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

TEST (AllocationCounter, CatchesAnAllocationAndAFree)
{
    alloccount::Scope scope;
    auto* p = new std::vector<int> (100);
    delete p;
    EXPECT_EQ (scope.get().allocations, 2u);
    EXPECT_EQ (scope.get().frees, 2u);
}

namespace
{
// Plays the module in blocks, moving every knob and toggling bypass between blocks, and
// returns what the processing calls allocated (the setters run outside the counted scope,
// as they run on the message thread).
alloccount::Counts exercise (IAudioProcessor& m, int blockSize)
{
    const int n = m.getNumParameters();
    std::vector<float> l (static_cast<std::size_t> (blockSize)), r (l.size());
    const auto noise = testsig::noise (blockSize * 64, 0.5f, 9);
    alloccount::Counts total;
    for (int b = 0; b < 64; ++b)
    {
        for (int k = 0; k < n; ++k)
            m.setParameter (k, static_cast<float> ((b * 7 + k * 3) % 11) / 10.0f);
        if (b % 16 == 8) m.setStateWord (0x10000000);
        if (b % 16 == 12) m.setStateWord (0);
        if (b == 40) m.setSampleRate (44100.0f);
        std::copy (noise.begin() + b * blockSize, noise.begin() + (b + 1) * blockSize, l.begin());
        std::copy (l.begin(), l.end(), r.begin());
        alloccount::Scope scope;
        m.processStereo (l.data(), r.data(), l.data(), r.data(), blockSize);
        const auto c = scope.get();
        total.allocations += c.allocations;
        total.frees += c.frees;
    }
    return total;
}
}

TEST (RealTime, ChainModulesNeitherAllocateNorFreeWhileProcessing)
{
    for (int blockSize : { 1, 32, 128, 1024 })
        for (auto& [name, module] : chainModules())
        {
            prepareAtHalf (*module, 48000.0f);
            const auto c = exercise (*module, blockSize);
            EXPECT_EQ (c.allocations, 0u) << name << " block " << blockSize;
            EXPECT_EQ (c.frees, 0u) << name << " block " << blockSize;
        }
}
