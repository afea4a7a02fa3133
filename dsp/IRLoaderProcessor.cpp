/*
 * Loads a user impulse response from a file or a buffer, converts it to the running rate,
 * normalises it and partitions it into a left and right FFT convolver, then runs two gliding
 * biquad cut filters and a ramped level after the convolution. prepareFile or prepareResponse do
 * the reading, resampling and partitioning into a Prepared bundle off to the side, and install
 * only swaps pointers with the live Impl, leaving the old buffers in the bundle. Parameters reach
 * the audio thread through relaxed atomics that processFilters reads once per block.
 * updateSampleRate rebuilds the converted response and convolvers from the kept original.
 */
#include "IRLoaderProcessor.h"

#include "AudioBufferXml.h"
#include "FFTConvolver.h"
#include "ImpulseResponseLimits.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

#include <sys/stat.h>

namespace
{
// A response converted to the running rate stays under this length (a long response at a low
// rate would otherwise grow without bound at a high one).
constexpr std::int64_t kMaxConvertedLength = 1 << 22;
// Ceiling on the rate used for the level ramp length and the filter designs; a higher host rate is
// treated as this one.
constexpr double kMaxRunningRate = 768000.0;
constexpr int kMaxFilterChannels = 8;
// Q of each cut filter, about 1/sqrt(2), which gives a Butterworth second-order response.
constexpr float kFilterQ = 0.70710677f;
// Glide steps in hertz per sample: the low-pass going from 20000 Hz to 1000 Hz takes 19000 / 1.9 =
// 10000 samples, while the high-pass moves about 0.1 Hz per sample, so 20 Hz to 120 Hz takes about
// 1000 samples.
constexpr float kLowPassStep = 1.9f;
constexpr float kHighPassStep = 0.099999994f;
// Level ceiling in dB; 40 dB is a linear gain of 100.
constexpr float kMaxLevelDb = 40.0f;
constexpr double kSameRate = 2.220446049250313e-16; // 2^-52

// Single-precision absolute sum in sample order.
float absoluteSum (const float* x, int n) noexcept
{
    float s = 0.0f;
    for (int i = 0; i < n; ++i)
        s += std::abs (x[i]);
    return s;
}

// Scales a response so its (louder) channel's absolute sum is 20. False when that sum is 0 or
// not finite: such a response would divide by zero or blow up.
bool normalise (juce::AudioBuffer<float>& r)
{
    const int n = r.getNumSamples();
    // Stereo: both channels get one gain taken from the louder, keeping their balance. Example:
    // sums 4 and 10 give g = 20 / 10 = 2, so the channels end with sums 8 and 20.
    if (r.getNumChannels() == 2)
    {
        const float sa = absoluteSum (r.getReadPointer (0), n);
        const float sb = absoluteSum (r.getReadPointer (1), n);
        const float loudest = std::max (sa, sb);
        // The negated comparison also rejects NaN, since NaN > 0 is false.
        if (! (loudest > 0.0f) || ! std::isfinite (loudest))
            return false;
        const float g = std::abs (20.0f / loudest);
        juce::FloatVectorOperations::multiply (r.getWritePointer (0), g, n);
        juce::FloatVectorOperations::multiply (r.getWritePointer (1), g, n);
        return true;
    }
    // With any channel count other than two, only channel 0 is scaled, which is the one channel
    // the convolvers read in that case; a sum of 4 gives a gain of 5.
    const float s = absoluteSum (r.getReadPointer (0), n);
    if (! (s > 0.0f) || ! std::isfinite (s))
        return false;
    juce::FloatVectorOperations::multiply (r.getWritePointer (0), 20.0f / std::abs (s), n);
    return true;
}

struct ConvolverPair
{
    FFTConvolver left, right;
};

// Normalises the converted response and partitions it. With no block size yet the pair stays
// empty (silent) until one arrives; that is not a failure.
bool buildConvolvers (juce::AudioBuffer<float>& response, int blockSize, ConvolverPair& pair)
{
    // Normalising works in place on the buffer passed in, so it is scaled even when partitioning
    // fails afterwards.
    if (! isUsableImpulseResponseShape (response.getNumChannels(), response.getNumSamples()) || ! normalise (response))
        return false;
    if (blockSize <= 0)
        return true;
    const int n = response.getNumSamples();
    // With other than two channels, channel 0 feeds both sides, so a mono response plays the same
    // on left and right.
    const int rightChannel = response.getNumChannels() == 2 ? 1 : 0;
    // Both convolvers must initialise; a pair where only the left succeeded counts as a failure
    // and the caller discards it.
    return pair.left.init (blockSize, response.getReadPointer (0), n)
        && pair.right.init (blockSize, response.getReadPointer (rightChannel), n);
}

// Allocation-free biquads with the formulas and transposed direct form II of the framework's
// IIR filter, so the cut-offs can glide per sample on the audio thread.
struct Biquad
{
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

