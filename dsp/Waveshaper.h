#pragma once

// The eightfold oversampled waveshaper with its 40-tap decimating windowed-sinc filter, and the
// double-precision direct-form steps that several models use for their fixed sections.

#include <cstring>
#include <type_traits>

extern const float firWindow[40];

// Shaper points side by side: a curve written once over T (float or Four), with these helpers
// for what differs, runs the eight points of a sample as two vectors of four, each lane doing
// what the float form does.
namespace shaperlanes
{
using Four = float __attribute__ ((vector_size (16)));
using FourMask = int __attribute__ ((vector_size (16)));

inline float absOf (float g) noexcept { return __builtin_fabsf (g); }
inline Four absOf (Four g) noexcept
{
    FourMask bits;
    std::memcpy (&bits, &g, sizeof (bits));
    bits &= 0x7fffffff;
    std::memcpy (&g, &bits, sizeof (bits));
    return g;
}
inline float select (bool c, float a, float b) noexcept { return c ? a : b; }
inline Four select (FourMask c, Four a, Four b) noexcept { return c ? a : b; }
}

// One step of a third- / fourth-order direct-form filter in double precision. The caller writes
// the new input into x[0] first and reads the output from y[0] afterwards.
void iirStep3 (const double* b, const double* a, double* x, double* y) noexcept;
void iirStep4 (const double* b, const double* a, double* x, double* y) noexcept;

// The shaper state a shaping class keeps: taps, the delay line at the eightfold rate and the
// previous shaper input. The delay line is stored twice over so the 40 newest values are always
// contiguous (newest first) without shifting. Points arrive eight at a time, so the newest
// always starts at a multiple of eight.
struct Waveshaper
{
    float previousShaperInput = 0.0f;
    float firCoefficients[40] {};

    // Fills the (unwindowed) taps for cutoffHz at eight times sampleRate.
    void designFirFilter (float cutoffHz, float sampleRate) noexcept;

    // Runs curve on eight points interpolated from previousInput to input and returns the
    // decimated filter output. The caller stores input as previousShaperInput afterwards.
    template <typename Curve>
    float applyWaveshaper (float input, float previousInput, Curve&& curve) noexcept
    {
        float points[8];
        curvePoints (input, previousInput, curve, points);
        head = head == 0 ? 32 : head - 8;
        for (int k = 0; k < 8; ++k)
        {
            ring[head + 7 - k] = points[k];
            ring[head + 47 - k] = points[k];
        }
        return filterOutput (ring + head);
    }

    // Shapes input against previousShaperInput and stores input as the new previous input.
    template <typename Curve>
    float process (float input, Curve&& curve) noexcept
    {
        const float s = applyWaveshaper (input, previousShaperInput, curve);
        previousShaperInput = input;
        return s;
    }

    // process() for n samples in a row, with the same result sample for sample: the points of
    // a stretch go into eight phase arrays (phase p holds point p of every sample), so that the
    // filter sums of consecutive samples run side by side, each in its own order.
    template <typename Curve>
    void processBlock (const float* in, float* out, int n, Curve&& curve) noexcept
    {
        for (int start = 0; start < n; start += kStretch)
        {
            const int m = n - start < kStretch ? n - start : kStretch;
            float phase[8][kHistory + kStretch];
            loadHistory (phase);
            for (int i = 0; i < m; ++i)
            {
                float points[8];
                curvePoints (in[start + i], previousShaperInput, curve, points);
                previousShaperInput = in[start + i];
                for (int p = 0; p < 8; ++p)
                    phase[p][kHistory + i] = points[p];
            }
            for (int i = m; i < ((m + 7) & ~7); ++i) // lanes past the end read defined values
                for (int p = 0; p < 8; ++p)
                    phase[p][kHistory + i] = 0.0f;
            filterStretch (phase, out + start, m);
            storeHistory (phase, m);
        }
    }

    // The delay line entry n (0 newest), for tests.
    float delayLine (int n) const noexcept { return ring[head + n]; }

    // Gain of the filter for a constant signal: sum of taps times window.
    float dcGain() const noexcept;

private:
    static constexpr int kStretch = 64;
    static constexpr int kHistory = 5; // samples whose points the 40 taps reach back to

    template <typename Curve>
    static void curvePoints (float input, float previousInput, Curve& curve, float (&points)[8]) noexcept
    {
        const float c = static_cast<float> (static_cast<double> (input - previousInput) * 0.125);
        if constexpr (std::is_invocable_r_v<shaperlanes::Four, Curve&, shaperlanes::Four>)
        {
            const shaperlanes::Four low { 1.0f, 2.0f, 3.0f, 4.0f }, high { 5.0f, 6.0f, 7.0f, 8.0f };
            const shaperlanes::Four y0 = curve (low * c + previousInput), y1 = curve (high * c + previousInput);
            std::memcpy (points, &y0, sizeof (y0));
            std::memcpy (points + 4, &y1, sizeof (y1));
        }
        else
        {
            for (int k = 0; k < 8; ++k)
                points[k] = curve (static_cast<float> (k + 1) * c + previousInput);
        }
    }

    // The strictly ordered 40-tap sum over d (newest first).
    float filterOutput (const float* d) const noexcept
    {
        float s = 0.0f;
        for (int n = 0; n < 40; ++n)
            s += (firCoefficients[n] * d[n]) * firWindow[n];
        return s;
    }

    void loadHistory (float (&phase)[8][kHistory + kStretch]) const noexcept;
    void filterStretch (const float (&phase)[8][kHistory + kStretch], float* out, int m) const noexcept;
    void storeHistory (const float (&phase)[8][kHistory + kStretch], int m) noexcept;

    float ring[80] {};
    int head = 0;
};
