#include "DER_Oruvuvedo.h"
#include "TaperTable.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* kNames[6] = { "Threshold", "Null", "Null", "Null", "Null", "Null" };
constexpr int kMaxSegmentCount = 499999999;
}

float DER_Oruvuvedo::thresholdFor (float knob) noexcept
{
    return taper::lookup (taper::halfSeventh, knob) + 0.6f;
}

float DER_Oruvuvedo::curve (float s) noexcept
{
    return (s * 8.3420004e-5f) / (std::fabs (s * 0.0001f) + 0.2756f);
}

void DER_Oruvuvedo::prepare (float r, const float* init, std::uint8_t m, int word, std::uint8_t flags)
{
    if (! storePrepareArguments (r, m, word, flags))
        return;
    if (init != nullptr)
        thresholdTarget = thresholdFor (init[0]);
    shaper.designFirFilter (15000.0f, rate());
}

void DER_Oruvuvedo::setParameter (int index, float value)
{
    if (static_cast<unsigned> (index) < static_cast<unsigned> (kNumParameters))
        knobValues[index].store (value, std::memory_order_relaxed);
}

float DER_Oruvuvedo::getParameter (int index) const
{
    if (static_cast<unsigned> (index) >= static_cast<unsigned> (kNumParameters))
        return 0.0f;
    return knobValues[index].load (std::memory_order_relaxed);
}

void DER_Oruvuvedo::getParameterName (int index, char* out) const { writeNameFromTable (kNames, index, out); }
void DER_Oruvuvedo::getParameterShortName (int index, char* out) const { writeNameFromTable (kNames, index, out); }

void DER_Oruvuvedo::processStereo (const float* inL, const float* inR, float* outL, float* outR, int n)
{
    beginBlock();
    thresholdTarget = thresholdFor (knobValues[0].load (std::memory_order_relaxed));
    const bool right = mode() == 1;
    const float* in = right ? inR : inL;
    float* processed = right ? outR : outL;
    float* other = right ? outL : outR;
    for (int i = 0; i < n; ++i)
    {
        if (isPassThrough())
        {
            outL[i] = inL[i];
            outR[i] = inR[i];
            continue;
        }
        const float T = thresholdCurrent, Tt = thresholdTarget;
        if (Tt > T) thresholdCurrent = std::min (Tt, T + 0.0001f);
        else if (Tt < T) thresholdCurrent = std::max (Tt, T - 0.0001f);
        processed[i] = gate (in[i]);
        if (fadeStep())
            shaper.designFirFilter (15000.0f, rate());
        other[i] = processed[i] * fadeGain;
    }
}

float DER_Oruvuvedo::gate (float x) noexcept
{
    // Detector level: 3.8 plus the magnitude of the shaped, filtered input.
    const float u = x * -4313.7f;
    const float d = shaper.process (u, curve);
    const float w = d + 4.5f;
    const float v = w > 4.5f ? (w - 0.8f) + 0.1f : (9.0f - (w + 0.8f)) + 0.1f;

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
            envelope = static_cast<float> (static_cast<double> (segmentStart)
                                           * std::exp (-static_cast<double> (N) * 2.73100375e-6));
        else
            envelope = (1.0f - std::exp (-static_cast<float> (N) * 2.0246249e-5f)) * (5.0f - segmentStart) + segmentStart;
        segmentCounter = std::min (N + 1, kMaxSegmentCount);
    }
    else
    {
        segmentActive = true;
    }

    // Steep expander below the threshold.
    const float T = thresholdCurrent;
    const float Ee = envelope;
    const float Ep = Ee - ((4.5f - Ee) * 100.0f) / 27.0f;
    const float m = (Ep - T >= 0.9f) ? T : Ep - 0.9f;
    const float l = m * 0.6666667f + 1.5f;
    const float z = (((((l - T) + (l - T)) + l) + 0.6f) - 4.5f) / 0.121999994f;
    const float g = std::min (1.0f, std::pow (10.0f, z));
    float r = g * x;
    r = std::max (-0.95f, std::min (0.95f, r));
    return r;
}
