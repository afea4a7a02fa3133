#include "TapeDelay.h"
#include "InputGuard.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace
{
constexpr int kTableSize = 4096;
constexpr int kTableMask = 4095;
constexpr float kCapacitySeconds = 3.0f;
// Rings are never sized beyond this rate; the delay is kept inside the ring whatever the rate.
constexpr float kMaxRingRate = 768000.0f;

struct SineTable
{
    float v[kTableSize];
    SineTable()
    {
        const float twoPi = 6.2831855f;
        for (int i = 0; i < kTableSize; ++i)
            v[i] = static_cast<float> (std::sin (static_cast<double> ((static_cast<float> (i) * twoPi) / 4096.0f)));
    }
};

// 32 harmonics of the tape's wow, summed from k = 2 to 32 and then k = 1.
struct WowTable
{
    float v[kTableSize];
    WowTable()
    {
        struct Harmonic { int k; double amp, phase; };
        static const Harmonic h[32] = {
            { 2, 0.025, 0.67 }, { 3, 0.0289, 0.42 }, { 4, 0.0313, 0.86 }, { 5, 0.0156, 0.38 },
            { 6, 0.0165, 0.71 }, { 7, 0.0264, 0.29 }, { 8, 0.0198, 0.92 }, { 9, 0.0249, 0.54 },
            { 10, 0.0195, 0.13 }, { 11, 0.0158, 0.66 }, { 12, 0.0213, 0.45 }, { 13, 0.0259, 0.88 },
            { 14, 0.0176, 0.31 }, { 15, 0.0165, 0.65 }, { 16, 0.0129, 0.32 }, { 17, 0.0224, 0.76 },
            { 18, 0.0164, 0.25 }, { 19, 0.0218, 0.12 }, { 20, 0.0089, 0.84 }, { 21, 0.0123, 0.48 },
            { 22, 0.0074, 0.64 }, { 23, 0.0189, 0.86 }, { 24, 0.022, 0.34 }, { 25, 0.0103, 0.75 },
            { 26, 0.0152, 0.62 }, { 27, 0.0086, 0.54 }, { 28, 0.012, 0.92 }, { 29, 0.0089, 0.53 },
            { 30, 0.0104, 0.81 }, { 31, 0.012, 0.1 }, { 32, 0.0056, 0.08 }, { 1, 0.0216, 0.0 },
        };
        const double T = static_cast<double> (6.2831855f);
        for (int i = 0; i < kTableSize; ++i)
        {
            double s = 0.0;
            for (const auto& e : h)
                s += e.amp * std::sin (T * e.k * i / 4096.0 + T * e.phase);
            v[i] = static_cast<float> (s);
        }
    }
};

const SineTable& sineTable() { static const SineTable t; return t; }
const WowTable& wowTable() { static const WowTable t; return t; }

// A member generator with the range 0..32767 that the noise law assumes (a linear
// congruential generator of the classic C library kind), seeded from the clock.
struct NoiseSource
{
    std::uint32_t state = 1;
    void seed (std::uint32_t s) noexcept { state = s; }
    float next() noexcept
    {
        state = state * 214013u + 2531011u;
        const int r = static_cast<int> ((state >> 16) & 0x7fffu);
        return static_cast<float> (r + r) * 3.0517578125e-5f - 1.0f;
    }
};

struct SineTableLFO
{
    const float* table = nullptr;
    float phase = 0.0f;
    float phaseIncrement = 0.0f;
    float sampleRate = 44100.0f;
    float rateHz = 0.0f;
    float depth = 0.0f;
    float lastOutput = 0.0f;

    float tick() noexcept
    {
        phase += rateHz * phaseIncrement;
        if (phase >= 4096.0f) phase -= 4096.0f;
        const int i = static_cast<int> (phase);
        const float a = table[i & kTableMask], b = table[(i + 1) & kTableMask];
        lastOutput = ((b - a) * (phase - static_cast<float> (i)) + a) * depth;
        return lastOutput;
    }
};

// The ring storage of both lines, allocated off the audio thread.
struct RingSet
{
    float lineRate = 44100.0f;
    int length = 0;
    std::unique_ptr<float[]> data[2];

    RingSet (float rateOfLines, float runningRate)
        : lineRate (rateOfLines)
    {
        // The ring holds the capacity at the lines' rate or at the running rate, whichever is
        // longer, so that the longest delay stays inside it at any rate.
        const float ringRate = std::min (std::max (rateOfLines, runningRate), kMaxRingRate);
        length = std::max (static_cast<int> (kCapacitySeconds * ringRate), 4);
        for (auto& d : data)
            d.reset (new float[static_cast<std::size_t> (length)]());
    }
};

struct TapeDelayLine
{
    float capacity = kCapacitySeconds;
    float lineRate = 44100.0f;
    float* buffer = nullptr;
    int length = 0;
    int writePosition = 0;
    int readPosition = 0;
    float delaySamples = 0.0f;
    int integerDelay = 0;
    float fractionalDelay = 0.0f;
    float feedbackGain = 0.0f;
    float previousOutput = 0.0f;
    const float* wow = nullptr;
    float wowPhase = 0.0f;
    float wowPhaseIncrement = 0.0f;
    float wowDepth = 0.0f;
    SineTableLFO lfo1, lfo2;
    NoiseSource noise;

    TapeDelayLine()
    {
        wow = wowTable().v;
        lfo1.table = lfo2.table = sineTable().v;
        noise.seed (static_cast<std::uint32_t> (std::time (nullptr)));
    }

    // Everything a re-initialisation sets, on a ring that is already zeroed.
    void initialise (float* ring, int ringLength) noexcept
    {
        buffer = ring;
        length = ringLength;
        writePosition = readPosition = 0;
        feedbackGain = 0.0f;
        previousOutput = 0.0f;
        for (auto* lfo : { &lfo1, &lfo2 })
        {
            lfo->phase = 0.0f;
            lfo->lastOutput = 0.0f;
            lfo->sampleRate = lineRate;
            lfo->phaseIncrement = 4096.0f / lineRate;
        }
    }

    void setModulation (float lfo1Factor, float wowAmount) noexcept
    {
        lfo1.depth = lineRate * 0.011401361f * lfo1Factor;
        lfo1.rateHz = 1.0f;
        lfo2.depth = lineRate * 0.00113379f * 0.03f;
        lfo2.rateHz = 10.0f;
        wowDepth = wowAmount;
    }

    float process (float x) noexcept
    {
        wowPhase += wowPhaseIncrement * 100.0f;
        if (wowPhase >= 4096.0f) wowPhase -= 4096.0f;
        const int i = static_cast<int> (wowPhase);
        const float c = wow[i & kTableMask];
        const float d = wow[(i + 1) & kTableMask];
        const float e = noise.next();
        float D = delaySamples - lfo1.tick();
        D = D - lfo2.tick();
        D = D - ((wowPhase - static_cast<float> (i)) * (d - c) + c + 0.001f * e) * (lineRate * 0.00079365f * wowDepth);
        // Keep the read inside the ring whatever the rate and the knobs.
        const float maxDelay = static_cast<float> (length - 2);
        if (! (D >= 0.0f)) D = 0.0f;
        if (D > maxDelay) D = maxDelay;
        delaySamples = D;
        integerDelay = static_cast<int> (D);
        fractionalDelay = D - static_cast<float> (integerDelay);

        buffer[writePosition] = previousOutput * feedbackGain + x;
        if (++writePosition > length - 1) writePosition = 0;
        readPosition = writePosition - integerDelay;
        if (readPosition < 0) readPosition += length;
        const float s0 = buffer[readPosition];
        if (--readPosition < 0) readPosition += length;
        const float s1 = buffer[readPosition];
        return (1.0f - fractionalDelay) * s0 + fractionalDelay * s1;
    }
};

struct Smoothed
{
    float target = 0.5f;
    float value = 0.5f;
    float step = 0.0f;
};
}

