/*
 * Convolves a stream with a fixed response by uniformly partitioned overlap-add. init trims the
 * response, picks a power-of-two partition size P and stores each P-sample segment's 2P-point
 * spectrum. Every process call transforms the partly filled input block, adds its product with
 * segment 0 to a once-per-block sum of older blocks times later segments, and inverts the result.
 * A ring of input spectra indexed by current, the overlap tail and inputFill carry the state
 * between calls.
 */
#include "FFTConvolver.h"

#include <fftw3.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

namespace
{
// FFTW's planner (and plan destruction) may run on one thread at a time in the whole process;
// execution of a finished plan may run anywhere. The audio thread never takes this lock.
std::mutex& plannerMutex()
{
    static std::mutex m;
    return m;
}

// acc += a * b over interleaved complex arrays of n bins.
void multiplyAdd (float* acc, const float* a, const float* b, int n) noexcept
{
    // Complex product (ar + i ai)(br + i bi) = (ar br - ai bi) + i (ar bi + ai br), accumulated
    // bin by bin.
    for (int k = 0; k < n; ++k)
    {
        const float ar = a[2 * k], ai = a[2 * k + 1];
        const float br = b[2 * k], bi = b[2 * k + 1];
        acc[2 * k] += ar * br - ai * bi;
        acc[2 * k + 1] += ar * bi + ai * br;
    }
}
}

// The two plans of one transform size and the aligned arrays they were made for.
struct FFTConvolver::Transforms
{
    float* time = nullptr;               // 2P samples: forward input
    float* result = nullptr;             // 2P samples: inverse output
    fftwf_complex* spectrum = nullptr;   // P + 1 bins: forward output, inverse input
    fftwf_plan forward = nullptr, inverse = nullptr;

    explicit Transforms (int P)
    {
        const int n = 2 * P;
        // The lock covers allocation and planning alike, so no plan is made while another
        // convolver plans or destroys plans.
        const std::lock_guard<std::mutex> lock (plannerMutex());
        time = fftwf_alloc_real (static_cast<std::size_t> (n));
        result = fftwf_alloc_real (static_cast<std::size_t> (n));
        spectrum = fftwf_alloc_complex (static_cast<std::size_t> (P + 1));
        if (time != nullptr && result != nullptr && spectrum != nullptr)
        {
            // Estimated plans: made in microseconds, and out of place so that executing them
            // needs no scratch memory of FFTW's own.
            forward = fftwf_plan_dft_r2c_1d (n, time, spectrum, FFTW_ESTIMATE);
            inverse = fftwf_plan_dft_c2r_1d (n, spectrum, result, FFTW_ESTIMATE);
        }
        // A failed allocation also leaves forward null, so this one test covers every failure.
        // init catches the bad_alloc and empties the convolver.
        if (forward == nullptr || inverse == nullptr)
        {
            release();
            throw std::bad_alloc();
        }
        // transformInputBlock writes only the lower P samples of time, so every later forward
        // transform relies on the upper half being zero.
        std::fill (time, time + n, 0.0f);
        std::fill (result, result + n, 0.0f);
    }

    ~Transforms()
    {
        const std::lock_guard<std::mutex> lock (plannerMutex());
        release();
    }

    void release() noexcept
    {
        if (forward != nullptr) fftwf_destroy_plan (forward);
        if (inverse != nullptr) fftwf_destroy_plan (inverse);
        fftwf_free (time);
        fftwf_free (result);
        fftwf_free (spectrum);
        forward = inverse = nullptr;
        time = result = nullptr;
        spectrum = nullptr;
    }
};

FFTConvolver::FFTConvolver() = default;
FFTConvolver::~FFTConvolver() = default;
FFTConvolver::FFTConvolver (FFTConvolver&&) noexcept = default;
FFTConvolver& FFTConvolver::operator= (FFTConvolver&&) noexcept = default;

void FFTConvolver::reset()
{
    transforms.reset();
    partitionSize = numBins = numSegments = current = inputFill = 0;
    // shrink_to_fit gives the memory back too. With numSegments at 0, process writes silence
    // afterwards.
    for (auto* v : { &responseSpectra, &inputSpectra, &history, &inputBlock, &overlap })
    {
        v->clear();
        v->shrink_to_fit();
    }
}

void FFTConvolver::clear() noexcept
{
    // responseSpectra is left untouched, so the response survives. Zeroing the ring, history,
    // block and overlap keeps all earlier input out of later output.
    for (auto* v : { &inputSpectra, &history, &inputBlock, &overlap })
        std::fill (v->begin(), v->end(), 0.0f);
    current = inputFill = 0;
}

bool FFTConvolver::samePartitioning (const FFTConvolver& o) const noexcept
{
    return partitionSize == o.partitionSize && numSegments == o.numSegments && inputSpectra.size() == o.inputSpectra.size()
        && history.size() == o.history.size() && inputBlock.size() == o.inputBlock.size() && overlap.size() == o.overlap.size();
}

bool FFTConvolver::copyStateFrom (const FFTConvolver& o) noexcept
{
    if (! samePartitioning (o))
        return false;
    std::copy (o.inputSpectra.begin(), o.inputSpectra.end(), inputSpectra.begin());
    std::copy (o.history.begin(), o.history.end(), history.begin());
    std::copy (o.inputBlock.begin(), o.inputBlock.end(), inputBlock.begin());
    std::copy (o.overlap.begin(), o.overlap.end(), overlap.begin());
    current = o.current;
    inputFill = o.inputFill;
    return true;
}

