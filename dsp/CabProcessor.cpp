/*
 * Runs the built-in cabinet stage. A cabinet response is unpacked from embedded zip data, decoded
 * from WAV, resampled to the prepared rate, normalised and loaded into a pair of convolvers held
 * in an Engine. process() convolves, applies make-up gain, then runs a per-sample gliding presence
 * shelf, a low-pass and an optional high-pass. Message-side setters only store atomics, which the
 * audio path reads as glide targets. prepare(spec) must run before process() does anything, and
 * identical stereo input is processed once and copied while both channels' states agree.
 */
#include "CabProcessor.h"
#include "ControlRanges.h"

#include <QuarvoData.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kNumParams = 3;
// Biquad state arrays and prepare(spec) cap processing at two channels, so any further channels in
// a block pass through untouched.
constexpr int kMaxChannels = 2;
// Q of 1/sqrt(2), shared by the low-pass and high-pass designs.
constexpr float kQ = 0.70710677f;
constexpr float kPresenceHz = 5000.0f;
constexpr float kMakeUpGain = 3.1622777f; // +10 dB
// Per-sample glide steps for each parameter. A low-pass move from 20000 to 1000 Hz at 1.9 per
// sample takes 10000 samples, and presence from 0 to 12 dB at 0.0032 takes 3750.
constexpr float kSteps[kNumParams] = { 0.0032f, 1.9f, 0.099999994f };

// The filters are only ever designed between these fractions of the rate: at or above half the
// rate a design turns unstable or undefined, and very low ratios put single-precision poles on
// the unit circle.
constexpr float kLowestDesignRatio = 1.0e-4f;
// At 44100 Hz these give a designable range of 4.41 Hz to 21609 Hz.
constexpr float kHighestDesignRatio = 0.49f;
// Glide targets are limited to these magnitudes: an extreme preset value neither stalls a glide
// nor turns the presence shelf into a huge gain.
constexpr float kTargetLimits[kNumParams] = { 30.0f, 1.0e6f, 1.0e6f };

// Cabinet identifiers map to this list by position counted from kFirstCabinetId, so reordering it
// changes which file a stored identifier loads.
const char* const kCabinetNames[] = {
    "DARK LUX 1x12.wav",  "GER V30 4x12.wav",   "VOXY TB 2x12.wav",  "BRIT TRAD 4x12.wav", "WORK MAN 4x10.wav",
    "JAZZ TWIN 2x12.wav", "USA RECT 4x12.wav",  "MK BASS 2x10.wav",  "FREE CAB 2x12.wav",  "BASE MAN 2x12.wav",
    "AREA 65 4x12.wav",   "BIG SV 8x10.wav",    "HIWY VINT 4x12.wav", "ADAM TOP 4x10.wav", "BOG V30 4x12.wav",
    "SILV TWIN 2x12.wav", "DIZZ V30 4x12.wav",  "ALU BASS 4x10.wav", "ADAM BTM 1x15.wav",  "BRIT JUBY 2x12.wav",
    "GER TRIP 4x12.wav",
};
constexpr int kFirstCabinetId = 801;
// Unknown identifiers and names fall back to this cabinet, which is index 2 in the list.
constexpr int kFallbackCabinetId = 803;

// A rate that is non-finite or outside 1 kHz to 1 MHz is never used for design; the previous
// design rate stays.
bool isUsableRate (float r) noexcept { return std::isfinite (r) && r >= 1000.0f && r <= 1.0e6f; }

// The level of a unit impulse after normalising (energy 1/64).
constexpr float kNormalisedPeak = 0.125f;

// Inverse of getCabinetIRName by exact-match linear search: the fifth name gives 805, and a name
// not in the list gives the fallback identifier.
int cabinetIdOf (const juce::String& name)
{
    for (int i = 0; i < static_cast<int> (std::size (kCabinetNames)); ++i)
        if (name == kCabinetNames[i])
            return kFirstCabinetId + i;
    return kFallbackCabinetId;
}

