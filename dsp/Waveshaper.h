#pragma once

// The eightfold oversampled waveshaper with its 40-tap decimating windowed-sinc filter, and the
// double-precision direct-form steps that several models use for their fixed sections.

extern const float firWindow[40];

// One step of a third- / fourth-order direct-form filter in double precision. The caller writes
// the new input into x[0] first and reads the output from y[0] afterwards.
void iirStep3 (const double* b, const double* a, double* x, double* y) noexcept;
void iirStep4 (const double* b, const double* a, double* x, double* y) noexcept;

// The shaper state a shaping class keeps: taps, the delay line at the eightfold rate and the
// previous shaper input. The delay line is stored twice over so the 40 newest values are always
// contiguous (newest first) without shifting.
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
        const float c = static_cast<float> (static_cast<double> (input - previousInput) * 0.125);
        for (int k = 1; k <= 8; ++k)
        {
            const float p = static_cast<float> (k) * c + previousInput;
            push (curve (p));
        }
        const float* d = ring + head;
        float s = 0.0f;
        for (int n = 0; n < 40; ++n)
            s += (firCoefficients[n] * d[n]) * firWindow[n];
        return s;
    }

    // Shapes input against previousShaperInput and stores input as the new previous input.
    template <typename Curve>
    float process (float input, Curve&& curve) noexcept
    {
        const float s = applyWaveshaper (input, previousShaperInput, curve);
        previousShaperInput = input;
        return s;
    }

    // The delay line entry n (0 newest), for tests.
    float delayLine (int n) const noexcept { return ring[head + n]; }

    // Gain of the filter for a constant signal: sum of taps times window.
    float dcGain() const noexcept;

private:
    void push (float v) noexcept
    {
        head = head == 0 ? 39 : head - 1;
        ring[head] = v;
        ring[head + 40] = v;
    }

    float ring[80] {};
    int head = 0;
};
