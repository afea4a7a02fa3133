// The user impulse-response stage: normalisation, channel routing, level law and ramp, the
// gliding filters' safety, and hostile files or buffers that must leave the old response playing.
#include "dsp/IRLoaderProcessor.h"
#include "support/TestSignals.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Counts notifications and keeps the values of the most recent one.
struct RecordingListener : IRDataLoadListener
{
    void irDataLoaded (const juce::AudioBuffer<float>& r, juce::String name, float rate, int bits) override
    {
        ++calls;
        samples = r.getNumSamples();
        fileName = name;
        sampleRate = rate;
        bitWidth = bits;
    }
    int calls = 0, samples = 0, bitWidth = 0;
    juce::String fileName;
    float sampleRate = 0;
};

juce::AudioBuffer<float> bufferOf (const std::vector<std::vector<float>>& channels)
{
    // The first channel sets the length, and every channel must be at least that long.
    juce::AudioBuffer<float> b ((int) channels.size(), (int) channels[0].size());
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (c, i, channels[(std::size_t) c][(std::size_t) i]);
    return b;
}

void prepareLoader (IRLoaderProcessor& p, double rate, int block)
{
    // The rate is given before prepare, and the stage is enabled last, so processing starts with
    // the rate in place.
    p.updateSampleRate ((float) rate, block);
    p.prepare ({ rate, (juce::uint32) block, 2 });
    p.setEnabled (true);
}

// Left and right response of the convolution stage alone, from a unit impulse.
std::pair<std::vector<float>, std::vector<float>> impulseResponseOf (IRLoaderProcessor& p, int n)
{
    std::vector<float> l (n, 0.0f), r (n, 0.0f);
    // A unit impulse on both sides, processed in place, so the output is the installed response
    // cut to n samples.
    l[0] = r[0] = 1.0f;
    p.convolve (l.data(), r.data(), l.data(), r.data(), n);
    return { l, r };
}

juce::File testFolder()
{
    // Files go to an ir-files folder in the user's home directory and stay there between runs; the
    // writers replace any file with the same name.
    auto dir = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("ir-files");
    dir.createDirectory();
    return dir;
}

juce::File writeWav (const juce::String& name, const std::vector<std::vector<float>>& channels, double rate, int bits)
{
    auto file = testFolder().getChildFile (name);
    file.deleteFile();
    auto buffer = bufferOf (channels);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate,
                                                                          (unsigned int) channels.size(), bits, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    return file;
}

// A plain 44-byte-header 16-bit WAV of 64 frames whose header may lie about the channel
// count, the rate or the data size.
juce::File writeRawWav (const juce::String& name, std::uint16_t channels, std::uint32_t rate, std::uint32_t dataBytes)
{
    juce::MemoryOutputStream out;
    // 64 frames of 16-bit data, 128 bytes, are always written, whatever the header claims.
    const std::uint32_t actualBytes = 64 * 2;
    out.write ("RIFF", 4);
    // The RIFF size and data size come from dataBytes, not from the bytes actually written, so a
    // header can claim far more data than follows.
    out.writeInt ((int) (36 + dataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) channels);
    out.writeInt ((int) rate);
    // Byte rate and block align are derived from the claimed channels and rate. With 0 channels
    // both become 0.
    out.writeInt ((int) (rate * 2u * channels));
    out.writeShort ((short) (2 * channels));
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt ((int) dataBytes);
    for (std::uint32_t i = 0; i < actualBytes / 2; ++i)
        out.writeShort ((short) (1000 + i));
    auto file = testFolder().getChildFile (name);
    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}
}

