// Whole-buffer sample-rate conversion of impulse responses, off the audio thread.
#include "AudioBufferXml.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Linear phase, 2 % transition band below the lower Nyquist frequency, about 180 dB stop band.
soxr_quality_spec_t conversionQuality()
{
    auto q = soxr_quality_spec (SOXR_VHQ, SOXR_LINEAR_PHASE);
    q.precision = 30.0;
    q.passband_end = 0.98;
    q.stopband_begin = 1.0;
    return q;
}

// Converts one channel into out (already sized to the result length). soxr removes its own
// filter delay, so out[0] lines up with in[0]; whatever the flush does not fill stays silent.
bool convertChannel (const float* in, int numIn, std::vector<double>& out, double fromRate, double toRate)
{
    std::fill (out.begin(), out.end(), 0.0);
    const std::vector<double> source (in, in + numIn);
    const auto io = soxr_io_spec (SOXR_FLOAT64_I, SOXR_FLOAT64_I);
    const auto quality = conversionQuality();
    soxr_error_t error = nullptr;
    soxr_t resampler = soxr_create (fromRate, toRate, 1, &error, &io, &quality, nullptr);
    if (error != nullptr || resampler == nullptr)
        return false;

    // Input goes in slices: handed a long response at once, soxr grows its input queue by
    // repeated reallocation, which is slow under the sanitizers. The result does not depend on it.
    constexpr std::size_t kSlice = 1 << 14;
    std::size_t written = 0, consumed = 0;
    const std::size_t wanted = out.size();
    while (! error && consumed < source.size() && written < wanted)
    {
        std::size_t used = 0, produced = 0;
        error = soxr_process (resampler, source.data() + consumed, std::min (kSlice, source.size() - consumed), &used,
                              out.data() + written, wanted - written, &produced);
        consumed += used;
        written += produced;
        if (used == 0 && produced == 0)
            break;
    }
    // End of input: the flush pushes out the tail that the filter still holds.
    while (! error && written < wanted)
    {
        std::size_t produced = 0;
        error = soxr_process (resampler, nullptr, 0, nullptr, out.data() + written, wanted - written, &produced);
        written += produced;
        if (produced == 0)
            break;
    }
    soxr_delete (resampler);
    return error == nullptr;
}
}

std::unique_ptr<juce::AudioBuffer<float>> resampleAudioBuffer (const juce::AudioBuffer<float>& buffer,
                                                               float fromRate, float toRate)
{
    const int channels = buffer.getNumChannels();
    const int n = buffer.getNumSamples();
    if (fromRate == toRate)
        return std::make_unique<juce::AudioBuffer<float>> (buffer);

    const bool ratesUsable = std::isfinite (fromRate) && std::isfinite (toRate) && fromRate > 0.0f && toRate > 0.0f;
    const float m = ratesUsable ? ((float) n * toRate) / fromRate : 0.0f;
    const int length = m >= 1.0f && m < (float) std::numeric_limits<int>::max() ? (int) m : 0;

    auto result = std::make_unique<juce::AudioBuffer<float>> (channels, length);
    result->clear();
    if (length == 0 || n == 0)
        return result;

    std::vector<double> converted ((std::size_t) length);
    for (int c = 0; c < channels; ++c)
    {
        if (! convertChannel (buffer.getReadPointer (c), n, converted, fromRate, toRate))
            std::fill (converted.begin(), converted.end(), 0.0);
        auto* dest = result->getWritePointer (c);
        for (int i = 0; i < length; ++i)
            dest[i] = (float) converted[(std::size_t) i];
    }
    return result;
}
