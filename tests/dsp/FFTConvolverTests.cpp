// The partitioned convolver against direct convolution: any block size, any call length,
// in place or not, continued across calls, silent when empty.
#include "dsp/FFTConvolver.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
std::vector<double> directConvolution (const std::vector<float>& x, const std::vector<float>& h)
{
    // The reference uses double sums and is truncated to the input's length, as the convolver's
    // output is; the response tail after the last input sample is not checked.
    std::vector<double> y (x.size(), 0.0);
    for (std::size_t n = 0; n < x.size(); ++n)
        for (std::size_t k = 0; k < h.size() && k <= n; ++k)
            y[n] += (double) h[k] * (double) x[n - k];
    return y;
}

// Feeds x through the convolver in calls whose lengths wander between 1 and about 2.5 blocks.
std::vector<float> runInCalls (FFTConvolver& c, const std::vector<float>& x, int blockSize, bool inPlace, std::uint32_t seed)
{
    std::vector<float> out (x.size()), buf (x);
    std::uint32_t s = seed;
    std::size_t pos = 0;
    while (pos < x.size())
    {
        // A linear congruential step gives repeatable call lengths for a given seed.
        s = s * 1664525u + 1013904223u;
        // The lengths run from 1 to blockSize x 5/2 + 3 and are clipped to what is left. For block
        // 64 that is 1 to 163, so calls shorter than, equal to and longer than a block all occur.
        const auto len = std::min<std::size_t> (x.size() - pos, 1 + (s >> 8) % (std::size_t) (blockSize * 5 / 2 + 3));
        // In place, input and output are the same buffer; otherwise the convolver reads x and
        // writes out.
        if (inPlace)
            c.process (buf.data() + pos, buf.data() + pos, (int) len);
        else
            c.process (x.data() + pos, out.data() + pos, (int) len);
        pos += len;
    }
    return inPlace ? buf : out;
}
}

TEST (FFTConvolver, MatchesDirectConvolutionForAnyBlockSizeAndCallLength)
{
    struct Case { int blockSize, responseLength; };
    // The cases mix block sizes of 1 and non-powers of two, responses shorter than, equal to and
    // far longer than a block, and the default response length of 1211.
    const Case cases[] = { { 1, 1 }, { 1, 300 }, { 2, 77 }, { 3, 1211 }, { 64, 64 }, { 64, 1000 },
                           { 333, 2000 }, { 4096, 100 }, { 4096, 9000 } };
    std::uint32_t seed = 7;
    for (const auto& c : cases)
    {
        for (bool inPlace : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "block " << c.blockSize << " length " << c.responseLength << " inPlace " << inPlace);
            const auto h = testsig::noise (c.responseLength, 1.0f, ++seed);
            // The input covers twice the response plus three blocks and 50 samples, so the full
            // overlap is reached. Block 64 with length 1000 gives 2242 samples.
            const auto x = testsig::noise (c.responseLength * 2 + c.blockSize * 3 + 50, 1.0f, ++seed);
            FFTConvolver conv;
            ASSERT_TRUE (conv.init (c.blockSize, h.data(), (int) h.size()));
            // The seed that made x also sets the call lengths, so each case and mode has its own
            // pattern of lengths.
            const auto y = runInCalls (conv, x, c.blockSize, inPlace, seed);
            const auto ref = directConvolution (x, h);
            // The tolerance grows with the response's absolute sum, which bounds the output for
            // unit input. A sum of 100 allows an error of 2.01e-4.
            double scale = 0.0;
            for (float v : h)
                scale += std::abs (v);
            for (std::size_t n = 0; n < x.size(); ++n)
                ASSERT_NEAR (y[n], ref[n], 2.0e-6 * scale + 1.0e-6) << "sample " << n;
        }
    }
}

TEST (FFTConvolver, EmptyUninitialisedOrResetWritesSilence)
{
    const auto h = testsig::noise (100, 1.0f);
    const auto x = testsig::noise (500, 1.0f, 3);
    // The output is filled with 1.0 before each run, so a peak of zero proves the convolver wrote
    // zeros rather than leaving the buffer alone.
    std::vector<float> out (x.size(), 1.0f);

    FFTConvolver fresh;
    fresh.process (x.data(), out.data(), (int) out.size());
    EXPECT_EQ (testsig::peak (out), 0.0f);

    FFTConvolver noBlock;
    // A block size of 0 makes init fail, and the convolver must still write silence afterwards.
    EXPECT_FALSE (noBlock.init (0, h.data(), (int) h.size()));
    std::fill (out.begin(), out.end(), 1.0f);
    noBlock.process (x.data(), out.data(), (int) out.size());
    EXPECT_EQ (testsig::peak (out), 0.0f);

    FFTConvolver silentResponse;
    const std::vector<float> zeros (64, 0.0f);
    // An all-zero response is accepted and must give exact zeros.
    EXPECT_TRUE (silentResponse.init (64, zeros.data(), (int) zeros.size()));
    std::fill (out.begin(), out.end(), 1.0f);
    silentResponse.process (x.data(), out.data(), (int) out.size());
    EXPECT_EQ (testsig::peak (out), 0.0f);

    FFTConvolver used;
    ASSERT_TRUE (used.init (64, h.data(), (int) h.size()));
    used.process (x.data(), out.data(), (int) out.size());
    EXPECT_GT (testsig::peak (out), 0.0f);
    // After reset, nonzero input gives a peak of zero, so reset leaves the convolver silent and
    // not just cleared of history.
    used.reset();
    used.process (x.data(), out.data(), (int) out.size());
    EXPECT_EQ (testsig::peak (out), 0.0f);
}
