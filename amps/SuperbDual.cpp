/*
 * Sends one input through two parallel paths and sums them. Each path scales by its volume, then
 * runs a high-pass, an inverting shelf, the curve in its own waveshaper and a third-order tone
 * stack. That stack is built from the column tables with the path's tone. smoothStep marks each
 * path whose tone is still moving, and updateToneStack redesigns only those paths; mix applies the
 * output gains.
 */
#include "SuperbDual.h"

// Terms: powers of (tone, -, -, fs), then the constant for each of the four coefficients.
const amp::ColumnTerm SuperbDual::kNumerator[7] = {
    { 0, 0, 0, 1, { 1, 1, -1, -1 } },
    { 1, 0, 0, 1, { 0.8228752, 0.8228752, -0.8228752, -0.8228752 } },
    { 0, 0, 0, 2, { 0.01455699, -0.01455699, -0.01455699, 0.01455699 } },
    { 1, 0, 0, 2, { 0.02108, -0.02108, -0.02108, 0.02108 } },
    { 0, 0, 0, 3, { 3.965337e-06, -1.189601e-05, 1.189601e-05, -3.965337e-06 } },
    { 1, 0, 0, 3, { 9.551277e-05, -0.0002865383, 0.0002865383, -9.551277e-05 } },
    { 2, 0, 0, 3, { -9.051628e-05, 0.0002715488, -0.0002715488, 9.051628e-05 } },
};

// In both tables each fs power keeps one sign pattern across its four constants: fs^0 (1, 3, 3,
// 1), fs^1 (1, 1, -1, -1), fs^2 (1, -1, -1, 1), fs^3 (1, -3, 3, -1). kNumerator has no fs^0 row
// and each of its rows sums to zero, so the stack passes nothing at DC.
const amp::ColumnTerm SuperbDual::kDenominator[7] = {
    { 0, 0, 0, 0, { 35.01597, 105.0479, 105.0479, 35.01597 } },
    { 0, 0, 0, 1, { 1.48322, 1.48322, -1.48322, -1.48322 } },
    { 1, 0, 0, 1, { 1.698274, 1.698274, -1.698274, -1.698274 } },
    { 0, 0, 0, 2, { 0.01470182, -0.01470182, -0.01470182, 0.01470182 } },
    { 1, 0, 0, 2, { 0.03678116, -0.03678116, -0.03678116, 0.03678116 } },
    { 0, 0, 0, 3, { 3.965337e-06, -1.189601e-05, 1.189601e-05, -3.965337e-06 } },
    { 1, 0, 0, 3, { 9.913342e-05, -0.0002974003, 0.0002974003, -9.913342e-05 } },
};

void SuperbDual::computeTargets (const float* k) noexcept
{
    // Tone1 uses the exact power law and Tone2 a linear one, both inverted: Tone2 at 0.25 gives
    // 0.75.
    tone1.target = static_cast<float> (1.0 - amp::powerLawExact (k[0], 0.5, 0.5));
    volume1.target = amp::powerLaw (k[1], 0.5, 0.5);
    volume2.target = amp::powerLaw (k[2], 0.5, 0.5);
    tone2.target = static_cast<float> (1.0 - static_cast<double> (k[3]));
}

bool SuperbDual::smoothStep() noexcept
{
    volume1.step();
    volume2.step();
    path1.toneMoving = tone1.step();
    path2.toneMoving = tone2.step();
    // Both tones are stepped into their paths before the OR, so neither step is skipped. The
    // volumes feed no filter design and are left out of the result.
    return path1.toneMoving || path2.toneMoving;
}

void SuperbDual::designPathToneStack (Path& p, float tone) noexcept
{
    amp::designFromColumns (kNumerator, kDenominator, fs(), tone, 0.0, 0.0, p.toneStack);
}

void SuperbDual::updateToneStack() noexcept
{
    if (path1.toneMoving) designPathToneStack (path1, tone1.value);
    if (path2.toneMoving) designPathToneStack (path2, tone2.value);
}

void SuperbDual::designAll() noexcept
{
    const double f = fs();
    // A bilinear high-pass with half its corner in rad/s beside fs: 340.136 × 2 = 680.3 rad/s,
    // near 108 Hz.
    const double hp_b[2] = { f, -f }, hp_a[2] = { f + 340.1360544, 340.1360544 - f };
    // The shelf gives -1 at DC, where the coefficients sum to -1785.7 over 1785.7. It gives -6 at
    // Nyquist, where b0 - b1 = -12 fs over a0 - a1 = 2 fs.
    const double sh_b[2] = { -6.0 * f - 892.8571429, 6.0 * f - 892.8571429 };
    const double sh_a[2] = { f + 892.8571429, 892.8571429 - f };
    for (Path* p : { &path1, &path2 })
    {
        p->highPass.setCoefficients (hp_b, hp_a);
        p->shelf.setCoefficients (sh_b, sh_a);
    }
    designPathToneStack (path1, tone1.value);
    designPathToneStack (path2, tone2.value);
    // Both paths run the same taps; the template designs path 1's after this.
    shaper2.designFirFilter (amp::kFirCutoffHz, fs());
}

double SuperbDual::runPath (Path& p, Waveshaper& pathShaper, float volume, float x) noexcept
{
    const float u = static_cast<float> (static_cast<double> (volume) * static_cast<double> (x));
    const float s = p.shelf.process (p.highPass.process (u));
    const float g = pathShaper.process (s, [] (auto v) { return curve (v); });
    return p.toneStack.process (static_cast<double> (g));
}

float SuperbDual::mix (double y1, double y2) const noexcept
{
    double r = y2 + y1;
    // The 0.7 is skipped only when both volumes are at or below kQuietVolume: y1 = 0.1 and y2 =
    // 0.2 give 0.84 normally and 1.2 with both quiet.
    if (! (static_cast<double> (volume1.value) <= kQuietVolume && static_cast<double> (volume2.value) <= kQuietVolume))
        r = r * 0.7;
    return static_cast<float> (r) * 4.0f;
}

float SuperbDual::processSample (float x) noexcept
{
    const double y1 = runPath (path1, shaper, volume1.value, x);
    const double y2 = runPath (path2, shaper2, volume2.value, x);
    return mix (y1, y2);
}

// Both paths a stretch at a time, each sample as processSample gives it. The two paths' filters
// run side by side in one loop on copies in locals: two independent recursions at once.
void SuperbDual::processStretch (const float* x, float* y, int m) noexcept
{
    const double v1 = volume1.value, v2 = volume2.value;
    Path a = path1, b = path2;
    // The buffers hold kSteadyStretch samples, so m must not exceed it.
    float u1[kSteadyStretch], u2[kSteadyStretch];
    for (int i = 0; i < m; ++i)
    {
        u1[i] = a.shelf.process (a.highPass.process (static_cast<float> (v1 * static_cast<double> (x[i]))));
        u2[i] = b.shelf.process (b.highPass.process (static_cast<float> (v2 * static_cast<double> (x[i]))));
    }
    float g1[kSteadyStretch], g2[kSteadyStretch];
    const auto pathCurve = [] (auto s) { return curve (s); };
    // Each path's curve runs through its own waveshaper, which keeps the two delay lines and
    // previous inputs apart.
    shaper.processBlock (u1, g1, m, pathCurve);
    shaper2.processBlock (u2, g2, m, pathCurve);
    for (int i = 0; i < m; ++i)
    {
        const double y1 = a.toneStack.process (static_cast<double> (g1[i]));
        const double y2 = b.toneStack.process (static_cast<double> (g2[i]));
        y[i] = mix (y1, y2);
    }
    path1 = a;
    path2 = b;
}