    bool isStable() const noexcept
    {
        // The stability triangle of a second-order denominator: |a2| < 1 and |a1| < 1 + a2. A NaN
        // a1 or a2 fails these comparisons as well, so non-finite poles are rejected.
        return std::isfinite (b0) && std::isfinite (b1) && std::isfinite (b2) && std::abs (a2) < 1.0f
            && std::abs (a1) < 1.0f + a2;
    }
    void set (const std::array<float, 6>& c) noexcept
    {
        // Coefficients arrive as b0, b1, b2, a0, a1, a2 and are divided by a0 so the per-sample
        // step can assume a0 = 1.
        const float a0inv = 1.0f / c[3];
        b0 = c[0] * a0inv;
        b1 = c[1] * a0inv;
        b2 = c[2] * a0inv;
        a1 = c[4] * a0inv;
        a2 = c[5] * a0inv;
    }
};

struct BiquadState
{
    float s1 = 0, s2 = 0;

    float process (const Biquad& c, float x) noexcept
    {
        // Transposed direct form II: two state values per channel carry the partial sums into the
        // next sample.
        const float y = (c.b0 * x) + s1;
        s1 = (c.b1 * x) - (c.a1 * y) + s2;
        s2 = (c.b2 * x) - (c.a2 * y);
        return y;
    }
};

// Design frequencies are kept below Nyquist and far enough above 0 that the float poles do
// not round onto the unit circle (that begins near 6e-5 x rate); a design that still fails the
// stability test keeps the previous coefficients.
bool design (Biquad& out, const std::array<float, 6>& coefficients) noexcept
{
    Biquad c;
    c.set (coefficients);
    if (! c.isStable())
        return false;
    out = c;
    return true;
}

bool designLowPass (Biquad& out, float rate, float hz) noexcept
{
    // Example at 48000 Hz: a request of 5 Hz becomes 48 Hz and one of 30000 Hz becomes 23520 Hz.
    const float f = juce::jlimit (rate * 0.001f, rate * 0.49f, hz);
    return design (out, juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (rate, f, kFilterQ));
}

bool designHighPass (Biquad& out, float rate, float hz) noexcept
{
    // The high-pass floor is ten times lower than the low-pass one: 4.8 Hz at 48000 Hz.
    const float f = juce::jlimit (rate * 0.0001f, rate * 0.49f, hz);
    return design (out, juce::dsp::IIR::ArrayCoefficients<float>::makeHighPass (rate, f, kFilterQ));
}

// Linear gain ramp with the behaviour of the framework's linear smoothed value. Lives on the
// audio thread only; the message thread posts targets through an atomic.
struct LevelRamp
{
    float current = 0, target = 0, step = 0;
    int countdown = 0, rampSamples = 0;

    void setTarget (float t) noexcept
    {
        // An unchanged target leaves a running ramp alone instead of restarting it, which matters
        // because processFilters posts the target every block.
        if (t == target)
            return;
        // With no ramp length (no usable rate yet) the gain jumps at once.
        if (rampSamples <= 0)
        {
            current = target = t;
            countdown = 0;
            return;
        }
        target = t;
        countdown = rampSamples;
        // The step is taken from where the ramp is now, so a new target mid-ramp bends toward it.
        // Example: 0.5 to 1.0 over 4800 samples gives a step of about 0.000104.
        step = (target - current) / (float) countdown;
    }
    float next() noexcept
    {
        if (countdown <= 0)
            return target;
        --countdown;
        // The last sample lands exactly on the target rather than on the accumulated sum, so float
        // rounding cannot leave the gain slightly off.
        current = countdown > 0 ? current + step : target;
        return current;
    }
};
}

// Everything a response needs before it is swapped in, plus the rate and block size it was
// converted and partitioned for, which install compares with the running ones.
struct IRLoaderProcessor::Prepared
{
    std::unique_ptr<juce::AudioBuffer<float>> loaded, converted;
    ConvolverPair convolvers;
    float runningRate = 0.0f;
    int blockSize = 0, irSampleRate = 0, bitWidth = 0;
};

