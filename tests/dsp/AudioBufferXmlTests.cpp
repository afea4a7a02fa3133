// Whole-buffer resampling (length rule, band limit, level, frequency, time alignment) and the
// "AudioBufferData" XML form (bit-exact round trip, tolerant tag case, hostile documents).
#include "dsp/AudioBufferXml.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Channel count comes from the outer list and length from the first channel. When the buffer has
// no samples (an empty list or an empty first channel), the copy loop does not run at all, so no
// channel pointer of a zero-length buffer is ever written.
juce::AudioBuffer<float> bufferOf (const std::vector<std::vector<float>>& channels)
{
    juce::AudioBuffer<float> b ((int) channels.size(), channels.empty() ? 0 : (int) channels[0].size());
    for (int c = 0; c < b.getNumChannels() && b.getNumSamples() > 0; ++c)
        std::memcpy (b.getWritePointer (c), channels[(std::size_t) c].data(), channels[(std::size_t) c].size() * sizeof (float));
    return b;
}

// Copies one channel into a vector so that standard algorithms and the testsig helpers, which take
// vectors, can work on the output.
std::vector<float> channelOf (const juce::AudioBuffer<float>& b, int c)
{
    return { b.getReadPointer (c), b.getReadPointer (c) + b.getNumSamples() };
}

// Compares raw bytes with memcmp rather than float ==, so a -0.0 stored as 0.0 counts as a
// difference. Shapes must match first, or the memcmp would read past the shorter buffer.
bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (std::size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}
}

TEST (ResampleAudioBuffer, OutputLengthFollowsTheRateRatio)
{
    struct Case { int n; float from, to; int expected; };
    // Each expected length is n times to/from with the fraction dropped: 1211 × 48000/44100 ≈
    // 1318.1 gives 1318, 1440 × 44100/48000 is exactly 1323, and one sample taken down to 44.1 kHz
    // (0.46) gives none. An empty input also gives an empty, non-null buffer.
    const Case cases[] = { { 1211, 44100.0f, 48000.0f, 1318 }, { 1440, 48000.0f, 44100.0f, 1323 },
                           { 1000, 48000.0f, 96000.0f, 2000 }, { 1, 96000.0f, 44100.0f, 0 }, { 0, 44100.0f, 48000.0f, 0 } };
    for (const auto& c : cases)
    {
        // Two channels with different seeds, so the channel count of the output is checked along
        // with its length.
        const auto in = bufferOf ({ testsig::noise (c.n, 0.5f, 1), testsig::noise (c.n, 0.5f, 2) });
        const auto out = resampleAudioBuffer (in, c.from, c.to);
        ASSERT_NE (out, nullptr);
        EXPECT_EQ (out->getNumChannels(), 2);
        EXPECT_EQ (out->getNumSamples(), c.expected) << c.n << " " << c.from << " -> " << c.to;
    }
}

TEST (ResampleAudioBuffer, EqualRatesGiveAnExactCopy)
{
    const auto in = bufferOf ({ testsig::noise (1211, 1.0f, 5) });
    const auto out = resampleAudioBuffer (in, 44100.0f, 44100.0f);
    // Equal rates must not pass through the filter at all: even rounding-level changes would fail
    // the byte comparison.
    EXPECT_TRUE (bitIdentical (in, *out));
}

