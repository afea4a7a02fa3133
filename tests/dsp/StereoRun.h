#pragma once

#include "dsp/IAudioProcessor.h"

#include <algorithm>
#include <vector>

// Runs a stereo module in place over two signals, in blocks, and returns both outputs.
namespace stereorun
{
struct Stereo
{
    std::vector<float> l, r;
};

inline Stereo run (IAudioProcessor& m, std::vector<float> l, std::vector<float> r, int block)
{
    const int n = static_cast<int> (l.size());
    for (int pos = 0; pos < n; pos += block)
    {
        const int len = std::min (block, n - pos);
        m.processStereo (l.data() + pos, r.data() + pos, l.data() + pos, r.data() + pos, len);
    }
    return { l, r };
}

inline std::vector<float> zeros (int n) { return std::vector<float> (static_cast<std::size_t> (n), 0.0f); }
}