void IRLoaderProcessor::PreparedDeleter::operator() (Prepared* p) const { delete p; }

struct IRLoaderProcessor::Impl
{
    std::atomic<float> levelGain { 1.0f };
    int irBitWidth = 24;
    int irSampleRate = 44100;
    // loadedImpulseResponse is the response as read, kept so it can be converted again at a new
    // rate; impulseResponse is that one converted and normalised, the source of the convolvers.
    std::unique_ptr<juce::AudioBuffer<float>> loadedImpulseResponse, impulseResponse;
    IRDataLoadListener* listener = nullptr;
    std::atomic<bool> enabled { false };
    float currentSampleRate = 44100.0f;
    int blockSize = 0;
    ConvolverPair convolvers;
    // Written by setParameter and read once per block by processFilters.
    std::atomic<float> lowPassTargetHz { 20000.0f }, highPassTargetHz { 20.0f };

    // Audio-thread state.
    float filterRate = 44100.0f;
    Biquad lowPass, highPass;
    BiquadState lowPassState[kMaxFilterChannels], highPassState[kMaxFilterChannels];
    // Where each glide is now; processFilters moves these one step per sample toward the targets.
    float currentLowPassHz = 20000.0f, currentHighPassHz = 20.0f;
    LevelRamp ramp;
    std::atomic<float> rampTarget { 0.0f };   // the level handed to the ramp

    // Designs 20000 Hz low-pass and 20 Hz high-pass coefficients at 44100 Hz, so processing before
    // any rate arrives runs defined filters.
    Impl()
    {
        designLowPass (lowPass, filterRate, currentLowPassHz);
        designHighPass (highPass, filterRate, currentHighPassHz);
    }

    void redesignFilters() noexcept
    {
        designLowPass (lowPass, filterRate, currentLowPassHz);
        // A high-pass cut-off at or below zero turns that filter off; its old coefficients stay
        // but processFilters skips it.
        if (currentHighPassHz > 0.0f)
            designHighPass (highPass, filterRate, currentHighPassHz);
    }
};

IRLoaderProcessor::IRLoaderProcessor (IRDataLoadListener* l) : impl (std::make_unique<Impl>()) { impl->listener = l; }
IRLoaderProcessor::~IRLoaderProcessor() = default;

void IRLoaderProcessor::setParameter (int index, float value)
{
    // NaN is ignored; infinities are held to a range the glide and designers can take.
    if (std::isnan (value))
        return;
    // Indices 0 and 1 are cut-offs in hertz; any index other than 0, 1 or 2 is ignored.
    if (index == 0 || index == 1)
    {
        auto& target = index == 0 ? impl->lowPassTargetHz : impl->highPassTargetHz;
        // Negative values pass: a high-pass target at or below zero switches that filter off once
        // the glide reaches it, while the low-pass designer clamps any value into its range.
        target.store (juce::jlimit (-1.0e6f, 1.0e6f, value), std::memory_order_relaxed);
    }
    else if (index == 2)
    {
        const float db = std::min (value, kMaxLevelDb);
        // Example: -6 dB gives about 0.501, 40 dB gives 100, and -100 dB or lower gives exact
        // silence.
        const float linear = db > -100.0f ? std::pow (10.0f, db * 0.05f) : 0.0f;
        impl->levelGain.store (linear, std::memory_order_relaxed);
        impl->rampTarget.store (linear, std::memory_order_relaxed);
    }
}

void IRLoaderProcessor::setEnabled (bool e) { impl->enabled.store (e, std::memory_order_relaxed); }
bool IRLoaderProcessor::isEnabled() const noexcept { return impl->enabled.load (std::memory_order_relaxed); }

void IRLoaderProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Only the filter histories are zeroed; coefficients and glide positions stay until
    // updateSampleRate or clearState.
    for (auto* s : { impl->lowPassState, impl->highPassState })
        std::fill (s, s + kMaxFilterChannels, BiquadState {});
    // An unusable host rate becomes 0 and so a ramp length of 0, after which level changes take
    // effect at once.
    const double rate = spec.sampleRate > 0.0 && std::isfinite (spec.sampleRate) ? std::min (spec.sampleRate, kMaxRunningRate) : 0.0;
    // The ramp lasts a tenth of a second: 4800 samples at 48000 Hz.
    impl->ramp.rampSamples = (int) std::floor (0.1 * rate);
    // The ramp lands on the posted level without fading, so the first block after prepare starts
    // at the current level.
    const float t = impl->rampTarget.load (std::memory_order_relaxed);
    impl->ramp.current = impl->ramp.target = t;
    impl->ramp.countdown = 0;
}

