#include "MesaF100CH2.h"

void MesaF100CH2::designAll() noexcept
{
    const double f = fs();
    const double fPow[5] = { 1.0, f, f * f, f * f * f, f * f * f * f };
    for (int k = 0; k < 5; ++k)
    {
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

// preShape and postShape over a stretch: the same stages in the same order, their histories in
// registers.
void MesaF100CH2::preShapeStretch (const float* x, float* u, int m) noexcept
{
    const float p = preamp.value;
    auto drive = [p] (float v) { return (v * 600.0f) * p; };
    amp::cascade (x, u, m, drive, input, toneStack, sections[0], sections[1]);
}

void MesaF100CH2::postShapeStretch (float* s, int m) noexcept
{
    const float g = master.value;
    auto level = [g] (float out) { return static_cast<float> (static_cast<double> (g * out) * 0.4); };
    amp::cascade (s, s, m, sections[2], sections[3], sections[4], level);
}
