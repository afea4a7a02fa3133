// The cabinet stage: parameter rules, glides, cabinet loading and the sound of the cabinets.
#include "dsp/CabProcessor.h"
#include "support/TestSignals.h"

#include <QuarvoData.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <thread>

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Runs a mono signal through both channels in blocks; returns the left channel.
std::vector<float> run (CabProcessor& cab, const std::vector<float>& in, int block)
{
    const int n = static_cast<int> (in.size());
    juce::AudioBuffer<float> buffer (2, std::max (1, block));
    std::vector<float> out (in.size());
    for (int pos = 0; pos < n; pos += block)
    {
        const int len = std::min (block, n - pos);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, in.data() + pos, len);
        juce::dsp::AudioBlock<float> audio (buffer.getArrayOfWritePointers(), 2, static_cast<size_t> (len));
        cab.process (juce::dsp::ProcessContextReplacing<float> (audio));
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + len, out.begin() + pos);
    }
    return out;
}

std::vector<float> zeros (int n) { return std::vector<float> (static_cast<std::size_t> (n), 0.0f); }

// The engine builds a loaded response on its own thread and takes it over in a later block,
// then cross-fades for 50 ms: feed silence until the response is in use and the fade is over.
void waitForResponse (CabProcessor& cab, double rate, int block, int irSizeBefore = 1)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    while (cab.getCurrentIRSize() == irSizeBefore && std::chrono::steady_clock::now() < deadline)
    {
        run (cab, zeros (block), block);
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    ASSERT_NE (cab.getCurrentIRSize(), irSizeBefore) << "response never taken over";
    run (cab, zeros (static_cast<int> (rate * 0.06) + block), block);
}

std::unique_ptr<CabProcessor> makeCab (double rate, int maxBlock, const float* init = nullptr)
{
    auto cab = std::make_unique<CabProcessor>();
    cab->prepare (static_cast<float> (rate), init, 3, 0, 0);
    cab->prepare (juce::dsp::ProcessSpec { rate, static_cast<juce::uint32> (maxBlock), 2 });
    return cab;
}

std::unique_ptr<CabProcessor> makeLoadedCab (int cabId, double rate = 48000.0, int maxBlock = 256)
{
    auto cab = makeCab (rate, maxBlock);
    cab->loadCabinet (cabId);
    waitForResponse (*cab, rate, maxBlock);
    return cab;
}

std::vector<float> impulseResponse (CabProcessor& cab, int length, int block = 256)
{
    auto in = zeros (length);
    in[0] = 1.0f;
    return run (cab, in, block);
}

// Mean level in dB of a response over log-spaced frequencies of a band.
double bandDb (const std::vector<float>& h, double rate, double f0, double f1)
{
    double sum = 0;
    constexpr int points = 12;
    for (int k = 0; k < points; ++k)
    {
        const double f = f0 * std::pow (f1 / f0, k / double (points - 1));
        std::complex<double> acc = 0, rot = std::polar (1.0, -2.0 * M_PI * f / rate), z = 1;
        for (float s : h)
        {
            acc += double (s) * z;
            z *= rot;
        }
        sum += std::norm (acc);
    }
    return 10.0 * std::log10 (sum / points + 1e-30);
}
}

