#pragma once

// Shared pieces of the amplifiers built around the passive tone stack: the power-law knob tapers,
// the soft-knee curves, the feedback-network presence stage, the ordered direct form some of
// their sections use, and designers that take a section's coefficients in powers of fs.

#include "AmpModel.h"

namespace amp::passive
{
// a x^7 + b x: the power in single precision, products and sum in double, rounded to float.
using amp::powerLaw;

// 1 - (a x^7 + b x), formed in double and rounded to float: a pot that turns the other way.
float invertedPowerLaw (float x, double a, double b) noexcept;

// c + a (x - 1)^7 + b (x - 1), with x - 1 and its power in single precision.
float shiftedPowerLaw (float x, double c, double a, double b) noexcept;

// The presence taper most of these amplifiers share: 1 + 0.9 (x - 1)^7 + 0.1 (x - 1).
inline float presenceLaw (float x) noexcept { return shiftedPowerLaw (x, 1.0, 0.9, 0.1); }

// ceiling g / (|g| + knee) in single precision: odd, slope ceiling / knee at zero.
struct SoftCurve
{
    float ceiling;
    float knee;
    template <typename T> // one point or four side by side
    T operator() (T g) const noexcept { return (g * ceiling) / (shaperlanes::absOf (g) + knee); }
};

using amp::LeadingB1Section;

// The products a knob-driven second-order designer starts from, formed in single precision
// (fs^2, fs^2 k, fs k) and used in double.
struct KnobProducts
{
    double f, f2, f2k, fk;
    KnobProducts (float fs, float knob) noexcept
        : f (fs), f2 (fs * fs), f2k ((fs * fs) * knob), fk (fs * knob) {}
};

// A section whose B0 and A0 are given as polynomials in fs (num[k], den[k] the coefficients of
// fs^k); the other coefficients follow by the bilinear pattern applied to those parts.
template <int N, typename SectionType>
void designFromFsPolynomials (SectionType& s, const double* num, const double* den, double fs) noexcept
{
    double B[N + 1], A[N + 1];
    bilinear<N> (num, den, fs, B, A);
    s.setCoefficients (B, A);
}

// The passive tone stack into a section, scaled by the model's common factor.
void designToneStack (Section<double, 3>& s, const ToneStackComponents& c, double l, double m, double t,
                      float fs, double factor) noexcept;

// The same with the usual pot wiring: l = bass, m = 1 - middle, t = 1 - treble, so that with the
// 1 - x laws of Middle and Treble the middle and treble pots follow their knobs.
void designToneStackFlipped (Section<double, 3>& s, const ToneStackComponents& c, const Smoothed& bass,
                             const Smoothed& middle, const Smoothed& treble, float fs, double factor) noexcept;

// The presence stage shaped by the power amplifier's feedback network, from the presence
// target P: (0.5 s + (0.00144 - 0.001395 P) s^2) / (-27.77777778 + (0.0775 P - 0.58) s
// + (0.001395 P - 0.00141) s^2). fs^2, fs^2 P and fs P in single precision, the rest in double.
// cutBeforeBoost sums b0 as fs - 0.00558 P fs^2 + 0.00576 fs^2 (else fs + 0.00576 fs^2 - ...).
void designFeedbackPresence (Section<float, 2>& s, float fs, float P, bool cutBeforeBoost = false) noexcept;

//==============================================================================
// The six-knob head these amplifiers share: the knob names, a presence at index 0 with a target
// of its own, and the five smoothed knobs gliding in the common order (a model with another
// order or other triggers declares its own smoothStep).
template <class Model>
class SixKnobHead : public AmpModel<Model, 6>, public GainAndToneGlides
{
public:
    static constexpr const auto& kKnobNames = kSixKnobNames;
    static constexpr int kPresenceIndex = 0;

    bool smoothStep() noexcept { return stepGlides(); }

    float presenceTarget = 0.0f;
};
} // namespace amp::passive
