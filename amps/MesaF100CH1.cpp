/*
 * Channel 0's sample path: the input times 50 times preamp goes through sections 0 and 1, the tone
 * stack in double, sections 2 and 3, the clip curve, and sections 4 to 6, then is scaled by master
 * times 6.
 */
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
    // The section ranges are half-open, so (0, 2) runs sections 0 and 1 and (4, 7) runs the last
    // three.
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