TEST (CabProcessor, ParameterRulesFollowTheSampleRate)
{
    CabProcessor cab;
    EXPECT_EQ (cab.getParameter (1), 20000.0f);
    EXPECT_EQ (cab.getParameter (2), 20.0f);
    cab.prepare (48000.0f, nullptr, 3, 0, 0);

    struct Case { int index; float value; bool stored; };
    const Case cases[] = {
        { 1, 24000.0f, true }, { 1, 24001.0f, false }, { 1, 0.0f, false }, { 1, -100.0f, false },
        { 1, kNaN, false },    { 2, 24000.0f, true },  { 2, 24001.0f, false }, { 2, 0.0f, false },
        { 2, -1.0f, false },   { 0, -30.0f, true },    { 0, 40.0f, true },
    };
    for (const auto& c : cases)
    {
        const float before = cab.getParameter (c.index);
        cab.setParameter (c.index, c.value);
        EXPECT_EQ (cab.getParameter (c.index), c.stored ? c.value : before) << c.index << " " << c.value;
    }
    cab.setParameter (3, 1.0f);
    cab.setParameter (-1, 1.0f);
    EXPECT_EQ (cab.getParameter (3), 0.0f);
    EXPECT_EQ (cab.getParameter (-1), 0.0f);

    // Nothing is stored while the rate is not above zero; a prepare at rate 0 is ignored.
    cab.setSampleRate (0.0f);
    cab.setParameter (0, 5.0f);
    EXPECT_EQ (cab.getParameter (0), 40.0f);
    const float init[3] = { 1.0f, 2.0f, 3.0f };
    cab.prepare (0.0f, init, 1, 0x10000000, 0);
    EXPECT_EQ (cab.getSampleRate(), 0.0f);
    EXPECT_EQ (cab.getParameter (0), 40.0f);

    // prepare holds stored initial values to the controls' ranges (a high-pass at or below 0
    // still switches it off).
    const float wild[3] = { 99.0f, -5.0f, 1.0e9f };
    cab.prepare (44100.0f, wild, 1, 0x10000007, 9);
    const float limited[3] = { 12.0f, 1000.0f, 1000.0f };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (cab.getParameter (i), limited[i]);
    const float low[3] = { -30.0f, 1.0e32f, -3.0f };
    cab.prepare (44100.0f, low, 1, 0x10000007, 9);
    EXPECT_EQ (cab.getParameter (0), -12.0f);
    EXPECT_EQ (cab.getParameter (1), 20000.0f);
    EXPECT_EQ (cab.getParameter (2), -3.0f);
    EXPECT_EQ (cab.getStateByte(), 7);
    EXPECT_EQ (cab.getChannelMode(), 1);
    EXPECT_EQ (cab.getFlagByte(), 9);
}

TEST (CabProcessor, GlidesLandExactlyOnTargetOnTheirSample)
{
    struct Case { int index; float target; int landing; };
    const Case cases[] = { { 0, 12.0f, 3751 }, { 1, 1000.0f, 9999 }, { 2, 1000.0f, 9801 } };
    for (const auto& c : cases)
    {
        auto cab = makeCab (48000.0, 1);
        const float start = cab->getGlideValue (c.index);
        cab->setParameter (c.index, c.target);
        run (*cab, zeros (c.landing - 1), 1);
        EXPECT_NE (cab->getGlideValue (c.index), c.target) << c.index;
        EXPECT_NE (cab->getGlideValue (c.index), start) << c.index;
        run (*cab, zeros (1), 1);
        EXPECT_EQ (cab->getGlideValue (c.index), c.target) << c.index;
        run (*cab, zeros (100), 7);
        EXPECT_EQ (cab->getGlideValue (c.index), c.target) << c.index;
    }
}

TEST (CabProcessor, HighPassTargetAtOrBelowZeroSwitchesItOff)
{
    // With no cabinet loaded the engine passes the signal, so a DC input shows the high-pass.
    const float off[3] = { 0.0f, 20000.0f, 0.0f };
    const float on[3] = { 0.0f, 20000.0f, 20.0f };
    auto cabOff = makeCab (48000.0, 128, off);
    auto cabOn = makeCab (48000.0, 128, on);
    run (*cabOff, zeros (256), 128);
    EXPECT_LE (cabOff->getGlideValue (2), 0.0f);

    const std::vector<float> dc (48000, 0.1f);
    const auto yOff = run (*cabOff, dc, 128);
    const auto yOn = run (*cabOn, dc, 128);
    EXPECT_GT (yOff.back(), 0.2f);                  // DC passes, with the make-up gain
    EXPECT_LT (std::abs (yOn.back()), 1.0e-3f);    // a running high-pass removes it
}

TEST (CabProcessor, IdentifiersWithoutAnEntryLoadTheFallbackCabinet)
{
    EXPECT_EQ (CabProcessor::getCabinetIRName (810), juce::String ("BASE MAN 2x12.wav"));
    const auto input = testsig::noise (4096, 0.5f, 3);
    auto reference = makeLoadedCab (803);
    EXPECT_EQ (reference->getCurrentIRSize(), 1440);
    const auto expected = run (*reference, input, 256);
    for (int id : { 0, 800, 822, -7 })
    {
        EXPECT_EQ (CabProcessor::getCabinetIRName (id), juce::String ("VOXY TB 2x12.wav")) << id;
        auto cab = makeLoadedCab (id);
        EXPECT_EQ (run (*cab, input, 256), expected) << id;
    }
}