// The response conversion and level the cabinets have always been voiced with: the framework's
// resampling source (ratio source / target rate, length rounded) ...
juce::AudioBuffer<float> resampleLikeFramework (const juce::AudioBuffer<float>& buf, double sourceRate, double targetRate)
{
    // Equal rates return an unchanged copy without running the resampler.
    if (sourceRate == targetRate)
        return buf;
    const double ratio = sourceRate / targetRate;
    // MemoryAudioSource reads from a mutable buffer, so the const input is copied first.
    juce::AudioBuffer<float> original (buf);
    juce::MemoryAudioSource memory (original, false);
    juce::ResamplingAudioSource resampler (&memory, false, buf.getNumChannels());
    // Length is the input length divided by the ratio, at least 1. A 1000-sample response at 48000
    // Hz brought to 44100 Hz has ratio 1.0884 and rounds 918.75 to 919 samples.
    const int length = juce::roundToInt (std::max (1.0, buf.getNumSamples() / ratio));
    resampler.setResamplingRatio (ratio);
    // Preparing with the full output length lets the single getNextAudioBlock call fill the whole
    // result.
    resampler.prepareToPlay (length, sourceRate);
    juce::AudioBuffer<float> result (buf.getNumChannels(), length);
    resampler.getNextAudioBlock ({ &result, 0, result.getNumSamples() });
    return result;
}

// ... and an energy of 1/64 in the louder channel (a near-silent response is left as it is).
void normaliseLikeFramework (juce::AudioBuffer<float>& buf)
{
    float loudest = 0.0f;
    for (int ch = 0; ch < buf.getNumChannels(); ++ch)
    {
        const float* p = buf.getReadPointer (ch);
        float sum = 0.0f;
        for (int i = 0; i < buf.getNumSamples(); ++i)
            sum = sum + p[i] * p[i];
        loudest = std::max (loudest, sum);
    }
    // One factor scales every channel so the louder one's energy becomes 1/64. A unit impulse
    // (energy 1) gets 0.125, and a response with energy 4 gets 0.0625. Energy below 1e-8 leaves
    // the buffer unscaled instead of dividing by a near-zero root.
    const float factor = loudest < 1.0e-8f ? 1.0f : kNormalisedPeak / std::sqrt (loudest);
    for (int ch = 0; ch < buf.getNumChannels(); ++ch)
        juce::FloatVectorOperations::multiply (buf.getWritePointer (ch), factor, buf.getNumSamples());
}

