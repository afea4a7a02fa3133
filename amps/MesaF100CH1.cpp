#include "MesaF100CH1.h"

void MesaF100CH1::designAll() noexcept
{
    amp::designSecondOrders (kSections, fs(), sections);
    updateToneStack();
}

float MesaF100CH1::processSample (float x) noexcept
{
    return postShape (shape (preShape (x), shaperCurve()));
}

float MesaF100CH1::preShape (float x) noexcept
{
    const float u = static_cast<float> (static_cast<double> (preamp.value) * (static_cast<double> (x) * 50.0));
    const float pre = amp::runSections (sections, 0, 2, u);
    const double w = toneStack.process (static_cast<double> (pre));
    const float drive = amp::runSections (sections, 2, 4, static_cast<float> (w));
    return drive;
}

float MesaF100CH1::postShape (float g) noexcept
{
    const float out = amp::runSections (sections, 4, 7, g);
    return (master.value * out) * 6.0f;
}

// preShape and postShape over a stretch: the same stages in the same order, their histories in
// registers.
void MesaF100CH1::preShapeStretch (const float* x, float* u, int m) noexcept
{
    const double p = preamp.value;
    auto drive = [p] (float v) { return static_cast<float> (p * (static_cast<double> (v) * 50.0)); };
    amp::cascade (x, u, m, drive, sections[0], sections[1], toneStack, sections[2], sections[3]);
}

void MesaF100CH1::postShapeStretch (float* s, int m) noexcept
{
    const float g = master.value;
    auto level = [g] (float out) { return (g * out) * 6.0f; };
    amp::cascade (s, s, m, sections[4], sections[5], sections[6], level);
}