// Equal channels run once and are copied: the output stays that of each channel run on its own,
// bit for bit, through parting (with a glide under way), a silence in which the two states
// become equal again, and equal channels after it.
TEST (CabProcessor, EqualChannelsRunOnceWithTheOutputOfEachRunAlone)
{
    const double rate = 48000.0;
    const int block = 128, part = 9600, silence = 150000, n = 3 * part + silence;
    auto left = testsig::guitar (n, 7);
    const auto other = testsig::guitar (n, 8);
    std::vector<float> right (left);
    std::copy (other.begin() + part, other.begin() + 2 * part, right.begin() + part);
    for (auto* v : { &left, &right })
        std::fill (v->begin() + 2 * part, v->begin() + 2 * part + silence, 0.0f);

    auto stereo = makeCab (rate, block);
    auto alone = [rate, block]
    {
        auto cab = std::make_unique<CabProcessor>();
        cab->prepare (static_cast<float> (rate), nullptr, 3, 0, 0);
        cab->prepare (juce::dsp::ProcessSpec { rate, static_cast<juce::uint32> (block), 1 });
        return cab;
    };
    auto monoL = alone(), monoR = alone();
    for (auto* cab : { stereo.get(), monoL.get(), monoR.get() })
        cab->loadCabinet (812);

    std::vector<float> sl (left), sr (right), ml (left), mr (right);
    for (int pos = 0; pos < n; pos += block)
    {
        const int len = std::min (block, n - pos);
        if (pos == part + 1280)
            for (auto* cab : { stereo.get(), monoL.get(), monoR.get() })
                cab->setParameter (2, 120.0f);
        float* both[2] = { sl.data() + pos, sr.data() + pos };
        juce::dsp::AudioBlock<float> audio (both, 2, static_cast<size_t> (len));
        stereo->process (juce::dsp::ProcessContextReplacing<float> (audio));
        for (auto* side : { &ml, &mr })
        {
            float* one[1] = { side->data() + pos };
            juce::dsp::AudioBlock<float> mono (one, 1, static_cast<size_t> (len));
            (side == &ml ? monoL : monoR)->process (juce::dsp::ProcessContextReplacing<float> (mono));
        }
        if (pos == block * 10)
            EXPECT_TRUE (stereo->channelsAreInStep());
        if (pos == part + block * 10)
            EXPECT_FALSE (stereo->channelsAreInStep());
    }
    EXPECT_EQ (std::memcmp (sl.data(), ml.data(), sizeof (float) * sl.size()), 0);
    EXPECT_EQ (std::memcmp (sr.data(), mr.data(), sizeof (float) * sr.size()), 0);
    EXPECT_TRUE (stereo->channelsAreInStep());
}

TEST (CabProcessor, ReloadingDropsTheOldTail)
{
    // High-pass off so only the low-pass (whose own ring-out is a few hundred samples) follows
    // the convolution: what remains after that is the cabinet's tail.
    const float init[3] = { 0.0f, 20000.0f, 0.0f };
    const auto noise = testsig::noise (4096, 0.5f, 11);
    auto tailEnergy = [&] (bool reload)
    {
        auto cab = makeCab (48000.0, 256, init);
        cab->loadCabinet (812);
        waitForResponse (*cab, 48000.0, 256);
        run (*cab, noise, 256);
        if (reload)
            cab->loadCabinet (812);
        const auto out = run (*cab, zeros (2048), 256);
        return testsig::rms (out, 600, 1400);
    };
    EXPECT_GT (tailEnergy (false), 1.0e-3);
    EXPECT_LT (tailEnergy (true), 1.0e-30);
}