// One second-order section exactly as the framework's IIR filter runs it: transposed direct
// form II on coefficients normalised by a0 (b0, b1, b2, a1, a2), one state pair per channel.
struct Biquad
{
    // Defaults form a pass-through section (b0 = 1, the rest 0) until set() is called.
    float c[5] = { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    float s1[kMaxChannels] = {}, s2[kMaxChannels] = {};

    void set (float b0, float b1, float b2, float a0, float a1, float a2) noexcept
    {
        // A zero a0 gives all-zero coefficients, so the section outputs silence rather than
        // dividing by zero.
        const float inv = a0 != 0.0f ? 1.0f / a0 : 0.0f;
        c[0] = b0 * inv; c[1] = b1 * inv; c[2] = b2 * inv; c[3] = a1 * inv; c[4] = a2 * inv;
    }

    void clear() noexcept
    {
        std::fill (std::begin (s1), std::end (s1), 0.0f);
        std::fill (std::begin (s2), std::end (s2), 0.0f);
    }

    // The second channel continues as the first would; or whether it already would.
    void copyFirstChannel() noexcept
    {
        s1[1] = s1[0];
        s2[1] = s2[0];
    }
    bool channelsInStep() const noexcept
    {
        // Compares bit patterns, so 0.0 and -0.0 count as different and identical NaNs as equal.
        return std::memcmp (&s1[0], &s1[1], sizeof (float)) == 0 && std::memcmp (&s2[0], &s2[1], sizeof (float)) == 0;
    }

    // ch must be 0 or 1. Output is b0 times the input plus the first state, and both states are
    // then updated from the input and the new output.
    float run (int ch, float x) noexcept
    {
        const float y = (c[0] * x) + s1[ch];
        s1[ch] = (c[1] * x) - (c[3] * y) + s2[ch];
        s2[ch] = (c[2] * x) - (c[4] * y);
        return y;
    }
};

float limitDesignFrequency (float rate, float hz) noexcept
{
    return std::clamp (hz, rate * kLowestDesignRatio, rate * kHighestDesignRatio);
}

// The framework's second-order low-pass and high-pass with the same float order of operations.
void designLowPass (Biquad& f, float rate, float hz) noexcept
{
    hz = limitDesignFrequency (rate, hz);
    // Prewarped cotangent: at a quarter of the rate, 1/tan(pi/4) gives n = 1.
    const float n = 1.0f / std::tan (juce::MathConstants<float>::pi * hz / rate);
    const float nSquared = n * n;
    const float invQ = 1.0f / kQ;
    const float c1 = 1.0f / (1.0f + invQ * n + nSquared);
    f.set (c1, c1 * 2.0f, c1, 1.0f, c1 * 2.0f * (1.0f - nSquared), c1 * (1.0f - invQ * n + nSquared));
}

void designHighPass (Biquad& f, float rate, float hz) noexcept
{
    hz = limitDesignFrequency (rate, hz);
    const float n = std::tan (juce::MathConstants<float>::pi * hz / rate);
    const float nSquared = n * n;
    const float invQ = 1.0f / kQ;
    const float c1 = 1.0f / (1.0f + invQ * n + nSquared);
    // Mirror of the low-pass, with n as the tangent instead of its reciprocal and b1 and a1
    // negated.
    f.set (c1, c1 * -2.0f, c1, 1.0f, c1 * 2.0f * (nSquared - 1.0f), c1 * (1.0f - invQ * n + nSquared));
}

// Second-order high shelf (Zölzer, bilinear transform): boost form from 0 dB up, cut form below.
void designHighShelf (Biquad& f, float rate, float hz, float gainDb) noexcept
{
    hz = limitDesignFrequency (rate, hz);
    const float v = std::pow (10.0f, gainDb / 20.0f);
    const float k = std::tan (static_cast<float> (juce::MathConstants<double>::pi * static_cast<double> (hz)
                                                  / static_cast<double> (rate)));
    const float k2 = k * k;
    const float root2 = std::sqrt (2.0f);
    const float root2v = std::sqrt (2.0f * v);
    // At 0 dB v is 1 and the boost numerator equals the denominator, giving a unity section. The
    // constructor and a zero presence setting produce exactly this.
    if (gainDb >= 0.0f)
    {
        const float d = 1.0f + root2 * k + k2;
        f.set ((v + root2v * k + k2) / d, 2.0f * (k2 - v) / d, (v - root2v * k + k2) / d,
               1.0f, 2.0f * (k2 - 1.0f) / d, (1.0f - root2 * k + k2) / d);
    }
    else
    {
        const float b = 1.0f + root2v * k + v * k2;
        // Only this coefficient is evaluated in double and rounded to float; the others stay in
        // single precision.
        const auto b2 = static_cast<float> (static_cast<double> (v)
                                            * (1.0 - static_cast<double> (root2) * static_cast<double> (k)
                                               + static_cast<double> (k2))
                                            / static_cast<double> (b));
        f.set (v * (1.0f + root2 * k + k2) / b, 2.0f * v * (k2 - 1.0f) / b, b2,
               1.0f, 2.0f * (v * k2 - 1.0f) / b, (1.0f - root2v * k + v * k2) / b);
    }
}
}

