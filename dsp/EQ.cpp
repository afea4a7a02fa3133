/*
 * Runs each sample through five second-order sections in table order. Their coefficients come from
 * the fixed analog table, mapped to the current rate by a bilinear substitution. The constructor
 * designs them at once, and prepare designs them again only when storePrepareArguments accepts its
 * arguments.
 */
#include "EQ.h"

namespace
{
// Analog sections (beta2 u^2 + beta1 u + beta0) / (u^2 + alpha1 u + alpha0), u = s / 2.
struct AnalogSection
{
    double beta2, beta1, beta0, alpha1, alpha0;
};

constexpr AnalogSection kAnalog[5] = {
    { 0.7341, 61.4, 10822.5, 112.3, 30800.0 },
    { 0.8079, 438.45, 324500.0, 4485.5, 2747500.0 },
    { 1.003, 11430.0, 30675000.0, 11180.0, 185725000.0 },
    { 1.367, 41525.0, 535000000.0, 33150.0, 23855000.0 },
    { 1.302, 59950.0, 202950000.0, 38555.0, 28175000.0 },
};
}

EQ::EQ() noexcept
{
    // Defined coefficients even before the first prepare.
    redesign();
}

void EQ::prepare (float r, const float*, std::uint8_t m, int word, std::uint8_t flags)
{
    if (! storePrepareArguments (r, m, word, flags))
        return;
    redesign();
}

void EQ::redesign() noexcept
{
    const double fs = rate();
    // F is the squared rate held at float precision, while fs stays in double, so the u^2 terms
    // and the u terms carry different rounding.
    const double F = static_cast<float> (rate() * rate());
    for (int k = 0; k < kNumSections; ++k)
    {
        const auto& p = kAnalog[k];
        auto& s = sections[k];
        // Substituting u = fs (1 - z^-1) / (1 + z^-1) and multiplying through by (1 + z^-1)^2
        // gives b0, b1 and b2 as the coefficients of z^0, z^-1 and z^-2. The denominator does the
        // same, with 1 as its u^2 coefficient.
        s.b[0] = static_cast<float> ((p.beta2 * F + p.beta1 * fs) + p.beta0);
        s.b[1] = static_cast<float> (2.0 * p.beta0 - 2.0 * p.beta2 * F);
        s.b[2] = static_cast<float> ((p.beta2 * F - p.beta1 * fs) + p.beta0);
        s.a[0] = static_cast<float> ((F + p.alpha1 * fs) + p.alpha0);
        s.a[1] = static_cast<float> (2.0 * p.alpha0 - 2.0 * F);
        s.a[2] = static_cast<float> ((F - p.alpha1 * fs) + p.alpha0);
    }
}

float EQ::processSample (float x) noexcept
{
    for (auto& s : sections)
        x = s.process (x);
    return x;
}
