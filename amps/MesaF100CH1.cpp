#include "MesaF100CH1.h"

void MesaF100CH1::computeTargets (const float* k) noexcept
{
    master.target = k[0];
    preamp.target = amp::seventhPowerLaw (k[1], 0.5, 0.5);
    bass.target = amp::seventhPowerLaw (k[2], 0.5, 0.5);
    middle.target = amp::seventhPowerLaw (k[3], 0.5, 0.5);
    treble.target = amp::seventhPowerLaw (k[4], 0.5, 0.5);
}

bool MesaF100CH1::smoothStep() noexcept
{
    master.step();
    const bool b = bass.step();
    const bool m = middle.step();
    const bool t = treble.step();
    preamp.step();
    return b || m || t;
}

void MesaF100CH1::updateToneStack() noexcept
{
    amp::designMesaToneStack (bass.value, middle.value, treble.value, fs(), toneStack);
}

void MesaF100CH1::designAll() noexcept
{
    amp::designSecondOrders (kSections, fs(), sections);
    updateToneStack();
}

float MesaF100CH1::processSample (float x) noexcept
{
    const float u = static_cast<float> (static_cast<double> (preamp.value) * (static_cast<double> (x) * 50.0));
    const float pre = amp::runSections (sections, 0, 2, u);
    const double w = toneStack.process (static_cast<double> (pre));
    const float drive = amp::runSections (sections, 2, 4, static_cast<float> (w));
    const float g = shape (drive, curve);
    const float out = amp::runSections (sections, 4, 7, g);
    return (master.value * out) * 6.0f;
}