struct CabProcessor::Impl
{
    // Interface state, written by the message thread.
    std::atomic<float> sampleRate { 44100.0f };
    // Defaults match current, so no glide runs before the first change.
    std::atomic<float> knobValues[kNumParams] { { 0.0f }, { 20000.0f }, { 20.0f } };
    std::atomic<std::uint8_t> channelMode { 3 }, flagByte { 0 };
    std::atomic<int> stateWord { 0 };

    std::unique_ptr<Engine> engine;

    // Audio path (the core stops processing around prepare, installEngine and clearState).
    Biquad lowPass, highPass, presence;
    // The smoothed values the filters are designed from; glide() moves them toward knobValues once
    // per sample.
    float current[kNumParams] { 0.0f, 20000.0f, 20.0f };
    float designRate = 44100.0f;
    // Zero until prepare(spec) sets the make-up gain; process() returns before using it while
    // unprepared.
    float outputGain = 0.0f;
    // While both channels carry the same samples and their convolution and filter states are
    // equal, only the first runs and is copied; the second's states are brought up to date
    // from the first when the channels part (as the module holders do).
    bool channelsInStep = true;
    // Set by prepare(spec) and used by buildEngine. A maxBlock of 0 marks the processor as
    // unprepared.
    double preparedRate = 0.0;
    int maxBlock = 0, numChannels = 0;

    Impl()
    {
        designLowPass (lowPass, designRate, 20000.0f);
        designHighPass (highPass, designRate, 20.0f);
        designHighShelf (presence, designRate, kPresenceHz, 0.0f);
    }

    // The target a glide heads for: NaN holds the glide where it is, infinities are limited.
    float glideTarget (int i) const noexcept
    {
        const float t = knobValues[i].load (std::memory_order_relaxed);
        if (std::isnan (t))
            return current[i];
        // Clamping keeps infinities finite: a presence target of +inf becomes 30 dB.
        return std::clamp (t, -kTargetLimits[i], kTargetLimits[i]);
    }

    // One glide step; true when the value moved.
    bool glide (int i) noexcept
    {
        const float target = glideTarget (i);
        float& v = current[i];
        if (v == target)
            return false;
        // Moves at most one step and lands exactly on the target, so equality ends the glide. For
        // example, low-pass current 1001 with target 1000 and step 1.9 gives 1000.
        v = target > v ? std::min (target, v + kSteps[i]) : std::max (target, v - kSteps[i]);
        return true;
    }

    bool statesInStep() const noexcept
    {
        // All three biquads and, when a cabinet is loaded, both convolvers must hold identical
        // state before the second channel can be skipped again.
        return lowPass.channelsInStep() && highPass.channelsInStep() && presence.channelsInStep()
            && (engine == nullptr || engine->right.hasStateOf (engine->left));
    }

    void copyFirstChannelStates() noexcept
    {
        // The second channel's filters and convolver were not run while only the first was, so
        // they take the first's state and continue from the same point.
        for (auto* f : { &lowPass, &highPass, &presence })
            f->copyFirstChannel();
        if (engine != nullptr)
            engine->right.copyStateFrom (engine->left);
    }

    void processFilters (juce::dsp::AudioBlock<float>& block) noexcept
    {
        const float r = sampleRate.load (std::memory_order_relaxed);
        // The rate is read once per block; an unusable rate keeps the last design rate.
        if (isUsableRate (r))
            designRate = r;
        const auto chans = static_cast<int> (block.getNumChannels());
        const auto n = block.getNumSamples();
        for (size_t i = 0; i < n; ++i)
        {
            // A section is redesigned only on samples where its glide moved, so a settled knob
            // costs no design work.
            if (glide (0))
                designHighShelf (presence, designRate, kPresenceHz, current[0]);
            if (glide (1))
                designLowPass (lowPass, designRate, current[1]);
            // The high-pass glide still advances when its target is at or below zero, but no
            // design is made then. The section is bypassed while current stays non-positive.
            if (glide (2) && current[2] > 0.0f)
                designHighPass (highPass, designRate, current[2]);
            const bool highPassOn = current[2] > 0.0f;
            for (int ch = 0; ch < chans; ++ch)
            {
                float* d = block.getChannelPointer (static_cast<size_t> (ch));
                float x = presence.run (ch, d[i]);
                x = lowPass.run (ch, x);
                if (highPassOn)
                    x = highPass.run (ch, x);
                d[i] = x;
            }
        }
    }
};