TEST (CabProcessor, CabinetsShapeTheSpectrumLikeTheirNames)
{
    constexpr double rate = 48000.0;
    std::vector<std::vector<float>> responses;
    for (int id = 801; id <= 821; ++id)
    {
        auto cab = makeLoadedCab (id, rate);
        responses.push_back (impulseResponse (*cab, 4096));
        const auto& h = responses.back();
        ASSERT_TRUE (testsig::allFinite (h)) << id;
        // Every speaker rolls the top off against its presence range.
        EXPECT_GT (bandDb (h, rate, 1000, 3000) - bandDb (h, rate, 10000, 15000), 12.0) << id;
    }
    for (std::size_t a = 0; a < responses.size(); ++a)
        for (std::size_t b = a + 1; b < responses.size(); ++b)
            EXPECT_NE (responses[a], responses[b]) << 801 + a << " vs " << 801 + b;

    // Level of a band against the 1-3 kHz range, in dB.
    const auto relative = [&] (int id, double f0, double f1)
    {
        const auto& h = responses[static_cast<std::size_t> (id - 801)];
        return bandDb (h, rate, f0, f1) - bandDb (h, rate, 1000, 3000);
    };
    struct Pair { int more, less; double f0, f1; const char* why; };
    const Pair pairs[] = {
        { 804, 801, 70, 140, "closed 4x12 has more low-mid than an open 1x12" },
        { 802, 803, 70, 140, "closed 4x12 has more low-mid than an open 2x12" },
        { 812, 804, 35, 60, "8x10 bass cabinet reaches lower than a guitar 4x12" },
        { 819, 802, 35, 60, "1x15 bass cabinet reaches lower than a guitar 4x12" },
        { 819, 806, 35, 60, "1x15 bass cabinet reaches lower than an open 2x12" },
    };
    for (const auto& p : pairs)
        EXPECT_GT (relative (p.more, p.f0, p.f1) - relative (p.less, p.f0, p.f1), 3.0) << p.why;
}