void IRLoaderProcessor::updateSampleRate (float sampleRate, int newBlockSize)
{
    auto& d = *impl;
    // A negative block size counts as none, which leaves the rebuilt convolvers empty (silent)
    // until a real size arrives.
    d.blockSize = std::max (0, newBlockSize);
    // A rate that is no rate (NaN, infinite, not above 1) counts as none, so the next real one
    // is seen as a change.
    const bool rateUsable = std::isfinite (sampleRate) && sampleRate > 1.0f;
    if (! rateUsable)
        sampleRate = 0.0f;

    // The response is converted again only when the rate differs and a response is loaded; a call
    // with the same rate and a new block size keeps the converted response and only repartitions
    // it.
    if (std::abs (sampleRate - d.currentSampleRate) >= (float) kSameRate && d.loadedImpulseResponse != nullptr
        && d.loadedImpulseResponse->getNumSamples() > 0)
    {
        // Dropped first, so a refused or failed conversion leaves no response rather than one at
        // the wrong rate.
        d.impulseResponse.reset();
        // Example: 2,000,000 samples at 8000 Hz going to 768000 Hz would need 192,000,000 samples,
        // above the 4,194,304 limit, so nothing is converted and the stage stays silent.
        const double expected = std::floor ((double) d.loadedImpulseResponse->getNumSamples() * sampleRate / d.irSampleRate);
        if (rateUsable && expected <= (double) kMaxConvertedLength)
        {
            try
            {
                d.impulseResponse = resampleAudioBuffer (*d.loadedImpulseResponse, (float) d.irSampleRate, sampleRate);
            }
            catch (const std::bad_alloc&) {}
        }
    }

    // The convolvers are reset and rebuilt on every call, since their partitions depend on the
    // block size as well as the response.
    d.convolvers.left.reset();
    d.convolvers.right.reset();
    if (d.loadedImpulseResponse != nullptr && d.impulseResponse != nullptr)
    {
        ConvolverPair pair;
        // An allocation failure leaves the reset, silent pair in place.
        try
        {
            if (buildConvolvers (*d.impulseResponse, d.blockSize, pair))
                d.convolvers = std::move (pair);
        }
        catch (const std::bad_alloc&) {}
    }

    // Stored as 0 when unusable, so the next real rate is seen as a change and the loaded response
    // is converted then.
    d.currentSampleRate = sampleRate;
    // The cut-offs stay where they are in hertz at the new rate.
    d.filterRate = rateUsable ? std::min (sampleRate, (float) kMaxRunningRate) : 44100.0f;
    // Without a usable rate the designs fall back to 44100 Hz, so the coefficients stay finite.
    d.redesignFilters();
}