struct TapeDelay::Impl
{
    std::atomic<float> knobs[3] { { 0.5f }, { 0.5f }, { 0.5f } };
    const float minDelay = 0.05f;
    const float maxDelay = 1.0f;
    Smoothed time, feedback, mix;
    TapeDelayLine lines[2];

    // Ring hand-over: the message thread allocates a set and posts it; the audio thread takes
    // it at its next block start and leaves the set it replaced in an empty retired slot, which
    // the message thread frees. Two slots cover every order of two quick rate changes.
    std::unique_ptr<RingSet> active;
    std::atomic<RingSet*> incoming { nullptr };
    std::atomic<RingSet*> retired[2] { { nullptr }, { nullptr } };

    ~Impl()
    {
        delete incoming.exchange (nullptr);
        freeRetired();
    }

    void freeRetired() noexcept
    {
        for (auto& r : retired)
            delete r.exchange (nullptr, std::memory_order_acquire);
    }

    // resetLines on a given ring set: the lines take its rate and restart on its zeroed rings.
    void resetLines (RingSet& set) noexcept
    {
        for (int side = 0; side < 2; ++side)
        {
            auto& line = lines[side];
            line.lineRate = set.lineRate;
            line.wowPhaseIncrement = 4096.0f / set.lineRate;
            line.initialise (set.data[side].get(), set.length);
            line.setModulation (0.1f, 0.05f);
        }
    }

