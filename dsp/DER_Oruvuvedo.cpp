#include "DER_Oruvuvedo.h"
#include "TaperTable.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kMaxSegmentCount = 499999999;
constexpr double kFallRate = 2.73100375e-6;
constexpr float kRiseRate = 2.0246249e-5f;

// Segments restart whenever the detector crosses the envelope, so most of them are short: their
// first factors come from tables, filled once when the library loads by the very calls the
// envelope would make.
constexpr int kFactorTableSize = 4096;
struct SegmentFactors
{
    double fall[kFactorTableSize];
    float rise[kFactorTableSize];

    SegmentFactors() noexcept
    {
        for (int N = 0; N < kFactorTableSize; ++N)
        {
            fall[N] = std::exp (-static_cast<double> (N) * kFallRate);
            rise[N] = std::exp (-static_cast<float> (N) * kRiseRate);
        }
    }
};
const SegmentFactors segmentFactors;

// The detector level: 3.8 plus the magnitude of the shaped, filtered input.
inline float detectorLevel (float d) noexcept
{
    const float w = d + 4.5f;
    const float above = (w - 0.8f) + 0.1f, below = (9.0f - (w + 0.8f)) + 0.1f;
    return w > 4.5f ? above : below;
}
}

double DER_Oruvuvedo::fallFactor (int N) noexcept
{
    return N < kFactorTableSize ? segmentFactors.fall[N] : std::exp (-static_cast<double> (N) * kFallRate);
}

float DER_Oruvuvedo::riseFactor (int N) noexcept
{
    return N < kFactorTableSize ? segmentFactors.rise[N] : std::exp (-static_cast<float> (N) * kRiseRate);
}

// The parts of a sample, inline in both the per-sample and the stretch path.
// The threshold glides to its target at the smoothing step.
inline void DER_Oruvuvedo::glideThreshold() noexcept
{
    const float now = thresholdCurrent, target = thresholdTarget;
    if (target > now) thresholdCurrent = std::min (target, now + 0.0001f);
    else if (target < now) thresholdCurrent = std::max (target, now - 0.0001f);
}

inline void DER_Oruvuvedo::stepEnvelope (float v) noexcept
{
    // A change of direction restarts the segment clock from the current envelope.
    const float L = lastDetectorLevel, P = previousEnvelope, E = envelope;
    if ((L > P && E > v) || (v > E && P > L))
        segmentActive = false;
    if (v != E)
        lastDetectorLevel = v;

    if (E != v)
    {
        if (! segmentActive)
        {
            segmentCounter = 0;
            segmentStart = E;
            segmentActive = true;
        }
        const int N = segmentCounter;
        previousEnvelope = E;
        if (E > v)
            envelope = static_cast<float> (static_cast<double> (segmentStart) * fallFactor (N));
        else
            envelope = (1.0f - riseFactor (N)) * (5.0f - segmentStart) + segmentStart;
        segmentCounter = std::min (N + 1, kMaxSegmentCount);
    }
    else
    {
        segmentActive = true;
    }
}

// Steep expander below the threshold: the gain is 10^z, at most 1.
inline float DER_Oruvuvedo::expanderExponent (float Ee, float T) noexcept
{
    const float Ep = Ee - ((4.5f - Ee) * 100.0f) / 27.0f;
    const float m = (Ep - T >= 0.9f) ? T : Ep - 0.9f;
    const float l = m * 0.6666667f + 1.5f;
    return (((((l - T) + (l - T)) + l) + 0.6f) - 4.5f) / 0.121999994f;
}

inline float DER_Oruvuvedo::gated (float x, float z) noexcept
{
    // 10^z is at least 1 for every float z >= 0 (the C library's powf checked over all of them):
    // the gain is 1 there without calling it.
    const float g = z >= 0.0f ? 1.0f : std::min (1.0f, std::pow (10.0f, z));
    float r = g * x;
    r = std::max (-0.95f, std::min (0.95f, r));
    return r;
}

float DER_Oruvuvedo::thresholdFor (float knob) noexcept
{
    return taper::lookup (taper::halfSeventh, knob) + 0.6f;
}

void DER_Oruvuvedo::prepare (float r, const float* init, std::uint8_t m, int word, std::uint8_t flags)
{
    if (! storePrepareArguments (r, m, word, flags))
        return;
    if (init != nullptr)
        thresholdTarget = thresholdFor (init[0]);
    redesign();
}

void DER_Oruvuvedo::redesign() noexcept
{
    shaper.designFirFilter (15000.0f, rate());
}

void DER_Oruvuvedo::blockStart() noexcept
{
    thresholdTarget = thresholdFor (knob (0));
}