// Bit for bit (a plain == would take -0 for 0, which the sums downstream need not).
bool FFTConvolver::hasStateOf (const FFTConvolver& o) const noexcept
{
    // An empty a needs no memcmp, because samePartitioning, checked first, has already matched the
    // sizes.
    const auto same = [] (const std::vector<float>& a, const std::vector<float>& b)
    { return a.empty() || std::memcmp (a.data(), b.data(), sizeof (float) * a.size()) == 0; };
    return samePartitioning (o) && current == o.current && inputFill == o.inputFill && same (inputBlock, o.inputBlock)
        && same (overlap, o.overlap) && same (history, o.history) && same (inputSpectra, o.inputSpectra);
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

    // Example: blockSize 100 stays 100, P doubles up to 128, and a 1000-sample response gives
    // (1000 + 127) / 128 = 8 segments of 2 x 129 = 258 floats each. blockSize 10 gives P = 32, and
    // 20000 gives 8192.
    const int wanted = std::clamp (blockSize, kMinPartitionSize, kMaxPartitionSize);
    int P = 1;
    while (P < wanted)
        P <<= 1;
    const int segments = (responseLength + P - 1) / P;
    const auto spectrumFloats = static_cast<std::size_t> (2 * (P + 1));

    try
    {
        transforms = std::make_unique<Transforms> (P);
        responseSpectra.assign (spectrumFloats * static_cast<std::size_t> (segments), 0.0f);
        inputSpectra.assign (spectrumFloats * static_cast<std::size_t> (segments), 0.0f);
        history.assign (spectrumFloats, 0.0f);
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

    // The inverse transform is unscaled: the response carries its 1 / 2P.
    const float scale = 1.0f / static_cast<float> (2 * P);
    auto& t = *transforms;
    for (int s = 0; s < segments; ++s)
    {
        // Each segment is zero-padded to 2P, so its linear convolution with a P-sample block (2P -
        // 1 samples) fits without wrapping around.
        std::fill (t.time, t.time + 2 * P, 0.0f);
        const int start = s * P;
        const int count = std::min (P, responseLength - start);
        std::copy (response + start, response + start + count, t.time);
        fftwf_execute (t.forward);
        const auto* bins = reinterpret_cast<const float*> (t.spectrum);
        float* dest = responseSpectra.data() + spectrumFloats * static_cast<std::size_t> (s);
        for (std::size_t i = 0; i < spectrumFloats; ++i)
            dest[i] = bins[i] * scale;
    }
    std::fill (t.time, t.time + 2 * P, 0.0f);
    return true;
}

void FFTConvolver::transformInputBlock() noexcept
{
    auto& t = *transforms;
    // The upper half of the forward input stays zero: out-of-place real plans keep their input.
    std::copy (inputBlock.begin(), inputBlock.end(), t.time);
    fftwf_execute (t.forward);
    // The spectrum replaces ring slot current, including the partial block's spectrum from the
    // previous call.
    std::memcpy (inputSpectra.data() + 2 * numBins * current, t.spectrum, sizeof (float) * static_cast<std::size_t> (2 * numBins));
}

void FFTConvolver::process (const float* in, float* out, int numSamples) noexcept
{
    // A null out writes nothing; a null in or an empty convolver writes silence.
    if (out == nullptr || numSamples <= 0)
        return;
    if (numSegments == 0 || in == nullptr)
    {
        std::fill (out, out + numSamples, 0.0f);
        return;
    }

    auto& t = *transforms;
    const int P = partitionSize;
    const int stride = 2 * numBins;
    auto* spectrum = reinterpret_cast<float*> (t.spectrum);
    int done = 0;
    while (done < numSamples)
    {
        // Example: with P 128, inputFill 100 and 50 samples asked for, the first pass takes 28
        // samples and completes the block. The second pass starts a new block with 22.
        const int count = std::min (numSamples - done, P - inputFill);
        std::copy (in + done, in + done + count, inputBlock.begin() + inputFill);
        transformInputBlock();

        // The older blocks' share changes only when a new block starts.
        if (inputFill == 0)
        {
            std::fill (history.begin(), history.end(), 0.0f);
            // current steps back one slot per finished block, so the block i partitions older sits
            // at (current + i) mod numSegments and meets segment i. With 4 segments and current 1,
            // segments 1, 2 and 3 meet slots 2, 3 and 0.
            for (int i = 1; i < numSegments; ++i)
            {
                const int slot = (current + i) % numSegments;
                multiplyAdd (history.data(), responseSpectra.data() + stride * i, inputSpectra.data() + stride * slot, numBins);
            }
        }

        std::copy (history.begin(), history.end(), spectrum);
        // Segment 0 times the current partial block completes the spectrum. Of the 2P samples from
        // the inverse, the first P are this block's output positions.
        multiplyAdd (spectrum, responseSpectra.data(), inputSpectra.data() + stride * current, numBins);
        fftwf_execute (t.inverse);

        for (int i = 0; i < count; ++i)
            out[done + i] = t.result[inputFill + i] + overlap[static_cast<std::size_t> (inputFill + i)];

        inputFill += count;
        done += count;
        if (inputFill == P)
        {
            // The block is full, so the inverse's upper half becomes the next overlap. The block
            // is zeroed so the next partial block pads with silence, and the ring slot moves back
            // one, wrapping from 0 to numSegments - 1.
            std::copy (t.result + P, t.result + 2 * P, overlap.begin());
            std::fill (inputBlock.begin(), inputBlock.end(), 0.0f);
            inputFill = 0;
            current = current > 0 ? current - 1 : numSegments - 1;
        }
    }
}
