#include "ReziriZuzezed.h"
#include "InputGuard.h"
#include "../amps/AmpModel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kLineSize = 96000;

// Left and right as the two lanes of one vector: each lane runs exactly the operations of one
// side in the same order, so the vector form gives the same bits as one side at a time.
typedef float Pair __attribute__ ((vector_size (8)));
typedef double PairD __attribute__ ((vector_size (16)));

// A length from a time: truncated toward zero and kept inside a line.
int lineLength (double samples) noexcept
{
    if (! (samples > 0.0)) return 0;
    if (samples >= kLineSize) return kLineSize;
    return static_cast<int> (samples);
}

// A tap distance that is always a valid step back inside a line.
int tapDistance (int t) noexcept { return t < 1 ? 1 : (t > kLineSize ? kLineSize : t); }

struct Setting
{
    float target, current, step;
};

enum SettingIndex { predelayPos, earlyShare, decay, size, highPassPos, lowPassPos, wetLevel, outputLevel, numSettings };

struct InputAllpass
{
    int index = 0, length = 1;
    float gain = 0.0f;
};

// A tank allpass or delay: the whole array is a ring; t[0] is the delay, t[1..3] feed taps.
// Each distance is kept a valid step back inside the ring when it is set, so that the four
// read positions follow the write position without branches.
struct TankLine
{
    int t[4] {};
    int length = 0;
    int write = 0;
    int r[4] {};
    float gain = 0.0f;

    void advance() noexcept
    {
        ++write;
        for (int k = 0; k < 4; ++k)
        {
            const int back = write - t[k];
            r[k] = back < 0 ? back + kLineSize : back;
        }
        if (write > kLineSize - 1) write = 0;
    }

    void setDistances (int t0, int t1, int t2, int t3) noexcept
    {
        t[0] = tapDistance (t0);
        t[1] = tapDistance (t1);
        t[2] = tapDistance (t2);
        t[3] = tapDistance (t3);
    }

    float allpass (float* cells, float x) noexcept
    {
        advance();
        const float v = cells[r[0]] - gain * x;
        cells[write] = x + gain * v;
        return v;
    }

    float delay (float* cells, float x) noexcept
    {
        cells[write] = x;
        advance();
        return cells[r[0]];
    }

    // The line's length and taps from a size: t = L - fs c s, truncated; c = 0 gives L.
    void setTaps (double fs, double lengthSeconds, double s, double c1, double c2, double c3) noexcept
    {
        length = lineLength (fs * lengthSeconds * s);
        setDistances (length, length - lineLength (fs * c1 * s), length - lineLength (fs * c2 * s),
                      length - lineLength (fs * c3 * s));
    }
};

struct EarlyLine
{
    int write = 0, length = 1;
    int q[6] {};

    double step (float* cells, float input, const double* weights) noexcept
    {
        const float old = cells[write];
        cells[write] = input;
        if (++write >= length) write = 0;
        for (auto& p : q)
            if (++p >= length) p = 0;
        double sum = old;
        for (int k = 0; k < 6; ++k)
            sum += weights[k] * cells[q[k]];
        return sum;
    }
};

// Second-order high- and low-pass with prewarped K, recomputed when frequency or rate moves.
struct FilterDesign
{
    float frequency = -1.0f, rate = -1.0f;
    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

    // Returns whether the design changed.
    bool update (float f, float fs, float Q, bool highPass) noexcept
    {
        if (f == frequency && fs == rate)
            return false;
        frequency = f;
        rate = fs;
        // Keep the corner below the Nyquist frequency so that the section stays stable at
        // low sample rates.
        double corner = f;
        if (corner > 0.45 * fs) corner = 0.45 * fs;
        const float K = std::tan (static_cast<float> (3.141592653589793 * corner / fs));
        const float K2 = K * K;
        const float n = 1.0f / ((K2 * Q + K) + Q);
        if (highPass)
        {
            b0 = Q * n;
            b1 = (-2.0f * Q) * n;
            b2 = Q * n;
        }
        else
        {
            b0 = (K2 * Q) * n;
            b1 = ((2.0f * K2) * Q) * n;
            b2 = (K2 * Q) * n;
        }
        a1 = ((2.0f * Q) * (K2 - 1.0f)) * n;
        a2 = ((K2 * Q - K) + Q) * n;
        return true;
    }

};