CabProcessor::CabProcessor() : impl (std::make_unique<Impl>()) {}
CabProcessor::~CabProcessor() = default;

void CabProcessor::prepare (float rate, const float* init, std::uint8_t mode, int word, std::uint8_t flags)
{
    // A non-positive or NaN rate rejects the whole call, leaving mode, state word, flags and knob
    // values unchanged.
    if (! (rate > 0.0f))
        return;
    impl->sampleRate.store (rate, std::memory_order_relaxed);
    impl->channelMode.store (mode, std::memory_order_relaxed);
    impl->stateWord.store (word, std::memory_order_relaxed);
    impl->flagByte.store (flags, std::memory_order_relaxed);
    // Initial values come from stored state: held to the controls' ranges (a high-pass at or
    // below 0, which switches it off, and NaN, which holds a glide, pass as they are).
    if (init != nullptr)
        for (int i = 0; i < kNumParams; ++i)
        {
            // Other values are held to controlRange::cabinet. A stored presence of 20 dB becomes
            // 12, and a low-pass of 500 Hz becomes 1000, while a high-pass of -1 passes as is and
            // switches the high-pass off.
            const bool passes = std::isnan (init[i]) || (i == 2 && init[i] <= 0.0f);
            impl->knobValues[i].store (passes ? init[i] : controlRange::cabinet[i].limit (init[i]), std::memory_order_relaxed);
        }
}

void CabProcessor::setSampleRate (float r) { impl->sampleRate.store (r, std::memory_order_relaxed); }
float CabProcessor::getSampleRate() const { return impl->sampleRate.load (std::memory_order_relaxed); }
void CabProcessor::setChannelMode (std::uint8_t m) { impl->channelMode.store (m, std::memory_order_relaxed); }
std::uint8_t CabProcessor::getChannelMode() const { return impl->channelMode.load (std::memory_order_relaxed); }
void CabProcessor::setStateWord (int w) { impl->stateWord.store (w, std::memory_order_relaxed); }
std::uint8_t CabProcessor::getStateByte() const
{
    // Only the low eight bits are returned: a word of 0x1234 reads back as 0x34.
    return static_cast<std::uint8_t> (impl->stateWord.load (std::memory_order_relaxed) & 0xff);
}
void CabProcessor::setFlagByte (std::uint8_t f) { impl->flagByte.store (f, std::memory_order_relaxed); }
std::uint8_t CabProcessor::getFlagByte() const { return impl->flagByte.load (std::memory_order_relaxed); }

void CabProcessor::setParameter (int index, float value)
{
    const float rate = impl->sampleRate.load (std::memory_order_relaxed);
    // The unsigned cast rejects negative indices as well as those past the end.
    if (! (rate > 0.0f) || static_cast<unsigned> (index) >= static_cast<unsigned> (kNumParams))
        return;
    if (index != 0)
    {
        const auto half = static_cast<float> (static_cast<double> (rate) * 0.5);
        // Frequencies must lie in (0, rate/2]. At 44100 Hz, 22050 is accepted, while 25000, 0 and
        // NaN are ignored. Presence values are stored unchecked and limited later by glideTarget.
        if (! (value > 0.0f && value <= half))
            return;
    }
    impl->knobValues[index].store (value, std::memory_order_relaxed);
}

float CabProcessor::getParameter (int index) const
{
    if (static_cast<unsigned> (index) >= static_cast<unsigned> (kNumParams))
        return 0.0f;
    return impl->knobValues[index].load (std::memory_order_relaxed);
}

void CabProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    if (! (spec.sampleRate > 0.0) || spec.maximumBlockSize == 0 || spec.numChannels == 0)
        return;
    const auto channels = std::min<juce::uint32> (spec.numChannels, kMaxChannels);
    impl->outputGain = kMakeUpGain;
    impl->preparedRate = spec.sampleRate;
    impl->maxBlock = static_cast<int> (spec.maximumBlockSize);
    impl->numChannels = static_cast<int> (channels);
    // The cabinet in use is rebuilt for a new rate or block size, here and now.
    if (impl->engine != nullptr)
        if (auto rebuilt = buildEngine (cabinetIdOf (impl->engine->name)))
            installEngine (rebuilt);
    // Runs even when no rebuild was needed, so filters and convolvers always restart from silence
    // with glides on target.
    clearState();
}

void CabProcessor::clearState() noexcept
{
    auto& d = *impl;
    const float r = d.sampleRate.load (std::memory_order_relaxed);
    if (isUsableRate (r))
        d.designRate = r;
    for (int i = 0; i < kNumParams; ++i)
        d.current[i] = d.glideTarget (i);
    designHighShelf (d.presence, d.designRate, kPresenceHz, d.current[0]);
    designLowPass (d.lowPass, d.designRate, d.current[1]);
    // A non-positive high-pass target keeps the previous high-pass coefficients, and
    // processFilters bypasses the section.
    if (d.current[2] > 0.0f)
        designHighPass (d.highPass, d.designRate, d.current[2]);
    for (auto* f : { &d.lowPass, &d.highPass, &d.presence })
        f->clear();
    // After clearing, all states are zero and therefore equal, so the channels count as in step.
    d.channelsInStep = true;
    if (d.engine != nullptr)
    {
        d.engine->left.clear();
        d.engine->right.clear();
    }
}

void CabProcessor::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    if (impl->maxBlock == 0) // not prepared: the engine has nothing to run
        return;
    juce::ScopedNoDenormals noDenormals;
    auto& out = context.getOutputBlock();
    const auto channels = std::min (out.getNumChannels(), static_cast<size_t> (impl->numChannels));
    auto block = out.getSubsetChannelBlock (0, channels);
    const auto total = block.getNumSamples();
    auto& d = *impl;
    if (channels > 1)
    {
        const float* first = block.getChannelPointer (0);
        float* second = block.getChannelPointer (1);
        // Any bitwise difference in the block, even 0.0 against -0.0, makes both channels run.
        const bool sameInput = std::memcmp (first, second, sizeof (float) * total) == 0;
        // After a split, identical input rechecks the states, and the channels rejoin only once
        // every filter and convolver state is bitwise equal.
        if (sameInput && ! d.channelsInStep)
            d.channelsInStep = d.statesInStep();
        if (sameInput && d.channelsInStep)
        {
            auto single = block.getSingleChannelBlock (0);
            processChannels (single);
            // The second channel takes the first's output; its own states stay stale until
            // copyFirstChannelStates runs.
            std::memcpy (second, first, sizeof (float) * total);
            return;
        }
        // On the first differing block, the second channel's states are caught up before both
        // channels run.
        if (d.channelsInStep)
            d.copyFirstChannelStates();
        d.channelsInStep = false;
    }
    processChannels (block);
}

void CabProcessor::processChannels (juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto total = static_cast<int> (block.getNumSamples());
    // Before any cabinet is loaded the signal passes unconvolved.
    if (auto* engine = impl->engine.get())
    {
        engine->left.process (block.getChannelPointer (0), block.getChannelPointer (0), total);
        if (block.getNumChannels() > 1)
            engine->right.process (block.getChannelPointer (1), block.getChannelPointer (1), total);
    }
    // Make-up gain goes between convolution and the filters.
    block.multiplyBy (impl->outputGain);
    impl->processFilters (block);
}