TEST (ResampleAudioBuffer, SineKeepsFrequencyLevelAndTimeAlignment)
{
    // Compared sample by sample with the ideal sine at the new rate: a wrong pitch, gain or
    // delay all show up as a large difference away from the edges.
    const double rates[][2] = { { 44100.0, 48000.0 }, { 48000.0, 44100.0 }, { 96000.0, 44100.0 }, { 22050.0, 48000.0 } };
    for (const auto& r : rates)
    {
        const int n = 8192;
        const auto in = bufferOf ({ testsig::sine (n, r[0], 997.0, 0.5f) });
        const auto out = resampleAudioBuffer (in, (float) r[0], (float) r[1]);
        const auto expected = testsig::sine (out->getNumSamples(), r[1], 997.0, 0.5f);
        const auto* y = out->getReadPointer (0);
        double worst = 0.0;
        // Only the middle three quarters are compared; near either edge the band-limiting filter
        // lacks input on one side and the output legitimately departs from the ideal sine.
        for (int i = out->getNumSamples() / 8; i < out->getNumSamples() * 7 / 8; ++i)
            worst = std::max (worst, std::abs ((double) y[i] - expected[(std::size_t) i]));
        EXPECT_LT (worst, 1.0e-4) << r[0] << " -> " << r[1];
    }
}

TEST (ResampleAudioBuffer, ImpulseStaysInPlaceAndContentAboveTheNewNyquistIsRemoved)
{
    std::vector<float> impulse (2000, 0.0f);
    // At 44.1 kHz, sample 300 sits at 300/44100 s; at 88.2 kHz the same instant is sample 600,
    // which is what the peak position must be.
    impulse[300] = 1.0f;
    const auto up = resampleAudioBuffer (bufferOf ({ impulse }), 44100.0f, 88200.0f);
    const auto y = channelOf (*up, 0);
    // The peak is found by magnitude, so negative ringing around the impulse is compared on equal
    // terms with the main lobe.
    const auto peakAt = std::max_element (y.begin(), y.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); }) - y.begin();
    EXPECT_EQ (peakAt, 600);

    // 15 kHz at 48 kHz cannot exist at 22.05 kHz: it must vanish, not fold down to 7.05 kHz.
    const auto high = resampleAudioBuffer (bufferOf ({ testsig::sine (9600, 48000.0, 15000.0, 1.0f) }), 48000.0f, 22050.0f);
    const auto h = channelOf (*high, 0);
    // The RMS is measured over the middle half only, away from the edge transients of the filter.
    EXPECT_LT (testsig::rms (h, (int) h.size() / 4, (int) h.size() * 3 / 4), 1.0e-5);
}

TEST (AudioBufferXml, WritesTheDocumentedForm)
{
    // Channel 0 holds 1.0 and channel 1 holds 0.0, so the order of the children below shows which
    // channel each one came from.
    const auto xml = audioBufferToXml (bufferOf ({ { 1.0f }, { 0.0f } }));
    EXPECT_EQ (xml->getTagName(), "AudioBufferData");
    EXPECT_EQ (xml->getStringAttribute ("NumSamples"), "1");
    // The writer emits channels highest index first: the first child is Index 1 and the second is
    // Index 0, so a reader must place channels by Index, not by position.
    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "Channel");
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("Index"), "1");
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("Data"), "AAAAAA==");
    EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("Index"), "0");
    EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("Data"), "AACAPw==");
}

TEST (AudioBufferXml, RoundTripIsBitExactThroughText)
{
    auto left = testsig::noise (1211, 1.0f, 9);
    // Negative zero, the smallest denormal and the largest finite float go in. Only a form that
    // keeps every bit returns them unchanged, and -0.0 is caught only because bitIdentical
    // compares bytes.
    left[0] = -0.0f;
    left[1] = std::numeric_limits<float>::denorm_min();
    left[2] = std::numeric_limits<float>::max();
    const auto original = bufferOf ({ left, testsig::noise (1211, 0.25f, 10), testsig::noise (1211, 2.0f, 11) });
    // Through text, as a preset stores it.
    const auto text = audioBufferToXml (original)->toString();
    const auto parsed = juce::parseXML (text);
    ASSERT_NE (parsed, nullptr);
    const auto back = audioBufferFromXml (*parsed);
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (bitIdentical (original, *back));

    // A zero-length buffer is valid and must come back as an empty buffer, not as null like the
    // malformed documents below.
    const auto empty = audioBufferFromXml (*audioBufferToXml (juce::AudioBuffer<float> (1, 0)));
    ASSERT_NE (empty, nullptr);
    EXPECT_EQ (empty->getNumSamples(), 0);
}

