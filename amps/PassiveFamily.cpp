#include "PassiveFamily.h"

namespace amp::passive
{
float invertedPowerLaw (float x, double a, double b) noexcept
{
    const float p = powf (x, 7.0f);
    return static_cast<float> (1.0 - (a * static_cast<double> (p) + b * static_cast<double> (x)));
}

float shiftedPowerLaw (float x, double c, double a, double b) noexcept
{
    const float d = x - 1.0f;
    const float p = powf (d, 7.0f);
    return static_cast<float> (c + a * static_cast<double> (p) + b * static_cast<double> (d));
}

void designToneStack (Section<double, 3>& s, const ToneStackComponents& c, double l, double m, double t,
                      float fs, double factor) noexcept
{
    double B[4], A[4];
    designPassiveToneStack (c, l, m, t, fs, factor, B, A);
    s.setCoefficients (B, A);
}

void designToneStackFlipped (Section<double, 3>& s, const ToneStackComponents& c, const Smoothed& bass,
                             const Smoothed& middle, const Smoothed& treble, float fs, double factor) noexcept
{
    designToneStack (s, c, bass.value, 1.0 - static_cast<double> (middle.value),
                     1.0 - static_cast<double> (treble.value), fs, factor);
}

void designFeedbackPresence (Section<float, 2>& s, float fs, float P, bool cutBeforeBoost) noexcept
{
    const KnobProducts k (fs, P);
    const double f = k.f, f2 = k.f2, f2P = k.f2k, fP = k.fk;
    const double b[3] = { cutBeforeBoost ? f - 0.00558 * f2P + 0.00576 * f2 : f + 0.00576 * f2 - 0.00558 * f2P,
                          0.01116 * f2P - 0.01152 * f2,
                          0.00576 * f2 - 0.00558 * f2P - f };
    const double a[3] = { 0.00558 * f2P - 1.16 * f - 0.00564 * f2 + 0.155 * fP - 27.77777778,
                          0.01128 * f2 - 0.01116 * f2P - 55.55555556,
                          1.16 * f + 0.00558 * f2P - 0.00564 * f2 - 0.155 * fP - 27.77777778 };
    s.setCoefficients (b, a);
}
} // namespace amp::passive
