/*
 * Holds the out-of-line parts of the eightfold oversampled shaper: the Hamming window, the
 * windowed-sinc tap design and the block path, which copies history between the doubled ring and
 * per-phase arrays and filters eight samples as lanes; also the direct-form filter steps.
 */
#include "Waveshaper.h"

#include "Multiversion.h"

#include <cmath>

// 0.54 - 0.46 cos(2 pi n / 39), rounded to eight decimals.
const float firWindow[40] = {
    0.08000000f, 0.08595688f, 0.10367324f, 0.13269023f, 0.17225633f, 0.22134680f, 0.27869022f, 0.34280142f,
    0.41201997f, 0.48455313f, 0.55852233f, 0.63201182f, 0.70311825f, 0.77000000f, 0.83092487f, 0.88431494f,
    0.92878744f, 0.96319054f, 0.98663324f, 0.99850836f, 0.99850836f, 0.98663324f, 0.96319054f, 0.92878744f,
    0.88431494f, 0.83092487f, 0.77000000f, 0.70311825f, 0.63201182f, 0.55852233f, 0.48455313f, 0.41201997f,
    0.34280142f, 0.27869022f, 0.22134680f, 0.17225633f, 0.13269023f, 0.10367324f, 0.08595688f, 0.08000000f
};

void iirStep3 (const double* b, const double* a, double* x, double* y) noexcept
{
    // Feedforward terms minus feedback from the previous outputs, then divided by a[0], so the
    // coefficients need not be normalised; the shifts after it prepare the histories for the next
    // call.
    double acc = b[1] * x[1] + b[0] * x[0] + b[2] * x[2] + b[3] * x[3] - a[1] * y[1] - a[2] * y[2] - a[3] * y[3];
    y[0] = acc / a[0];
    x[3] = x[2]; x[2] = x[1]; x[1] = x[0];
    y[3] = y[2]; y[2] = y[1]; y[1] = y[0];
}

void iirStep4 (const double* b, const double* a, double* x, double* y) noexcept
{
    double acc = b[1] * x[1] + b[0] * x[0] + b[2] * x[2] + b[3] * x[3] + b[4] * x[4]
               - a[1] * y[1] - a[2] * y[2] - a[3] * y[3] - a[4] * y[4];
    y[0] = acc / a[0];
    x[4] = x[3]; x[3] = x[2]; x[2] = x[1]; x[1] = x[0];
    y[4] = y[3]; y[3] = y[2]; y[2] = y[1]; y[1] = y[0];
}

void Waveshaper::designFirFilter (float cutoffHz, float sampleRate) noexcept
{
    // A zero, negative or NaN rate leaves the previous taps in place.
    if (! (sampleRate > 0.0f))
        return;
    // Cutoff as a fraction of half the eightfold rate: for example, 20000 Hz at 48000 Hz gives
    // 40000 / 384000 ≈ 0.104.
    const double a = static_cast<double> (cutoffHz + cutoffHz) / (static_cast<double> (sampleRate) * 8.0);
    const double pi = 3.141592653589793;
    for (int n = 0; n < 40; ++n)
    {
        // Centred on 19.5, so t is never zero for an integer n, and tap n equals tap 39 - n.
        const double t = (static_cast<double> (n) - 19.5) * (a * pi);
        firCoefficients[n] = static_cast<float> (std::sin (t) * a / t);
    }
}

void Waveshaper::loadHistory (float (&phase)[8][kHistory + kStretch]) const noexcept
{
    // Tap n = 8a + b of the latest sample is its point 7 - b, a samples back.
    for (int a = 0; a < kHistory; ++a)
        for (int b = 0; b < 8; ++b)
            phase[7 - b][kHistory - 1 - a] = ring[head + 8 * a + b];
}

void Waveshaper::storeHistory (const float (&phase)[8][kHistory + kStretch], int m) noexcept
{
    // Rewrites both copies of the ring from head 0, newest first, in the layout applyWaveshaper
    // keeps.
    head = 0;
    for (int a = 0; a < kHistory; ++a)
        for (int b = 0; b < 8; ++b)
        {
            const float v = phase[7 - b][kHistory + m - 1 - a];
            ring[8 * a + b] = v;
            ring[40 + 8 * a + b] = v;
        }
}

// Eight consecutive samples are eight lanes; each lane adds its 40 products in tap order, as
// filterOutput does for one sample. Built for x86-64-v3 too, chosen at run time where present.
QUARVO_MULTIVERSION
void Waveshaper::filterStretch (const float (&phase)[8][kHistory + kStretch], float* out, int m) const noexcept
{
    for (int first = 0; first < m; first += 8)
    {
        float acc[8] {};
        for (int n = 0; n < 40; ++n)
        {
            const float c = firCoefficients[n], w = firWindow[n];
            // Tap n reads point 7 - (n & 7) of the sample n >> 3 back; the kHistory offset keeps
            // those four samples back inside the loaded history.
            const float* d = phase[7 - (n & 7)] + kHistory + first - (n >> 3);
            for (int l = 0; l < 8; ++l)
                acc[l] += (c * d[l]) * w;
        }
        // In a final partial group, only real samples are written and the zero-padded lanes are
        // dropped.
        const int lanes = m - first < 8 ? m - first : 8;
        for (int l = 0; l < lanes; ++l)
            out[first + l] = acc[l];
    }
}

float Waveshaper::dcGain() const noexcept
{
    float s = 0.0f;
    for (int n = 0; n < 40; ++n)
        s += firCoefficients[n] * firWindow[n];
    return s;
}