// A second-order section with an a0 of 1 for both sides at once: one set of coefficients (both
// sides share the design), a history per lane. The sum runs in the order of the general section,
// without its division by an a0 of 1, which changes nothing.
struct SectionPair
{
    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    Pair x1 {}, x2 {}, y1 {}, y2 {};

    void take (const FilterDesign& d) noexcept
    {
        b0 = d.b0; b1 = d.b1; b2 = d.b2; a1 = d.a1; a2 = d.a2;
    }

    Pair process (Pair in) noexcept
    {
        Pair acc = b0 * in;
        acc += b1 * x1;
        acc += b2 * x2;
        acc -= a1 * y1;
        acc -= a2 * y2;
        x2 = x1; y2 = y1;
        x1 = in; y1 = acc;
        return acc;
    }
};

// One output tap: a tank line (allpass or delay, by index left 1, left 2, right 1, right 2),
// which of its read positions, and the sign it is summed with.
struct OutputTap
{
    bool allpass;
    int line, k;
    double sign;
};

constexpr OutputTap kLeftTaps[7] = {
    { false, 2, 2, 1.0 }, { false, 2, 1, 1.0 }, { true, 3, 1, -1.0 }, { false, 3, 1, 1.0 },
    { false, 0, 1, -1.0 }, { true, 1, 1, -1.0 }, { false, 1, 1, -1.0 },
};
constexpr OutputTap kRightTaps[7] = {
    { false, 0, 3, 1.0 }, { false, 0, 2, 1.0 }, { true, 1, 2, -1.0 }, { false, 1, 2, 1.0 },
    { false, 2, 3, -1.0 }, { true, 3, 2, -1.0 }, { false, 3, 2, -1.0 },
};

constexpr double kLeftEarlyTimes[6] = { 0.0219, 0.0354, 0.0389, 0.0414, 0.0692, 0.0 };
constexpr double kLeftEarlyWeights[6] = { 0.6, 0.4, 0.3, 0.3, 0.1, 0.1 };
constexpr double kRightEarlyTimes[6] = { 0.011, 0.0182, 0.0189, 0.0213, 0.0431, 0.0 };
constexpr double kRightEarlyWeights[6] = { 0.6, 0.4, 0.3, 0.3, 0.1, 0.1 };
constexpr double kInputAllpassTimes[4] = { 0.0048, 0.0036, 0.0127, 0.0093 };
constexpr float kInputAllpassGains[4] = { 0.75f, 0.75f, 0.625f, 0.625f };
}

struct ReziriZuzezed::Impl
{
    // Cells: 0 predelay, 1..4 input allpasses, 5..8 tank allpasses (left 1, left 2, right 1,
    // right 2), 9..12 tank delays (same order), 13..14 early reflections (left, right).
    float cells[15][kLineSize];

    std::atomic<float> mix { 0.0f };
    std::atomic<bool> resetRequested { false };
    // True while no sample has reached the cells since they were last cleared: a new reverb's
    // first block then skips clearing several megabytes again on the audio thread.
    bool cellsClear = false;

    Setting settings[numSettings] = {
        { 0.2f, 0.2f, 0.0f }, { 0.2f, 0.2f, 0.0f }, { 0.8f, 0.8f, 0.0f }, { 0.7f, 0.7f, 0.0f },
        { 1.0f, 1.0f, 0.0f }, { 0.7f, 0.7f, 0.0f }, { 0.5f, 0.5f, 0.0f }, { 1.0f, 1.0f, 0.0f },
    };