    // Knobs from presets or hosts may hold anything: the laws see 0..1.
    void takeTargets() noexcept
    {
        time.target = sanitizeKnob (knobs[0].load (std::memory_order_relaxed));
        const float fb = sanitizeKnob (knobs[1].load (std::memory_order_relaxed));
        const float mx = sanitizeKnob (knobs[2].load (std::memory_order_relaxed));
        feedback.target = fb * fb;
        mix.target = mx * mx;
    }

    void adopt (std::unique_ptr<RingSet> set) noexcept
    {
        resetLines (*set);
        active = std::move (set);
    }

    // Audio thread: take a posted ring set when a retired slot is free to receive the old one.
    void takeIncoming() noexcept
    {
        int slot = -1;
        for (int s = 0; s < 2 && slot < 0; ++s)
            if (retired[s].load (std::memory_order_relaxed) == nullptr)
                slot = s;
        if (slot < 0)
            return;
        RingSet* set = incoming.exchange (nullptr, std::memory_order_acq_rel);
        if (set == nullptr)
            return;
        resetLines (*set);
        retired[slot].store (active.release(), std::memory_order_release);
        active.reset (set);
    }

    // With processing suspended: grow the rings, keeping the echoes, when the running rate
    // needs longer ones.
    void ensureCapacity (float runningRate)
    {
        const float lineRate = active->lineRate;
        const float ringRate = std::min (std::max (lineRate, runningRate), kMaxRingRate);
        const int needed = std::max (static_cast<int> (kCapacitySeconds * ringRate), 4);
        if (needed <= active->length)
            return;
        auto grown = std::make_unique<RingSet> (lineRate, runningRate);
        for (int side = 0; side < 2; ++side)
        {
            auto& line = lines[side];
            const float* old = active->data[side].get();
            float* fresh = grown->data[side].get();
            const int oldLen = active->length, newLen = grown->length;
            // Newest first, going back from the last written cell.
            for (int k = 1; k <= oldLen; ++k)
            {
                const int from = ((line.writePosition - k) % oldLen + oldLen) % oldLen;
                const int to = ((line.writePosition - k) % newLen + newLen) % newLen;
                fresh[to] = old[from];
            }
            line.buffer = fresh;
            line.length = newLen;
        }
        active = std::move (grown);
    }
};

TapeDelay::TapeDelay()
    : impl (std::make_unique<Impl>())
{
    impl->adopt (std::make_unique<RingSet> (rate(), rate()));
}

TapeDelay::~TapeDelay() = default;

int TapeDelay::getRingLength() const noexcept { return impl->active->length; }

void TapeDelay::prepare (float r, const float*, std::uint8_t m, int w, std::uint8_t f)
{
    if (! storePrepareArguments (r, m, w, f))
        return;
    // Processing is suspended around prepare: finish any pending hand-over here.
    impl->freeRetired();
    if (RingSet* set = impl->incoming.exchange (nullptr))
        impl->adopt (std::unique_ptr<RingSet> (set));
    impl->ensureCapacity (r);
}

void TapeDelay::setSampleRate (float r)
{
    if (! (r > 0.0f) || ! std::isfinite (r))
        return;
    // The lines restart at the rate in effect now, on rings long enough for the new rate too.
    impl->freeRetired();
    const float current = rate();
    delete impl->incoming.exchange (new RingSet (current, std::max (current, r)), std::memory_order_acq_rel);
    ModuleBase::setSampleRate (r);
}

void TapeDelay::setParameter (int i, float v)
{
    if (static_cast<unsigned> (i) < 3u)
        impl->knobs[i].store (v, std::memory_order_relaxed);
}