IRLoaderProcessor::PreparedResponse IRLoaderProcessor::prepareResponse (const juce::AudioBuffer<float>& response, float sampleRate,
                                                                      int bitWidth) const
{
    // Only reads the live state: the current rate and block size are captured into the bundle so
    // install can tell whether they changed meanwhile.
    if (! isUsableImpulseResponseShape (response.getNumChannels(), response.getNumSamples()) || ! isUsableImpulseResponseRate (sampleRate))
        return nullptr;
    const double rate = sampleRate;
    try
    {
        PreparedResponse p (new Prepared());
        p->loaded = std::make_unique<juce::AudioBuffer<float>> (response);
        p->runningRate = impl->currentSampleRate;
        p->blockSize = impl->blockSize;
        // The response rate is kept as a whole number of hertz.
        p->irSampleRate = (int) rate;
        p->bitWidth = bitWidth;
        // A running rate above 1 Hz means updateSampleRate saw a usable rate; at 0 there is
        // nothing to convert to yet.
        if (p->runningRate > 1.0f)
        {
            const double expected = std::floor ((double) response.getNumSamples() * p->runningRate / rate);
            if (expected > (double) kMaxConvertedLength)
                return nullptr;
            // Rates equal to within kSameRate are copied rather than resampled.
            p->converted = std::abs (rate - (double) p->runningRate) < kSameRate
                               ? std::make_unique<juce::AudioBuffer<float>> (response)
                               : resampleAudioBuffer (response, (float) rate, p->runningRate);
            if (! buildConvolvers (*p->converted, p->blockSize, p->convolvers))
                return nullptr;
        }
        else
        {
            // No running rate yet: just check the response can be normalised later.
            juce::AudioBuffer<float> probe (response);
            // The probe is a throwaway copy, so the kept response stays as loaded.
            if (! normalise (probe))
                return nullptr;
        }
        // Without a running rate converted stays null; install then keeps the convolvers
        // updateSampleRate left empty, and the next updateSampleRate with a real rate converts the
        // response.
        return p;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

IRLoaderProcessor::PreparedResponse IRLoaderProcessor::prepareFile (const juce::File& file) const
{
    // Only a regular file: opening a FIFO waits for a writer, a device may never end.
    struct stat info {};
    // The path must be absolute, and stat must report a regular file, before any reader is
    // created.
    if (! juce::File::isAbsolutePath (file.getFullPathName()) || stat (file.getFullPathName().toRawUTF8(), &info) != 0
        || ! S_ISREG (info.st_mode))
        return nullptr;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // The reader is owned here and closed when this returns, on every path.
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    // A frame of less than a byte makes the framework's readers divide by zero.
    if (reader == nullptr || ! isUsableImpulseResponseShape (reader->numChannels, reader->lengthInSamples) || ! isUsableImpulseResponseRate (reader->sampleRate)
        || reader->bitsPerSample < 8 || reader->bitsPerSample > 64)
        return nullptr;

    // The cast cannot overflow: the shape check already bounded the length by
    // kMaxImpulseResponseSamples.
    const int length = (int) reader->lengthInSamples;
    std::unique_ptr<juce::AudioBuffer<float>> loaded;
    try
    {
        loaded = std::make_unique<juce::AudioBuffer<float>> ((int) reader->numChannels, length);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    // Cleared first so that any samples the reader does not fill are silence.
    loaded->clear();
    // A failed read refuses the file rather than passing on a partial response.
    if (! reader->read (loaded.get(), 0, length, 0, true, true))
        return nullptr;
    // The reader's rate and bit depth travel with the samples; the rate is checked again in
    // prepareResponse.
    return prepareResponse (*loaded, (float) reader->sampleRate, (int) reader->bitsPerSample);
}

bool IRLoaderProcessor::install (PreparedResponse& p)
{
    if (p == nullptr)
        return false;
    auto& d = *impl;
    // Prepared for another rate or block size than the one running now (a preparation came in
    // between): converted again here.
    if (p->runningRate != d.currentSampleRate || p->blockSize != d.blockSize)
    {
        // This path allocates; it is taken only when the rate or block size changed between
        // preparing and installing, and a failure here leaves the running response untouched.
        auto again = prepareResponse (*p->loaded, (float) p->irSampleRate, p->bitWidth);
        if (again == nullptr)
            return false;
        p = std::move (again);
    }
    // A bundle prepared without a running rate has no converted response; the running convolvers
    // are then left as they are.
    if (p->converted != nullptr)
    {
        // Swapping rather than moving hands the old buffers and convolvers to the bundle, so their
        // memory is freed when the caller drops it, not here.
        std::swap (d.impulseResponse, p->converted);
        std::swap (d.convolvers, p->convolvers);
    }
    d.irSampleRate = p->irSampleRate;
    d.irBitWidth = p->bitWidth;
    // The original is swapped in on every successful install, so it is there to be converted at
    // the next rate change.
    std::swap (d.loadedImpulseResponse, p->loaded);
    return true;
}

void IRLoaderProcessor::notifyLoaded (const juce::String& fileName)
{
    // Reports the original, unnormalised response and its file rate; nothing is sent without a
    // listener or a loaded response.
    if (impl->listener != nullptr && impl->loadedImpulseResponse != nullptr)
        impl->listener->irDataLoaded (*impl->loadedImpulseResponse, fileName, (float) impl->irSampleRate, impl->irBitWidth);
}

bool IRLoaderProcessor::setImpulseResponse (const juce::AudioBuffer<float>& response, float sampleRate, int bitWidth)
{
    auto prepared = prepareResponse (response, sampleRate, bitWidth);
    // The replaced buffers are freed when prepared goes out of scope at the end of this function.
    return install (prepared);
}

bool IRLoaderProcessor::loadImpulseResponseFile (const juce::File& file)
{
    auto prepared = prepareFile (file);
    if (! install (prepared))
        return false;
    // The listener hears only of a response that was installed.
    notifyLoaded (file.getFileName());
    return true;
}

void IRLoaderProcessor::clearState() noexcept
{
    auto& d = *impl;
    // Clears convolver histories without freeing their partitions, so the response keeps playing
    // from silence.
    d.convolvers.left.clear();
    d.convolvers.right.clear();
    for (auto* s : { d.lowPassState, d.highPassState })
        std::fill (s, s + kMaxFilterChannels, BiquadState {});
    // Glides jump to their targets and the filters are redesigned once for them, so no glide runs
    // after the clear.
    d.currentLowPassHz = d.lowPassTargetHz.load (std::memory_order_relaxed);
    d.currentHighPassHz = d.highPassTargetHz.load (std::memory_order_relaxed);
    d.redesignFilters();
    const float t = d.rampTarget.load (std::memory_order_relaxed);
    d.ramp.current = d.ramp.target = t;
    d.ramp.countdown = 0;
}

void IRLoaderProcessor::convolve (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept
{
    // When disabled or given no samples, the outputs are not written at all.
    if (! impl->enabled.load (std::memory_order_relaxed) || numSamples <= 0)
        return;
    impl->convolvers.left.process (inL, outL, numSamples);
    // The same pointer for both outputs, or no right output, means mono: only the left convolver
    // runs.
    if (outL != outR && outR != nullptr)
        impl->convolvers.right.process (inR, outR, numSamples);
}

void IRLoaderProcessor::processFilters (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto& d = *impl;
    auto& block = context.getOutputBlock();
    const int numSamples = (int) block.getNumSamples();
    const int channels = (int) block.getNumChannels();
    // Filter states exist for eight channels; channels beyond that go unfiltered but still get the
    // level ramp below.
    const int filtered = std::min (channels, kMaxFilterChannels);
    // Targets are read once per block, so a change made during the block takes effect from the
    // next one.
    const float lowTarget = d.lowPassTargetHz.load (std::memory_order_relaxed);
    const float highTarget = d.highPassTargetHz.load (std::memory_order_relaxed);

    for (int n = 0; n < numSamples; ++n)
    {
        // While a glide moves, the coefficients are redesigned every sample; once it reaches its
        // target the design is skipped. A design failing the stability test keeps the previous
        // coefficients.
        if (d.currentLowPassHz != lowTarget)
        {
            d.currentLowPassHz = lowTarget > d.currentLowPassHz ? std::min (lowTarget, d.currentLowPassHz + kLowPassStep)
                                                                : std::max (lowTarget, d.currentLowPassHz - kLowPassStep);
            designLowPass (d.lowPass, d.filterRate, d.currentLowPassHz);
        }
        if (d.currentHighPassHz != highTarget)
        {
            d.currentHighPassHz = highTarget > d.currentHighPassHz ? std::min (highTarget, d.currentHighPassHz + kHighPassStep)
                                                                   : std::max (highTarget, d.currentHighPassHz - kHighPassStep);
            // A high-pass glide at or below zero switches the filter off for as long as it stays
            // there.
            if (d.currentHighPassHz > 0.0f)
                designHighPass (d.highPass, d.filterRate, d.currentHighPassHz);
        }
        // All channels are processed at one sample index before the next, so every channel sees
        // the same coefficients for that sample.
        for (int c = 0; c < filtered; ++c)
        {
            auto* x = block.getChannelPointer ((size_t) c) + n;
            float y = d.lowPassState[c].process (d.lowPass, *x);
            if (d.currentHighPassHz > 0.0f)
                y = d.highPassState[c].process (d.highPass, y);
            *x = y;
        }
    }

    // The level is posted to the ramp once per block and then applied per sample to every channel.
    d.ramp.setTarget (d.rampTarget.load (std::memory_order_relaxed));
    for (int n = 0; n < numSamples; ++n)
    {
        const float g = d.ramp.next();
        for (int c = 0; c < channels; ++c)
            block.getChannelPointer ((size_t) c)[n] *= g;
    }
}

// Returns the live buffer, which the next install swaps out into the caller's bundle.
const juce::AudioBuffer<float>* IRLoaderProcessor::getLoadedImpulseResponse() const noexcept { return impl->loadedImpulseResponse.get(); }
int IRLoaderProcessor::getIRSampleRate() const noexcept { return impl->irSampleRate; }
int IRLoaderProcessor::getIRBitWidth() const noexcept { return impl->irBitWidth; }
