#pragma once

#include <cstdint>
#include <vector>

class IAudioProcessor;

namespace testsig
{
// Deterministic white noise in -amp..amp.
std::vector<float> noise (int n, float amp, std::uint32_t seed = 1);
// Exponential sine sweep from f0 to f1 Hz over n samples.
std::vector<float> sweep (int n, double rate, double f0, double f1, float amp);
std::vector<float> sine (int n, double rate, double freq, float amp);
// Plucked guitar notes at 48 kHz: decaying, slightly stretched partials with a noisy attack,
// a new note every 0.1 s, peaks near 0.5; seed picks the first note and the noise.
std::vector<float> guitar (int n, std::uint32_t seed);

bool allFinite (const std::vector<float>& v);
float peak (const std::vector<float>& v, int from = 0, int to = -1);
double rms (const std::vector<float>& v, int from = 0, int to = -1);

// Runs a module over a mono signal fed to both inputs (separate buffers), in blocks of
// blockSize, and returns the left output.
std::vector<float> runStereo (IAudioProcessor& m, const std::vector<float>& in, int blockSize);
}