TEST (IRLoaderProcessor, StereoResponseKeepsChannelRatioAndMonoFeedsBothSides)
{
    IRLoaderProcessor p (nullptr);
    prepareLoader (p, 48000.0, 64);

    // Absolute sums 10 and 5: both channels scaled by 2.
    ASSERT_TRUE (p.setImpulseResponse (bufferOf ({ { 4.0f, -3.0f, 2.0f, 1.0f }, { 0.0f, 5.0f, 0.0f, 0.0f } }), 48000.0f, 24));
    // The left absolute sum of 4 + 3 + 2 + 1 = 10 gives a factor of 2, which takes it to 20, and
    // the right is scaled by that same factor.
    auto [l, r] = impulseResponseOf (p, 8);
    // The fifth value is zero: the output must not run past the four-sample response.
    const float expectedL[] = { 8, -6, 4, 2, 0 }, expectedR[] = { 0, 10, 0, 0, 0 };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR (l[(std::size_t) i], expectedL[i], 1.0e-5);
        EXPECT_NEAR (r[(std::size_t) i], expectedR[i], 1.0e-5);
    }
    // The kept response is the one given, never normalised.
    EXPECT_EQ (p.getLoadedImpulseResponse()->getSample (0, 0), 4.0f);

    // Mono and three channels: channel 0 scaled to an absolute sum of 20, on both sides.
    for (const auto& channels : std::vector<std::vector<std::vector<float>>> { { { 1, -1, 2 } }, { { 1, -1, 2 }, { 9, 9, 9 }, { 0, 0, 7 } } })
    {
        ASSERT_TRUE (p.setImpulseResponse (bufferOf (channels), 48000.0f, 16));
        auto [ml, mr] = impulseResponseOf (p, 4);
        // {1, -1, 2} sums to 4 in absolute value, so the factor is 5. In the three-channel buffer
        // only channel 0 is used, and it feeds both sides.
        const float expected[] = { 5, -5, 10, 0 };
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR (ml[(std::size_t) i], expected[i], 1.0e-5);
            EXPECT_NEAR (mr[(std::size_t) i], expected[i], 1.0e-5);
        }
    }

    // One buffer for both sides: only the left convolver runs.
    std::vector<float> shared (4, 0.0f);
    shared[0] = 1.0f;
    // All four pointers are the same. Index 2 of the response {5, -5, 10} is 10, while convolving
    // that same buffer twice would give 5x10 + 5x5 + 10x5 = 125 there.
    p.convolve (shared.data(), shared.data(), shared.data(), shared.data(), 4);
    EXPECT_NEAR (shared[2], 10.0f, 1.0e-5);

    // Disabled: the signal is left alone.
    p.setEnabled (false);
    std::vector<float> untouched { 0.5f, 0.25f };
    p.convolve (untouched.data(), untouched.data(), untouched.data(), untouched.data(), 2);
    EXPECT_EQ (untouched[1], 0.25f);
}

TEST (IRLoaderProcessor, ResponseFollowsTheRunningRate)
{
    IRLoaderProcessor p (nullptr);
    std::vector<float> taps (1440, 0.0f);
    taps[100] = 1.0f;
    // Installed before any rate is known, then brought to 44.1 kHz: the peak moves from 100 to
    // about 92 and the kept response stays as given.
    ASSERT_TRUE (p.setImpulseResponse (bufferOf ({ taps }), 48000.0f, 24));
    prepareLoader (p, 44100.0, 256);
    auto [l, r] = impulseResponseOf (p, 2000);
    const auto peakAt = std::max_element (l.begin(), l.end()) - l.begin();
    // 100 x 44100 / 48000 = 91.875, so the peak lands on 92.
    EXPECT_EQ (peakAt, 92);
    EXPECT_EQ (p.getLoadedImpulseResponse()->getNumSamples(), 1440);
    EXPECT_EQ (p.getIRSampleRate(), 48000);
    // A mono response is used on both sides, so the two outputs must be equal sample for sample.
    EXPECT_EQ (r, l);

    // A host rate that is no rate silences the stage; the next real rate brings it back.
    p.updateSampleRate (std::numeric_limits<float>::quiet_NaN(), 256);
    EXPECT_EQ (testsig::peak (impulseResponseOf (p, 2000).first), 0.0f);
    // Back at the response's own rate, the peak returns to 100 exactly, with no resampling.
    prepareLoader (p, 48000.0, 256);
    const auto back = impulseResponseOf (p, 2000).first;
    EXPECT_EQ (std::max_element (back.begin(), back.end()) - back.begin(), 100);
}