float TapeDelay::getParameter (int i) const
{
    return static_cast<unsigned> (i) < 3u ? impl->knobs[i].load (std::memory_order_relaxed) : 0.0f;
}

void TapeDelay::getParameterName (int i, char* out) const
{
    static const char* const names[3] = { "Time", "Feedback", "Mix" };
    writeNameFromTable (names, i, out);
}

void TapeDelay::getParameterShortName (int i, char* out) const { getParameterName (i, out); }

double TapeDelay::tailSeconds (float time, float feedback, float mix) noexcept
{
    const double m = sanitizeKnob (mix);
    if (m <= 0.0)
        return 0.0;
    // The same laws as the processing: echo spacing from Time (plus the modulation's sway),
    // each echo Feedback squared (at most 0.9) times the one before.
    const double spacing = (1.0 - 0.05) * sanitizeKnob (time) + 0.05 + 0.002;
    const double g = std::min (0.9, static_cast<double> (sanitizeKnob (feedback)) * sanitizeKnob (feedback));
    const double floor = std::pow (10.0, -90.0 / 20.0) / (m * m);
    int echoes = 1;
    if (g > 0.0 && floor < 1.0)
        echoes += static_cast<int> (std::ceil (std::log (floor) / std::log (g)));
    return spacing * echoes;
}

void TapeDelay::clearState() noexcept
{
    auto& s = *impl;
    settleFade();
    s.takeIncoming();
    for (auto& ring : s.active->data)
        std::fill (ring.get(), ring.get() + s.active->length, 0.0f);
    s.resetLines (*s.active);
    s.takeTargets();
    for (auto* v : { &s.mix, &s.time, &s.feedback })
    {
        v->value = v->target;
        v->step = 0.0f;
    }
}

void TapeDelay::processStereo (const float* inL, const float* inR, float* outL, float* outR, int n)
{
    auto& s = *impl;
    beginBlock();
    s.takeIncoming();
    s.takeTargets();
    if (n <= 0)
        return;

    const std::uint8_t channelMode = mode();
    auto& left = s.lines[0];
    auto& right = s.lines[1];

    // The glides aim at their targets over a tenth of a second; a longer host block is split so
    // that no glide runs past its target.
    for (int start = 0; start < n;)
    {
        const float fs = rate();
        const int span = std::max (1, static_cast<int> (0.1 * static_cast<double> (fs)));
        const int end = std::min (n, start + span);
        // Below 10 Hz a single sample would already carry a glide past its target.
        const float r = std::min (1.0f, static_cast<float> (1.0 / (0.1 * static_cast<double> (fs))));
        for (auto* v : { &s.mix, &s.time, &s.feedback })
            v->step = (v->target - v->value) * r;

        for (int i = start; i < end; ++i)
        {
            const float xL = silenceIfNotFinite (inL[i]), xR = silenceIfNotFinite (inR[i]);
            s.mix.value += s.mix.step;
            s.time.value += s.time.step;
            s.feedback.value += s.feedback.step;

            const float delay = ((s.maxDelay - s.minDelay) * s.time.value + s.minDelay) * rate();
            left.delaySamples = delay;
            right.delaySamples = delay;
            const float wL = left.process (xL);
            const float wR = right.process (xR);

            float g = s.feedback.value;
            if (static_cast<double> (g) > 0.9) g = 0.9f;
            left.previousOutput = wL;
            right.previousOutput = wR;
            left.feedbackGain = right.feedbackGain = g;
            left.setModulation (0.08f, 0.0f);
            right.setModulation (0.08f, 0.0f);

            const float m = s.mix.value;
            float yL = (1.0f - m) * xL + m * wL;
            float yR = (1.0f - m) * xR + m * wR;

            fadeStep();
            yL *= fadeGain;
            yR *= fadeGain;
            if (bypassedNow && ! fadingOut)
            {
                yL = xL;
                yR = xR;
            }

            switch (channelMode)
            {
                case 1: outL[i] = xL; outR[i] = yR; break;
                case 2: outL[i] = yL; outR[i] = xR; break;
                case 3: outL[i] = yL; outR[i] = yR; break;
                default: outL[i] = 0.0f; outR[i] = 0.0f; break;
            }
        }
        start = end;
    }
}