    int predelayWrite = 0, predelayRead = 0, predelayLength = 1;
    InputAllpass inputAllpass[4];
    TankLine tankAllpass[4];
    TankLine tankDelay[4];
    EarlyLine early[2];
    SectionPair highPass, lowPass;
    FilterDesign highPassDesign, lowPassDesign;
    Pair feedback {}; // left, right

    void takeTargets() noexcept
    {
        const float m = sanitizeKnob (mix.load (std::memory_order_relaxed));
        const float targets[numSettings] = { 0.2f, 0.2f, 0.55f, 0.7f, 0.0f, 0.7f, m * m, 1.0f };
        for (int k = 0; k < numSettings; ++k)
            settings[k].target = targets[k];
    }

    void reset (float sampleRate) noexcept
    {
        if (! cellsClear)
            std::memset (cells, 0, sizeof (cells));
        cellsClear = true;
        const double fs = sampleRate;
        predelayWrite = predelayRead = 0;
        for (int k = 0; k < 4; ++k)
        {
            inputAllpass[k].index = 0;
            inputAllpass[k].length = std::max (1, lineLength (fs * kInputAllpassTimes[k]));
            inputAllpass[k].gain = kInputAllpassGains[k];
            tankAllpass[k] = TankLine {};
            tankDelay[k] = TankLine {};
        }
        const double s = settings[size].target;
        const int left1 = lineLength (fs * 0.02 * s), right1 = lineLength (fs * 0.03 * s);
        tankAllpass[0].setDistances (left1, left1, left1, left1);
        tankAllpass[2].setDistances (right1, right1, right1, right1);
        tankAllpass[0].length = left1;
        tankAllpass[2].length = right1;
        setupEarly (early[0], fs, 0.089, kLeftEarlyTimes);
        setupEarly (early[1], fs, 0.069, kRightEarlyTimes);
        highPass = SectionPair {};
        lowPass = SectionPair {};
        highPassDesign = FilterDesign {};
        lowPassDesign = FilterDesign {};
        feedback = Pair {};
    }

    static void setupEarly (EarlyLine& e, double fs, double seconds, const double* times) noexcept
    {
        e.write = 0;
        e.length = std::max (1, lineLength (fs * seconds));
        for (int k = 0; k < 6; ++k)
            e.q[k] = static_cast<int> (fs * times[k]) % e.length;
    }

    void setGeometry (double fs) noexcept
    {
        const double s = settings[size].current;
        tankDelay[0].setTaps (fs, 0.15, s, 0.067, 0.011, 0.121);  // left delay 1
        tankAllpass[1].setTaps (fs, 0.06, s, 0.006, 0.041, 0.0);  // left allpass 2
        tankDelay[1].setTaps (fs, 0.12, s, 0.036, 0.089, 0.0);    // left delay 2
        tankDelay[2].setTaps (fs, 0.14, s, 0.0089, 0.099, 0.0);   // right delay 1
        tankAllpass[3].setTaps (fs, 0.089, s, 0.031, 0.011, 0.0); // right allpass 2
        tankDelay[3].setTaps (fs, 0.11, s, 0.067, 0.0041, 0.0);   // right delay 2
        predelayLength = lineLength (fs * 0.3 * settings[predelayPos].current);
        if (predelayLength == 0) predelayLength = 1;
    }

    float predelay (float x) noexcept
    {
        float* c = cells[0];
        c[predelayWrite] = x;
        ++predelayWrite;
        predelayRead = predelayWrite - predelayLength;
        if (predelayRead < 0) predelayRead += kLineSize;
        if (predelayWrite > kLineSize - 1) predelayWrite = 0;
        return c[predelayRead];
    }