std::unique_ptr<CabProcessor::Engine> CabProcessor::buildEngine (int cabId) const
{
    const auto name = getCabinetIRName (cabId);
    const double rate = impl->preparedRate;
    const int blockSize = impl->maxBlock;
    // Returns null rather than a duplicate when the installed engine already matches name,
    // prepared rate and block size.
    if (const auto* e = impl->engine.get(); e != nullptr && e->name == name && e->rate == rate && e->blockSize == blockSize)
        return nullptr;

    juce::MemoryInputStream archiveStream (QuarvoData::CabinetIRs_zip,
                                           static_cast<size_t> (QuarvoData::CabinetIRs_zipSize), false);
    juce::ZipFile archive (archiveStream);
    const int index = archive.getIndexOfFileName (name);
    if (index < 0)
        return nullptr;
    std::unique_ptr<juce::InputStream> entry (archive.createStreamForEntry (index));
    if (entry == nullptr)
        return nullptr;
    juce::MemoryBlock wav;
    entry->readIntoMemoryBlock (wav);

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (
        format.createReaderFor (new juce::MemoryInputStream (wav, false), true));
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->numChannels == 0 || ! (reader->sampleRate > 0.0))
        return nullptr;
    // Only the reader's left channel is read, so a stereo file contributes its first channel
    // alone.
    juce::AudioBuffer<float> decoded (1, static_cast<int> (reader->lengthInSamples));
    reader->read (&decoded, 0, decoded.getNumSamples(), 0, true, false);

    // Before prepare(spec) the prepared rate is 0, and the response keeps its file rate.
    auto response = rate > 0.0 ? resampleLikeFramework (decoded, reader->sampleRate, rate) : decoded;
    normaliseLikeFramework (response);

    auto built = std::make_unique<Engine>();
    built->name = name;
    built->rate = rate;
    built->blockSize = blockSize;
    built->irSize = response.getNumSamples();
    // With no prepared block size the convolvers stay uninitialised and the engine is still
    // returned. Otherwise, a failed init of either convolver yields null.
    if (blockSize > 0
        && ! (built->left.init (blockSize, response.getReadPointer (0), response.getNumSamples())
              && built->right.init (blockSize, response.getReadPointer (0), response.getNumSamples())))
        return nullptr;
    return built;
}

void CabProcessor::installEngine (std::unique_ptr<Engine>& engine) noexcept
{
    // The swap leaves the replaced engine in the caller's pointer, so it is deleted where that
    // pointer goes out of scope.
    if (engine != nullptr)
        std::swap (impl->engine, engine);
    if (impl->engine != nullptr)
    {
        impl->engine->left.clear();
        impl->engine->right.clear();
    }
}

void CabProcessor::loadCabinet (int cabId)
{
    // When the same engine is already installed, buildEngine returns null and installEngine only
    // clears the convolvers.
    auto engine = buildEngine (cabId);
    installEngine (engine);
}

juce::String CabProcessor::getCabinetIRName (int cabId)
{
    const int i = cabId - kFirstCabinetId;
    const int count = static_cast<int> (std::size (kCabinetNames));
    // Index is cabId minus 801, and out-of-range identifiers use index 2. For example, 805 gives
    // the fifth name, while 900 gives the fallback.
    return kCabinetNames[(i >= 0 && i < count) ? i : kFallbackCabinetId - kFirstCabinetId];
}

// Reports 1 when no engine is installed, while the signal passes unconvolved.
int CabProcessor::getCurrentIRSize() const { return impl->engine != nullptr ? impl->engine->irSize : 1; }

float CabProcessor::getGlideValue (int index) const noexcept
{
    // Out-of-range indices give 0.
    return static_cast<unsigned> (index) < static_cast<unsigned> (kNumParams) ? impl->current[index] : 0.0f;
}

bool CabProcessor::channelsAreInStep() const noexcept { return impl->channelsInStep; }
