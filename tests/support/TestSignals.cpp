/*
 * Makes test signals (seeded noise, an exponential sine sweep, a guitar-like run of decaying
 * notes, a plain sine) and measures them (finiteness, peak, RMS over a range). It also runs a
 * stereo processor over a mono signal block by block.
 */
#include "TestSignals.h"
#include "dsp/IAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace testsig
{
std::vector<float> noise (int n, float amp, std::uint32_t seed)
{
    std::vector<float> v (static_cast<std::size_t> (n));
    // A seed of 0 gives the same sequence as seed 1.
    std::uint32_t s = seed ? seed : 1;
    for (auto& x : v)
    {
        // A linear congruential step, reduced modulo 2^32 by unsigned wraparound.
        s = s * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^23 lie in [0, 2), so each sample lies in [-amp, amp). For
        // example, s >> 8 = 8388608 gives 0.
        x = amp * (static_cast<float> (s >> 8) / 8388608.0f - 1.0f);
    }
    return v;
}

std::vector<float> sweep (int n, double rate, double f0, double f1, float amp)
{
    std::vector<float> v (static_cast<std::size_t> (n));
    const double T = n / rate;
    const double k = std::log (f1 / f0);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        // The frequency rises exponentially from f0 at t = 0 to f1 at t = T, and the phase is its
        // integral. For f0 = 20 and f1 = 20000 the frequency is about 632 Hz halfway through.
        const double phase = 2.0 * M_PI * f0 * T / k * (std::exp (t / T * k) - 1.0);
        v[static_cast<std::size_t> (i)] = amp * static_cast<float> (std::sin (phase));
    }
    return v;
}

std::vector<float> guitar (int n, std::uint32_t seed)
{
    constexpr double rate = 48000.0;
    std::vector<float> out (static_cast<std::size_t> (n), 0.0f);
    const auto hiss = noise (n, 0.02f, seed);
    const double notes[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 };
    for (int i = 0; i < n; ++i)
    {
        // A new note starts every 4800 samples (0.1 s at 48 kHz), and the seed shifts which note
        // comes first. With seed 0, note index 1 (110 Hz) plays from sample 4800.
        const int note = (i / 4800 + static_cast<int> (seed)) % 6;
        const double t = (i % 4800) / rate;
        double v = 0.0;
        for (int h = 1; h <= 6; ++h)
            v += std::sin (2.0 * M_PI * notes[note] * h * 1.001 * t) / h;
        out[static_cast<std::size_t> (i)] = static_cast<float> (0.3 * v * std::exp (-6.0 * t))
                                             + hiss[static_cast<std::size_t> (i)] * static_cast<float> (std::exp (-40.0 * t));
    }
    return out;
}

std::vector<float> sine (int n, double rate, double freq, float amp)
{
    std::vector<float> v (static_cast<std::size_t> (n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t> (i)] = amp * static_cast<float> (std::sin (2.0 * M_PI * freq * i / rate));
    return v;
}

bool allFinite (const std::vector<float>& v)
{
    return std::all_of (v.begin(), v.end(), [] (float x) { return std::isfinite (x); });
}

float peak (const std::vector<float>& v, int from, int to)
{
    // A negative end means the end of the vector; an empty range gives 0.
    if (to < 0) to = static_cast<int> (v.size());
    float p = 0.0f;
    for (int i = from; i < to; ++i) p = std::max (p, std::fabs (v[static_cast<std::size_t> (i)]));
    return p;
}

double rms (const std::vector<float>& v, int from, int to)
{
    if (to < 0) to = static_cast<int> (v.size());
    // An empty range returns 0 instead of dividing by zero.
    if (to <= from) return 0.0;
    double s = 0.0;
    for (int i = from; i < to; ++i) s += static_cast<double> (v[static_cast<std::size_t> (i)]) * v[static_cast<std::size_t> (i)];
    return std::sqrt (s / (to - from));
}

std::vector<float> runStereo (IAudioProcessor& m, const std::vector<float>& in, int blockSize)
{
    const int n = static_cast<int> (in.size());
    std::vector<float> l (in), r (in);
    // Both channels start as copies of the input and are processed in place, with a shorter last
    // block: 1000 samples in blocks of 256 run as 256, 256, 256 and 232. Only the left channel is
    // returned.
    for (int pos = 0; pos < n; pos += blockSize)
    {
        const int len = std::min (blockSize, n - pos);
        m.processStereo (l.data() + pos, r.data() + pos, l.data() + pos, r.data() + pos, len);
    }
    return l;
}
}