    float diffuse (float x) noexcept
    {
        for (int k = 0; k < 4; ++k)
        {
            auto& ap = inputAllpass[k];
            float* c = cells[1 + k];
            const float v = c[ap.index] - ap.gain * x;
            c[ap.index] = x + ap.gain * v;
            if (++ap.index >= ap.length) ap.index = 0;
            x = v;
        }
        return x;
    }

    // Both sides' early reflections: each line's sum in double precision, in tap order.
    PairD earlyPair (float inL, float inR) noexcept
    {
        EarlyLine& l = early[0];
        EarlyLine& r = early[1];
        float* cl = cells[13];
        float* cr = cells[14];
        PairD sum = { cl[l.write], cr[r.write] };
        cl[l.write] = inL;
        cr[r.write] = inR;
        for (auto* e : { &l, &r })
        {
            if (++e->write >= e->length) e->write = 0;
            for (auto& p : e->q)
                if (++p >= e->length) p = 0;
        }
        for (int k = 0; k < 6; ++k)
        {
            const PairD tap = { cl[l.q[k]], cr[r.q[k]] };
            sum += PairD { kLeftEarlyWeights[k], kRightEarlyWeights[k] } * tap;
        }
        return sum;
    }

    // Tank line k of both halves (left k, right 2 + k) with their cells.
    struct LinePair
    {
        TankLine& l;
        TankLine& r;
        float* cl;
        float* cr;
    };
    LinePair linePair (TankLine* lines, int firstCells, int k) noexcept
    {
        return { lines[k], lines[2 + k], cells[firstCells + k], cells[firstCells + 2 + k] };
    }

    Pair allpassPair (int k, Pair x) noexcept
    {
        auto [l, r, cl, cr] = linePair (tankAllpass, 5, k);
        l.advance();
        r.advance();
        const Pair g = { l.gain, r.gain };
        const Pair v = Pair { cl[l.r[0]], cr[r.r[0]] } - g * x;
        const Pair w = x + g * v;
        cl[l.write] = w[0];
        cr[r.write] = w[1];
        return v;
    }

    Pair delayPair (int k, Pair x) noexcept
    {
        auto [l, r, cl, cr] = linePair (tankDelay, 9, k);
        cl[l.write] = x[0];
        cr[r.write] = x[1];
        l.advance();
        r.advance();
        return Pair { cl[l.r[0]], cr[r.r[0]] };
    }

    // Both tank halves: allpass 1, delay 1, allpass 2, delay 2, high-pass, low-pass.
    Pair tankHalves (Pair x) noexcept
    {
        x = allpassPair (0, x);
        x = delayPair (0, x);
        x = allpassPair (1, x);
        x = delayPair (1, x);
        return lowPass.process (highPass.process (x));
    }

    const TankLine& lineOf (const OutputTap& t) const noexcept
    {
        return t.allpass ? tankAllpass[t.line] : tankDelay[t.line];
    }

    float tap (const OutputTap& t) const noexcept
    {
        return cells[(t.allpass ? 5 : 9) + t.line][lineOf (t).r[t.k]];
    }

    // Both outputs: 0.6 times each tap with its sign, summed in order in double precision.
    Pair outputs() const noexcept
    {
        PairD sum = {};
        for (int j = 0; j < 7; ++j)
        {
            const PairD c = { tap (kLeftTaps[j]), tap (kRightTaps[j]) };
            sum += PairD { kLeftTaps[j].sign, kRightTaps[j].sign } * (0.6 * c);
        }
        return __builtin_convertvector (sum, Pair);
    }
};

ReziriZuzezed::ReziriZuzezed()
    : impl (std::make_unique<Impl>())
{
    impl->reset (rate());
}

ReziriZuzezed::~ReziriZuzezed() = default;

void ReziriZuzezed::prepare (float r, const float*, std::uint8_t m, int w, std::uint8_t f)
{
    storePrepareArguments (r, m, w, f);
}

