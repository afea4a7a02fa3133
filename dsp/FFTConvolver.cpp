#include "FFTConvolver.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// acc += a * b over interleaved complex arrays of n bins.
void multiplyAdd (float* acc, const float* a, const float* b, int n) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        const float ar = a[2 * k], ai = a[2 * k + 1];
        const float br = b[2 * k], bi = b[2 * k + 1];
        acc[2 * k] += ar * br - ai * bi;
        acc[2 * k + 1] += ar * bi + ai * br;
    }
}
}

void FFTConvolver::reset()
{
    fft.reset();
    partitionSize = numBins = numSegments = current = inputFill = 0;
    for (auto* v : { &responseSpectra, &inputSpectra, &history, &work, &inputBlock, &overlap })
    {
        v->clear();
        v->shrink_to_fit();
    }
}

bool FFTConvolver::init (int blockSize, const float* response, int responseLength)
{
    reset();
    if (blockSize <= 0)
        return false;

    // Trailing silence adds cost and nothing else.
    if (response == nullptr)
        responseLength = 0;
    while (responseLength > 0 && response[responseLength - 1] == 0.0f)
        --responseLength;
    if (responseLength <= 0)
        return true;

    const int wanted = std::clamp (blockSize, kMinPartitionSize, kMaxPartitionSize);
    int order = 0;
    while ((1 << order) < wanted)
        ++order;
    const int P = 1 << order;
    const int segments = (responseLength + P - 1) / P;
    const auto spectrumFloats = static_cast<std::size_t> (2 * (P + 1));

    try
    {
        fft = std::make_unique<juce::dsp::FFT> (order + 1);
        responseSpectra.assign (spectrumFloats * static_cast<std::size_t> (segments), 0.0f);
        inputSpectra.assign (spectrumFloats * static_cast<std::size_t> (segments), 0.0f);
        history.assign (spectrumFloats, 0.0f);
        work.assign (static_cast<std::size_t> (4 * P), 0.0f);
        inputBlock.assign (static_cast<std::size_t> (P), 0.0f);
        overlap.assign (static_cast<std::size_t> (P), 0.0f);
    }
    catch (const std::bad_alloc&)
    {
        reset();
        return false;
    }

    partitionSize = P;
    numBins = P + 1;
    numSegments = segments;

    for (int s = 0; s < segments; ++s)
    {
        std::fill (work.begin(), work.end(), 0.0f);
        const int start = s * P;
        const int count = std::min (P, responseLength - start);
        std::copy (response + start, response + start + count, work.begin());
        fft->performRealOnlyForwardTransform (work.data(), true);
        std::copy (work.begin(), work.begin() + static_cast<std::ptrdiff_t> (spectrumFloats),
                   responseSpectra.begin() + static_cast<std::ptrdiff_t> (spectrumFloats * static_cast<std::size_t> (s)));
    }
    std::fill (work.begin(), work.end(), 0.0f);
    return true;
}

void FFTConvolver::transformInputBlock() noexcept
{
    std::fill (work.begin(), work.end(), 0.0f);
    std::copy (inputBlock.begin(), inputBlock.end(), work.begin());
    fft->performRealOnlyForwardTransform (work.data(), true);
    std::memcpy (inputSpectra.data() + 2 * numBins * current, work.data(), sizeof (float) * static_cast<std::size_t> (2 * numBins));
}

void FFTConvolver::process (const float* in, float* out, int numSamples) noexcept
{
    if (out == nullptr || numSamples <= 0)
        return;
    if (numSegments == 0 || in == nullptr)
    {
        std::fill (out, out + numSamples, 0.0f);
        return;
    }

    const int P = partitionSize;
    const int stride = 2 * numBins;
    int done = 0;
    while (done < numSamples)
    {
        const int count = std::min (numSamples - done, P - inputFill);
        std::copy (in + done, in + done + count, inputBlock.begin() + inputFill);
        transformInputBlock();

        // The older blocks' share changes only when a new block starts.
        if (inputFill == 0)
        {
            std::fill (history.begin(), history.end(), 0.0f);
            for (int i = 1; i < numSegments; ++i)
            {
                const int slot = (current + i) % numSegments;
                multiplyAdd (history.data(), responseSpectra.data() + stride * i, inputSpectra.data() + stride * slot, numBins);
            }
        }

        std::copy (history.begin(), history.end(), work.begin());
        std::fill (work.begin() + stride, work.end(), 0.0f);
        multiplyAdd (work.data(), responseSpectra.data(), inputSpectra.data() + stride * current, numBins);
        fft->performRealOnlyInverseTransform (work.data());

        for (int i = 0; i < count; ++i)
            out[done + i] = work[static_cast<std::size_t> (inputFill + i)] + overlap[static_cast<std::size_t> (inputFill + i)];

        inputFill += count;
        done += count;
        if (inputFill == P)
        {
            std::copy (work.begin() + P, work.begin() + 2 * P, overlap.begin());
            std::fill (inputBlock.begin(), inputBlock.end(), 0.0f);
            inputFill = 0;
            current = current > 0 ? current - 1 : numSegments - 1;
        }
    }
}