TEST (IRLoaderProcessor, LevelLawAndRampLength)
{
    IRLoaderProcessor p (nullptr);
    p.setParameter (1, 0.0f);   // high-pass glides off so a constant passes unchanged
    p.setParameter (2, 0.0f);
    prepareLoader (p, 48000.0, 512);

    // Fills both channels with 1.0, runs only the filter and level stage, and returns channel 1.
    auto run = [&p] (int n)
    {
        juce::AudioBuffer<float> b (2, n);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (b.getWritePointer (c), 1.0f, n);
        juce::dsp::AudioBlock<float> block (b);
        p.processFilters (juce::dsp::ProcessContextReplacing<float> (block));
        return std::vector<float> (b.getReadPointer (1), b.getReadPointer (1) + n);
    };
    // A constant of 1 passes at level 0 dB once the initial glide has settled.
    const auto settled = run (4000);
    EXPECT_NEAR (settled.back(), 1.0f, 1.0e-4);

    // -20 dB ramps linearly over floor(0.1 x 48000) = 4800 samples.
    p.setParameter (2, -20.0f);
    const auto ramp = run (6000);
    // -20 dB is a gain of 0.1, and the ramp is linear in gain. After 2400 of 4800 samples, index
    // 2399, it is 1 - 0.9 x 0.5 = 0.55.
    EXPECT_NEAR (ramp[2399], 0.55f, 1.0e-3);
    EXPECT_GT (ramp[4797], 0.1001f);
    EXPECT_NEAR (ramp[4799], 0.1f, 1.0e-5);
    EXPECT_NEAR (ramp[5999], 0.1f, 1.0e-5);

    // -100 dB and below (and NaN, which is ignored after it) give exact silence.
    p.setParameter (2, -100.0f);
    // The NaN is ignored, so the target stays -100 dB, which gives silence once the 4800-sample
    // ramp is over.
    p.setParameter (2, std::numeric_limits<float>::quiet_NaN());
    run (4800);
    EXPECT_EQ (testsig::peak (run (100)), 0.0f);

    // Infinite level is held to a finite gain.
    p.setParameter (2, std::numeric_limits<float>::infinity());
    run (4800);
    const auto loud = run (100);
    EXPECT_TRUE (testsig::allFinite (loud));
    // Above 1 shows an infinite level is not treated as silence, and finite shows it is limited.
    EXPECT_GT (testsig::peak (loud), 1.0f);
}

TEST (IRLoaderProcessor, FiltersMatchTheFrameworkDesignsAndGlideToTheirTargets)
{
    IRLoaderProcessor p (nullptr);
    p.setParameter (2, 0.0f);
    prepareLoader (p, 48000.0, 256);
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    // Q 0.70710677 is 1/sqrt(2). The stage's default cutoffs must match these framework designs
    // sample for sample.
    juce::dsp::IIR::Filter<float> lowPass (Coefficients::makeLowPass (48000.0, 20000.0f, 0.70710677f));
    juce::dsp::IIR::Filter<float> highPass (Coefficients::makeHighPass (48000.0, 20.0f, 0.70710677f));

    auto run = [&p] (const std::vector<float>& in)
    {
        juce::AudioBuffer<float> b (1, (int) in.size());
        b.copyFrom (0, 0, in.data(), (int) in.size());
        juce::dsp::AudioBlock<float> block (b);
        p.processFilters (juce::dsp::ProcessContextReplacing<float> (block));
        return std::vector<float> (b.getReadPointer (0), b.getReadPointer (0) + b.getNumSamples());
    };
    const auto noise = testsig::noise (2000, 1.0f, 4);
    const auto out = run (noise);
    for (std::size_t i = 0; i < noise.size(); ++i)
        ASSERT_EQ (out[i], highPass.processSample (lowPass.processSample (noise[i]))) << i;

    // Low-pass 20000 -> 1000 Hz at 1.9 Hz a sample takes 10000 samples; high-pass 20 -> 1000 Hz
    // at 0.1 Hz a sample takes 9800.
    p.setParameter (0, 1000.0f);
    p.setParameter (1, 1000.0f);
    // 10000 silent samples cover both glides: 19000 Hz at 1.9 Hz a sample and 980 Hz at 0.1 Hz a
    // sample.
    run (std::vector<float> (10000, 0.0f));
    const auto high = run (testsig::sine (4800, 48000.0, 12000.0, 1.0f));
    const auto low = run (testsig::sine (4800, 48000.0, 60.0, 1.0f));
    const auto middle = run (testsig::sine (4800, 48000.0, 1000.0, 1.0f));
    EXPECT_LT (testsig::rms (high, 2400), 0.01);
    EXPECT_LT (testsig::rms (low, 2400), 0.01);
    // A full-scale sine has RMS 0.707. Two -3 dB points at 1000 Hz halve its amplitude, giving
    // 0.354.
    EXPECT_NEAR (testsig::rms (middle, 2400), 0.5 / std::sqrt (2.0), 0.02);   // -3 dB twice
}