void ReziriZuzezed::setSampleRate (float r)
{
    if (! (r > 0.0f) || ! std::isfinite (r))
        return;
    // The network restarts at the audio thread's next block, before it processes anything.
    impl->resetRequested.store (true, std::memory_order_release);
    ModuleBase::setSampleRate (r);
}

void ReziriZuzezed::setParameter (int i, float v)
{
    if (i == 0)
        impl->mix.store (v, std::memory_order_relaxed);
}

float ReziriZuzezed::getParameter (int i) const
{
    return i == 0 ? impl->mix.load (std::memory_order_relaxed) : 0.0f;
}

void ReziriZuzezed::getParameterName (int i, char* out) const
{
    static const char* const names[1] = { "Mix" };
    writeNameFromTable (names, i, out);
}

void ReziriZuzezed::getParameterShortName (int i, char* out) const { getParameterName (i, out); }

ReziriZuzezed::Layout ReziriZuzezed::getLayout() const noexcept
{
    const auto& s = *impl;
    Layout l {};
    l.predelay = s.predelayLength;
    for (int k = 0; k < 4; ++k)
    {
        l.inputAllpass[k] = s.inputAllpass[k].length;
        l.tankAllpass[k] = s.tankAllpass[k].t[0];
        l.tankDelay[k] = s.tankDelay[k].t[0];
    }
    l.early[0] = s.early[0].length;
    l.early[1] = s.early[1].length;
    for (int k = 0; k < 7; ++k)
    {
        l.leftTaps[k] = s.lineOf (kLeftTaps[k]).t[kLeftTaps[k].k];
        l.rightTaps[k] = s.lineOf (kRightTaps[k]).t[kRightTaps[k].k];
    }
    return l;
}

double ReziriZuzezed::tailSeconds (float mix) noexcept
{
    if (sanitizeKnob (mix) <= 0.0f)
        return 0.0;
    // Each pass through a tank half scales the sound by the decay (its allpasses and filters take
    // only more): count the passes to -90 dB, each as long as the longer half, after the
    // predelay and the input diffusion.
    constexpr double size = 0.7, decay = 0.55, predelay = 0.3 * 0.2;
    const double longerHalf = std::max (0.02 + 0.15 + 0.06 + 0.12, 0.03 + 0.14 + 0.089 + 0.11) * size;
    const double diffusion = kInputAllpassTimes[0] + kInputAllpassTimes[1] + kInputAllpassTimes[2] + kInputAllpassTimes[3];
    const double passes = std::ceil (std::log (std::pow (10.0, -90.0 / 20.0)) / std::log (decay));
    return predelay + diffusion + passes * longerHalf;
}

void ReziriZuzezed::clearState() noexcept
{
    auto& s = *impl;
    settleFade();
    s.resetRequested.store (false, std::memory_order_relaxed);
    s.takeTargets();
    for (auto& st : s.settings)
    {
        st.current = st.target;
        st.step = 0.0f;
    }
    s.reset (rate());
    s.setGeometry (rate());
}

