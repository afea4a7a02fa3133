#pragma once

#include <memory>
#include <vector>

// Uniformly partitioned FFT convolution without added latency. The response is cut into
// partitions of a power-of-two size; every call transforms the partly filled current input
// block, so each output sample leaves in the call that brought its input sample.
//
// The transforms are FFTW's single-precision out-of-place real plans, made in init() on the
// caller's thread: process() and clear() neither allocate, free nor lock. init(), reset() and
// the destructor allocate or free and take the process-wide planner lock.
class FFTConvolver
{
public:
    FFTConvolver();
    ~FFTConvolver();
    FFTConvolver (FFTConvolver&&) noexcept;
    FFTConvolver& operator= (FFTConvolver&&) noexcept;

    // Prepares the partitions for calls of about blockSize samples. An empty response (or one of
    // silence) gives a convolver that writes silence. False when blockSize is not positive or
    // memory runs out; the convolver is then empty.
    bool init (int blockSize, const float* response, int responseLength);
    // out = the input convolved with the response, continuing from the previous call. Any
    // length; in and out may be the same buffer.
    void process (const float* in, float* out, int numSamples) noexcept;
    // Forgets the input heard so far (the response stays): the next call starts from silence.
    void clear() noexcept;
    // Empties the convolver: it writes silence until the next init().
    void reset();

    // For two convolvers made from the same response with the same block size: makes this one
    // continue exactly as other would (its input heard so far copied, nothing allocated), or
    // tells whether it already would. False when the two are partitioned differently.
    bool copyStateFrom (const FFTConvolver& other) noexcept;
    bool hasStateOf (const FFTConvolver& other) const noexcept;

    static constexpr int kMaxPartitionSize = 8192;
    static constexpr int kMinPartitionSize = 32;

private:
    struct Transforms;
    void transformInputBlock() noexcept;
    bool samePartitioning (const FFTConvolver& other) const noexcept;

    std::unique_ptr<Transforms> transforms;
    int partitionSize = 0;   // P: samples per partition
    int numBins = 0;         // P + 1 complex bins of the 2P-point transform
    int numSegments = 0;
    int current = 0;         // ring slot of the block being filled
    int inputFill = 0;

    std::vector<float> responseSpectra;   // numSegments x numBins complex, interleaved re/im, scaled by 1/2P
    std::vector<float> inputSpectra;      // ring of the last numSegments input blocks
    std::vector<float> history;           // sum over older blocks, formed once per block
    std::vector<float> inputBlock;        // P samples
    std::vector<float> overlap;           // P samples: tail of the previous block
};