TEST (IRLoaderProcessor, FiltersStayStableForAnyCutoffRateAndBlockSize)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Setting { float lowPass, highPass; };
    // Cutoffs at zero, negative, above half the rate, huge, infinite, NaN and very low, each at
    // every rate and block size.
    const Setting settings[] = { { 20000, 20 }, { 1000, 1000 }, { 0, 0 }, { -50, -50 }, { 96000, 96000 },
                                 { 1.0e9f, 1.0e9f }, { inf, -inf }, { nan, nan }, { 4, 4 } };
    const double rates[] = { 8000, 44100, 192000 };
    const int blocks[] = { 1, 2, 3, 64, 333, 4096, 8192 };
    std::vector<float> response (1211);
    for (std::size_t i = 0; i < response.size(); ++i)
        response[i] = (float) (std::exp (-0.01 * (double) i) * std::cos (0.3 * (double) i));

    for (const double rate : rates)
        for (const int block : blocks)
            for (const auto& s : settings)
            {
                SCOPED_TRACE (testing::Message() << rate << " Hz, block " << block << ", LP " << s.lowPass << ", HP " << s.highPass);
                IRLoaderProcessor p (nullptr);
                ASSERT_TRUE (p.setImpulseResponse (bufferOf ({ response }), 44100.0f, 24));
                p.setParameter (0, s.lowPass);
                p.setParameter (1, s.highPass);
                p.setParameter (2, 0.0f);
                prepareLoader (p, rate, block);
                // At least 24000 samples, or three blocks when the block is larger, so block 8192
                // runs for 24576.
                const int total = std::max (3 * block, 24000);
                auto in = testsig::noise (total, 1.0f, (std::uint32_t) block);
                juce::AudioBuffer<float> b (2, block);
                float worst = 0.0f;
                bool finite = true;
                // Only whole blocks are processed: at block 333, 72 blocks cover 23976 samples and
                // the last 24 are not used.
                for (int pos = 0; pos + block <= total; pos += block)
                {
                    b.copyFrom (0, 0, in.data() + pos, block);
                    b.copyFrom (1, 0, in.data() + pos, block);
                    p.convolve (b.getReadPointer (0), b.getReadPointer (1), b.getWritePointer (0), b.getWritePointer (1), block);
                    juce::dsp::AudioBlock<float> ab (b);
                    p.processFilters (juce::dsp::ProcessContextReplacing<float> (ab));
                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < block; ++i)
                        {
                            finite = finite && std::isfinite (b.getSample (c, i));
                            worst = std::max (worst, std::abs (b.getSample (c, i)));
                        }
                }
                EXPECT_TRUE (finite);
                EXPECT_LT (worst, 200.0f);   // 20 x the input at most, plus filter overshoot
            }
}

TEST (IRLoaderProcessor, FileIsReadAndReportedUnderItsOwnName)
{
    RecordingListener listener;
    IRLoaderProcessor p (&listener);
    prepareLoader (p, 48000.0, 128);
    // A backslash is an ordinary character in a file name here.
    const auto file = writeWav ("Room\\Cab 4x12.wav", { { 0.5f, 0.25f, -0.25f }, { 0.125f, 0, 0 } }, 48000.0, 24);
    ASSERT_TRUE (p.loadImpulseResponseFile (file));
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (listener.fileName, "Room\\Cab 4x12.wav");
    EXPECT_EQ (listener.sampleRate, 48000.0f);
    EXPECT_EQ (listener.bitWidth, 24);
    EXPECT_EQ (listener.samples, 3);
    EXPECT_EQ (p.getIRBitWidth(), 24);
    auto [l, r] = impulseResponseOf (p, 4);
    // The left absolute sum is 1.0, giving a factor of 20: 0.5 becomes 10, and the right's 0.125
    // becomes 2.5.
    EXPECT_NEAR (l[0], 10.0f, 1.0e-4);
    EXPECT_NEAR (r[0], 2.5f, 1.0e-4);
}