void DER_Oruvuvedo::processStereo (const float* inL, const float* inR, float* outL, float* outR, int n)
{
    beginBlock();
    blockStart();
    runBlock (inL, inR, outL, outR, n);
}

void DER_Oruvuvedo::runBlock (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    if (! isSteadyBlock())
    {
        runStereoRule (inL, inR, outL, outR, n, [this] (float x) { return processSample (silenceIfNotFinite (x)); },
                       [this] { redesign(); });
        return;
    }
    // The detector's shaper input depends on the input alone: shape a stretch at once.
    runSteadyStretches (inL, inR, outL, outR, n, [this] (const float* x, float* y, int m) { processStretch (x, y, m); });
}

// Two sides' steady stretches with their envelopes stepped in turn: each envelope's branches
// and the other's overlap.
bool DER_Oruvuvedo::processStereoPair (IAudioProcessor& other, const float* inA, const float* inB, float* outA,
                                       float* outB, int n) noexcept
{
    auto* twin = dynamic_cast<DER_Oruvuvedo*> (&other);
    if (twin == nullptr || twin == this)
        return false;
    DER_Oruvuvedo& b = *twin;
    beginBlock();
    blockStart();
    b.beginBlock();
    b.blockStart();
    if (! (isSteadyBlock() && b.isSteadyBlock()))
    {
        runBlock (inA, inA, outA, outA, n);
        b.runBlock (inB, inB, outB, outB, n);
        return true;
    }
    const auto sa = sides (inA, inA, outA, outA), sb = b.sides (inB, inB, outB, outB);
    for (int start = 0; start < n; start += kSteadyStretch)
    {
        const int m = n - start < kSteadyStretch ? n - start : kSteadyStretch;
        float xa[kSteadyStretch], xb[kSteadyStretch], va[kSteadyStretch], vb[kSteadyStretch];
        for (int i = 0; i < m; ++i)
        {
            xa[i] = silenceIfNotFinite (sa.in[start + i]);
            xb[i] = silenceIfNotFinite (sb.in[start + i]);
        }
        detectorLevels (xa, va, m);
        b.detectorLevels (xb, vb, m);
        float Ea[kSteadyStretch], Eb[kSteadyStretch], Ta[kSteadyStretch], Tb[kSteadyStretch];
        for (int i = 0; i < m; ++i)
        {
            envelopeStep (va[i], Ea[i], Ta[i]);
            b.envelopeStep (vb[i], Eb[i], Tb[i]);
        }
        float ya[kSteadyStretch], yb[kSteadyStretch];
        gains (xa, Ea, Ta, ya, m);
        gains (xb, Eb, Tb, yb, m);
        writeSteady (sa.processed + start, sa.other + start, ya, m);
        b.writeSteady (sb.processed + start, sb.other + start, yb, m);
    }
    return true;
}

void DER_Oruvuvedo::detectorLevels (const float* x, float* v, int m) noexcept
{
    float u[kSteadyStretch], d[kSteadyStretch];
    for (int i = 0; i < m; ++i)
        u[i] = x[i] * -4313.7f;
    shaper.processBlock (u, d, m, [] (auto s) { return curveOf (s); });
    for (int i = 0; i < m; ++i)
        v[i] = detectorLevel (d[i]);
}

void DER_Oruvuvedo::envelopeStep (float v, float& E, float& T) noexcept
{
    glideThreshold();
    stepEnvelope (v);
    E = envelope;
    T = thresholdCurrent;
}

// Only the glide and the envelope carry from sample to sample; the rest runs side by side.
void DER_Oruvuvedo::gains (const float* x, const float* E, const float* T, float* y, int m) noexcept
{
    float z[kSteadyStretch];
    for (int i = 0; i < m; ++i)
        z[i] = expanderExponent (E[i], T[i]);
    for (int i = 0; i < m; ++i)
        y[i] = gated (x[i], z[i]);
}

void DER_Oruvuvedo::processStretch (const float* x, float* y, int m) noexcept
{
    float v[kSteadyStretch], E[kSteadyStretch], T[kSteadyStretch];
    detectorLevels (x, v, m);
    for (int i = 0; i < m; ++i)
        envelopeStep (v[i], E[i], T[i]);
    gains (x, E, T, y, m);
}

float DER_Oruvuvedo::processSample (float x) noexcept
{
    return finishSample (x, shaper.process (x * -4313.7f, [] (auto s) { return curveOf (s); }));
}

float DER_Oruvuvedo::finishSample (float x, float d) noexcept
{
    glideThreshold();
    stepEnvelope (detectorLevel (d));
    return gated (x, expanderExponent (envelope, thresholdCurrent));
}