TEST (CabProcessor, OutputStaysFiniteAcrossRatesBlocksAndHostileValues)
{
    const float hostile[][3] = { { 0.0f, 20000.0f, 20.0f }, { 12.0f, 1.0e9f, 1.0e9f }, { kNaN, kNaN, kNaN },
                                 { -kInf, kInf, -kInf },    { 200.0f, -5.0f, 0.5f } };
    const auto input = testsig::sweep (8192, 48000.0, 20.0, 20000.0, 0.9f);
    for (double rate : { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        auto cab = makeCab (rate, 512);
        cab->loadCabinet (819);
        waitForResponse (*cab, rate, 512);
        for (const auto& values : hostile)
        {
            cab->prepare (static_cast<float> (rate), values, 3, 0, 0);
            // Includes blocks above the prepared maximum, which are split inside.
            for (int block : { 1, 7, 128, 1000, 8192 })
            {
                // The engine transforms a whole partition per call: keep the tiny blocks short.
                const auto out = run (*cab, block < 8 ? testsig::sweep (1024, 48000.0, 20.0, 20000.0, 0.9f) : input, block);
                ASSERT_TRUE (testsig::allFinite (out)) << rate << " " << block << " " << values[1];
                ASSERT_LT (testsig::peak (out), 1000.0f) << rate << " " << block << " " << values[1];
            }
        }
        // A cut-off at half the rate is accepted and must still design a stable low-pass.
        cab->prepare (static_cast<float> (rate), nullptr, 3, 0, 0);
        cab->setParameter (1, static_cast<float> (rate * 0.5));
        cab->setSampleRate (static_cast<float> (rate * 0.25)); // now far above the new half rate
        const auto out = run (*cab, testsig::noise (48000, 0.5f, 5), 512);
        ASSERT_TRUE (testsig::allFinite (out)) << rate;
        ASSERT_LT (testsig::peak (out), 100.0f) << rate;
    }
}

TEST (CabProcessor, PresenceShelfBoostsAndCutsOnlyTheHighs)
{
    // Level of a sine through the stage once the presence glide has landed, against 0 dB.
    const auto level = [] (float presenceDb, double freq)
    {
        const float init[3] = { presenceDb, 20000.0f, 20.0f };
        auto cab = makeCab (48000.0, 256, init);
        run (*cab, zeros (12000), 256);
        return 20.0 * std::log10 (testsig::rms (run (*cab, testsig::sine (9600, 48000.0, freq, 0.1f), 256), 4800));
    };
    for (float db : { 12.0f, -12.0f })
    {
        EXPECT_NEAR (level (db, 16000.0) - level (0.0f, 16000.0), db, 1.0) << db;
        EXPECT_NEAR (level (db, 200.0) - level (0.0f, 200.0), 0.0, 0.1) << db;
    }
}

// The cabinet's own convolution against the framework's convolution engine that it replaced
// (same conversion, normalisation and filters): the two differ only by rounding.
TEST (CabProcessor, ConvolutionMatchesTheFrameworkEngineWithinRounding)
{
    // Rates at which the framework engine plays deterministically (above the responses' own
    // 48 kHz it now and then convolves with a wrong response: not a usable reference there).
    for (double rate : { 44100.0, 48000.0 })
        for (int id : { 801, 812, 819 })
        {
            constexpr int block = 128;
            // High-pass off: its single-precision poles near 1 would magnify the rounding differences.
            const float kPlain[3] = { 0.0f, 20000.0f, 0.0f };
            juce::MemoryInputStream zipStream (QuarvoData::CabinetIRs_zip, static_cast<size_t> (QuarvoData::CabinetIRs_zipSize), false);
            juce::ZipFile zip (zipStream);
            std::unique_ptr<juce::InputStream> entry (zip.createStreamForEntry (zip.getIndexOfFileName (CabProcessor::getCabinetIRName (id))));
            ASSERT_NE (entry, nullptr);
            juce::MemoryBlock wav;
            entry->readIntoMemoryBlock (wav);
            juce::WavAudioFormat format;
            std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::MemoryInputStream (wav, false), true));
            juce::AudioBuffer<float> response (1, static_cast<int> (reader->lengthInSamples));
            reader->read (&response, 0, response.getNumSamples(), 0, true, false);

            juce::dsp::Convolution reference;
            reference.prepare ({ rate, static_cast<juce::uint32> (block), 2 });
            reference.loadImpulseResponse (std::move (response), reader->sampleRate, juce::dsp::Convolution::Stereo::yes,
                                           juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::yes);
            juce::AudioBuffer<float> buffer (2, block);
            // Its background thread builds the engine; then it cross-fades for 50 ms.
            for (int tries = 0; tries < 5000 && reference.getCurrentIRSize() <= 1; ++tries)
            {
                buffer.clear();
                juce::dsp::AudioBlock<float> b (buffer);
                reference.process (juce::dsp::ProcessContextReplacing<float> (b));
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
            for (int i = 0; i < static_cast<int> (rate * 0.2) / block; ++i)
            {
                buffer.clear();
                juce::dsp::AudioBlock<float> b (buffer);
                reference.process (juce::dsp::ProcessContextReplacing<float> (b));
            }

            const auto input = testsig::noise (static_cast<int> (rate * 0.25), 0.5f, 5);
            std::vector<float> convolved (input.size());
            for (std::size_t pos = 0; pos < input.size(); pos += block)
            {
                const int len = static_cast<int> (std::min<std::size_t> (block, input.size() - pos));
                for (int ch = 0; ch < 2; ++ch)
                    buffer.copyFrom (ch, 0, input.data() + pos, len);
                juce::dsp::AudioBlock<float> b (buffer.getArrayOfWritePointers(), 2, static_cast<size_t> (len));
                reference.process (juce::dsp::ProcessContextReplacing<float> (b));
                std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + len, convolved.begin() + static_cast<std::ptrdiff_t> (pos));
            }
            auto unloaded = makeCab (rate, block, kPlain); // make-up gain and filters only
            const auto expected = run (*unloaded, convolved, block);
            auto cab = makeCab (rate, block, kPlain);
            cab->loadCabinet (id);
            const auto actual = run (*cab, input, block);

            double error = 0.0, level = 0.0;
            for (std::size_t i = 0; i < input.size(); ++i)
            {
                error = std::max (error, static_cast<double> (std::abs (actual[i] - expected[i])));
                level = std::max (level, static_cast<double> (std::abs (expected[i])));
            }
            EXPECT_LT (20.0 * std::log10 (error / level), -110.0) << "cabinet " << id << " at " << rate;
        }
}