void ReziriZuzezed::processStereo (const float* inL, const float* inR, float* outL, float* outR, int n)
{
    auto& s = *impl;
    beginBlock();
    if (s.resetRequested.exchange (false, std::memory_order_acquire))
        s.reset (rate());
    s.takeTargets();
    if (n <= 0)
        return;

    const std::uint8_t channelMode = mode();
    auto& set = s.settings;

    // The glides aim at their targets over a tenth of a second; a longer host block is split so
    // that no glide runs past its target (a decay carried past it would make the tank diverge).
    for (int start = 0; start < n;)
    {
        const float sr = rate();
        const float span = 0.1f * sr;
        const int end = std::min (n, start + std::max (1, static_cast<int> (span)));
        const float r = std::min (1.0f, 1.0f / span); // a single sample never overshoots
        for (auto& st : set)
            st.step = (st.target - st.current) * r;
        // Size and predelay standing still leave the geometry the same on every sample: set it
        // once here (and again after a restart), not per sample.
        const bool geometryFixed = set[size].step == 0.0f && set[predelayPos].step == 0.0f;
        if (geometryFixed)
            s.setGeometry (rate());

        // What the settings give is worked out again only when a step changed a setting's bits
        // (a glide near its target often stops moving while its step stays) or after a restart.
        bool refresh = true;
        double fs = 0.0;
        float d = 0.0f, e = 0.0f, wet = 0.0f, o = 0.0f;

        for (int i = start; i < end; ++i)
        {
            const float xL = silenceIfNotFinite (inL[i]), xR = silenceIfNotFinite (inR[i]);
            s.cellsClear = false;
            for (auto& st : set)
            {
                const float next = st.current + st.step;
                refresh = refresh || std::memcmp (&next, &st.current, sizeof (float)) != 0;
                st.current = next;
            }
            if (refresh)
            {
                refresh = false;
                const float fsf = rate();
                fs = fsf;
                d = set[decay].current;
                const float diffusion1 = std::min (0.75f, std::max (0.25f, d + 0.05f));
                const float diffusion2 = std::min (0.625f, std::max (0.25f, d + 0.05f));
                s.tankAllpass[0].gain = s.tankAllpass[2].gain = std::min (1.0f, std::max (0.0f, diffusion1));
                s.tankAllpass[1].gain = s.tankAllpass[3].gain = std::min (1.0f, std::max (0.0f, diffusion2));

                // The sections keep their coefficients until a design changes (a restart clears
                // both, and the designs with them).
                if (s.highPassDesign.update (20.0f + (400.0f - 20.0f) * set[highPassPos].current, fsf, 0.8f, true))
                    s.highPass.take (s.highPassDesign);
                if (s.lowPassDesign.update (1000.0f + (10000.0f - 1000.0f) * set[lowPassPos].current, fsf, 0.6f, false))
                    s.lowPass.take (s.lowPassDesign);
                e = set[earlyShare].current;
                wet = 0.7f * set[wetLevel].current;
                o = set[outputLevel].current;
            }
            if (! geometryFixed)
                s.setGeometry (fs);

            // Early reflections.
            const double dl = xL, dr = xR;
            const PairD erIn = PairD { 0.5, 0.3 } * dl + PairD { 0.3, 0.5 } * dr;
            const PairD erSum = s.earlyPair (static_cast<float> (erIn[0]), static_cast<float> (erIn[1]))
                                + 0.5 * (PairD { 0.4, 0.2 } * dl + PairD { 0.2, 0.4 } * dr);
            const Pair er = __builtin_convertvector (erSum, Pair);

            // Predelay, diffusion and the two cross-coupled tank halves.
            const float D = s.diffuse (s.predelay (0.5f * (xR + xL)));
            const Pair out = s.tankHalves (D + s.feedback);
            s.feedback = d * Pair { out[1], out[0] };

            const Pair y = s.outputs();
            const Pair x = { xL, xR };
            const Pair result = (((1.0f - e) * y + e * er) * wet + x) * o;
            float resultL = result[0];
            float resultR = result[1];

            // Fades scale the whole output; a completed fade-out always restarts the network.
            const bool wasFadingOut = fadingOut;
            fadeStep();
            if (wasFadingOut && ! fadingOut)
            {
                s.reset (rate());
                if (geometryFixed)
                    s.setGeometry (rate());
                refresh = true;
            }
            resultL *= fadeGain;
            resultR *= fadeGain;
            if (bypassedNow && ! fadingOut)
            {
                resultL = xL;
                resultR = xR;
            }

            switch (channelMode)
            {
                case 1: outL[i] = xR; outR[i] = resultR; break;
                case 2: outL[i] = resultL; outR[i] = xL; break;
                case 3: outL[i] = resultL; outR[i] = resultR; break;
                default: outL[i] = 0.0f; outR[i] = 0.0f; break;
            }
        }
        start = end;
    }
}