TEST (AudioBufferXml, TagCaseIsIgnoredAndChildOrderDoesNotMatter)
{
    // The tag here is in mixed case and the channels are in ascending order, the opposite of what
    // the writer emits.
    const auto doc = juce::parseXML (R"(<audiobufferDATA NumSamples="1">
        <Channel Index="0" Data="AACAPw=="/><Channel Index="1" Data="AAAAAA=="/></audiobufferDATA>)");
    const auto b = audioBufferFromXml (*doc);
    ASSERT_NE (b, nullptr);
    ASSERT_EQ (b->getNumChannels(), 2);
    EXPECT_EQ (b->getSample (0, 0), 1.0f);
    EXPECT_EQ (b->getSample (1, 0), 0.0f);
}

TEST (AudioBufferXml, MalformedDocumentsGiveNull)
{
    const char* documents[] = {
        R"(<AudioBuffer NumSamples="1"><Channel Index="0" Data="AACAPw=="/></AudioBuffer>)",         // other tag
        R"(<AudioBufferData NumSamples="1"><Channel Index="0" Data="AAC*Pw=="/></AudioBufferData>)",  // not Base64
        R"(<AudioBufferData NumSamples="1"><Channel Index="0" Data="AACAPw="/></AudioBufferData>)",   // cut quartet
        R"(<AudioBufferData NumSamples="1"><Channel Index="0" Data="AA=APw=="/></AudioBufferData>)",  // padding inside
        R"(<AudioBufferData NumSamples="2"><Channel Index="0" Data="AACAPw=="/></AudioBufferData>)",  // too short
        R"(<AudioBufferData NumSamples="1"><Channel Index="0" Data="AACAPwAAgD8="/></AudioBufferData>)", // too long
        R"(<AudioBufferData NumSamples="1"><Channel Index="0"/></AudioBufferData>)",                  // no data
        R"(<AudioBufferData NumSamples="1"><Channel Index="1" Data="AACAPw=="/></AudioBufferData>)",  // index out of range
        R"(<AudioBufferData NumSamples="1"><Channel Index="-1" Data="AACAPw=="/></AudioBufferData>)", // negative index
        R"(<AudioBufferData NumSamples="1"><Channel Index="0" Data="AACAPw=="/><Channel Index="0" Data="AACAPw=="/></AudioBufferData>)", // twice
        R"(<AudioBufferData NumSamples="-4"><Channel Index="0" Data=""/></AudioBufferData>)",         // negative length
        R"(<AudioBufferData NumSamples="99999999999999999999"><Channel Index="0" Data="AACAPw=="/></AudioBufferData>)", // wraps an int
        R"(<AudioBufferData NumSamples="2147483647"><Channel Index="0" Data="AACAPw=="/></AudioBufferData>)", // would exhaust memory
    };
    for (const auto* text : documents)
    {
        const auto doc = juce::parseXML (juce::String (text));
        // Every document is well-formed XML, so each null must come from audioBufferFromXml's own
        // checks, not from the parser.
        ASSERT_NE (doc, nullptr) << text;
        EXPECT_EQ (audioBufferFromXml (*doc), nullptr) << text;
    }

    // Hundreds of channels of a long buffer: refused before anything is allocated.
    juce::XmlElement many ("AudioBufferData");
    // 4,000,000 samples × 500 channels × 4 bytes is 8,000,000,000 bytes, so the size must be
    // judged from the attributes before any buffer is allocated.
    many.setAttribute ("NumSamples", 4000000);
    for (int i = 0; i < 500; ++i)
        many.createNewChildElement ("Channel")->setAttribute ("Index", i);
    EXPECT_EQ (audioBufferFromXml (many), nullptr);
}