TEST (IRLoaderProcessor, UnusableFilesAndBuffersAreRejectedAndTheOldResponseKeepsPlaying)
{
    RecordingListener listener;
    IRLoaderProcessor p (&listener);
    prepareLoader (p, 48000.0, 64);
    ASSERT_TRUE (p.setImpulseResponse (bufferOf ({ { 1.0f, 0.5f, 0.5f } }), 48000.0f, 24));
    const auto before = impulseResponseOf (p, 8);
    // The pointer is compared at the end, so any replacement of the kept buffer would show, even
    // one with equal content.
    const auto* kept = p.getLoadedImpulseResponse();

    auto textFile = testFolder().getChildFile ("notes.wav");
    textFile.replaceWithText ("not audio at all");
    const juce::File files[] = {
        testFolder().getChildFile ("missing.wav"),
        textFile,
        writeWav ("silent.wav", { std::vector<float> (256, 0.0f) }, 48000.0, 16),
        writeRawWav ("no-channels.wav", 0, 48000, 128),
        writeRawWav ("zero-rate.wav", 1, 0, 128),
        writeRawWav ("huge.wav", 1, 48000, 0x7ffffff0u),
        // Frames wider than the framework reader's buffer make it loop for ever.
        writeRawWav ("wide-frames.wav", 4609, 44100, 9218 * 2),
        // More than saved state can restore: it would play, then be lost with the session.
        writeRawWav ("nine-channels.wav", 9, 48000, 128),
        writeRawWav ("high-rate.wav", 1, 400000, 128),
        writeRawWav ("low-rate.wav", 1, 7999, 128),
    };
    // The same writer with an honest header gives a file that loads, up to eight channels.
    IRLoaderProcessor control (nullptr);
    // The control processor shows that the raw writer makes loadable files, so each failure below
    // comes from the header's lie. Eight channels is the most that loads, and nine is rejected.
    ASSERT_TRUE (control.loadImpulseResponseFile (writeRawWav ("plain.wav", 1, 48000, 128)));
    ASSERT_TRUE (control.loadImpulseResponseFile (writeRawWav ("eight-channels.wav", 8, 48000, 128)));
    for (const auto& f : files)
        EXPECT_FALSE (p.loadImpulseResponseFile (f)) << f.getFileName();

    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE (p.setImpulseResponse (bufferOf ({ { 0.0f, 0.0f } }), 48000.0f, 24));           // sums to 0
    EXPECT_FALSE (p.setImpulseResponse (bufferOf ({ { 0.0f, 0.0f }, { 0.0f, 0.0f } }), 48000.0f, 24));
    EXPECT_FALSE (p.setImpulseResponse (bufferOf ({ { 1.0f, nan } }), 48000.0f, 24));             // cannot be normalised
    EXPECT_FALSE (p.setImpulseResponse (juce::AudioBuffer<float> (0, 16), 48000.0f, 24));        // no channels
    EXPECT_FALSE (p.setImpulseResponse (juce::AudioBuffer<float> (1, 0), 48000.0f, 24));         // no samples
    // A rate of 1 Hz is refused just like zero, negative and non-finite rates.
    for (const float rate : { 0.0f, -48000.0f, nan, std::numeric_limits<float>::infinity(), 1.0f })
        EXPECT_FALSE (p.setImpulseResponse (bufferOf ({ { 1.0f } }), rate, 24)) << rate;
    // 2^22 + 1 = 4194305 samples, one more than is accepted, with a single nonzero tap so that it
    // can be normalised.
    juce::AudioBuffer<float> huge (1, (1 << 22) + 1);
    huge.clear();
    huge.setSample (0, 0, 1.0f);
    EXPECT_FALSE (p.setImpulseResponse (huge, 48000.0f, 24));

    EXPECT_EQ (listener.calls, 0);
    EXPECT_EQ (p.getLoadedImpulseResponse(), kept);
    // The reported rate is still the one from the kept response.
    EXPECT_EQ (p.getIRSampleRate(), 48000);
    const auto after = impulseResponseOf (p, 8);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_NEAR (after.first[i], before.first[i], 1.0e-5);
}
