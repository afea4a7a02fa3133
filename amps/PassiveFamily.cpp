/*
 * Out-of-line helpers for the passive-stack amplifiers: two knob tapers that take the seventh
 * power in single precision, plus wrappers that pass tone-stack and presence design to the shared
 * amp designers and load the coefficients into a section.
 */
#include "PassiveFamily.h"

namespace amp::passive
{
float invertedPowerLaw (float x, double a, double b) noexcept
{
    const float p = powf (x, 7.0f);
    // With a = b = 0.5 this gives 0 at x = 1 and 1 at x = 0.
    return static_cast<float> (1.0 - (a * static_cast<double> (p) + b * static_cast<double> (x)));
}

float shiftedPowerLaw (float x, double c, double a, double b) noexcept
{
    const float d = x - 1.0f;
    const float p = powf (d, 7.0f);
    // At x = 1 the result is c, so presenceLaw(1) = 1 and presenceLaw(0) = 1 - 0.9 - 0.1 = 0.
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
    amp::designFeedbackPresence (kStandardFeedbackPresence, P, fs,
                                 cutBeforeBoost ? PresenceB0::presenceFirst : PresenceB0::fsSquaredFirst, s);
}
} // namespace amp::passive
