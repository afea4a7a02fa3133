/*
 * Channel 1: designAll evaluates the input section's coefficients as polynomials in fs, then
 * designs the five sections and the tone stack. Each sample is scaled by 600 and preamp, runs the
 * input section and tone stack in double, then sections 0 and 1, the curve, sections 2 to 4, and
 * master times 0.4.
 */
#include "MesaF100CH2.h"

void MesaF100CH2::designAll() noexcept
{
    const double f = fs();
    const double fPow[5] = { 1.0, f, f * f, f * f * f, f * f * f * f };
    for (int k = 0; k < 5; ++k)
    {
        // Row 0 of kInputB pairs with fs and not fs^0, so no b[k] has a constant term.
        input.b[k] = kInputB[0][k] * fPow[1] + kInputB[1][k] * fPow[2] + kInputB[2][k] * fPow[3];
        double a = kInputA[0][k];
        for (int p = 1; p < 5; ++p) a += kInputA[p][k] * fPow[p];
        input.a[k] = a;
    }
    amp::designSecondOrders (kSections, fs(), sections);
    updateToneStack();
}

float MesaF100CH2::processSample (float x) noexcept
{
    return postShape (shape (preShape (x), shaperCurve()));
}

float MesaF100CH2::preShape (float x) noexcept
{
    const float u = (x * 600.0f) * preamp.value;
    const double h = input.process (static_cast<double> (u));
    const double w = toneStack.process (h);
    const float drive = amp::runSections (sections, 0, 2, static_cast<float> (w));
    return drive;
}

float MesaF100CH2::postShape (float g) noexcept
{
    const float out = amp::runSections (sections, 2, 5, g);
    return static_cast<float> (static_cast<double> (master.value * out) * 0.4);
}

