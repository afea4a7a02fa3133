/*
 * Maps the six knobs to targets, with Preamp and Middle used as read. Designs four fixed
 * first-order stages, two fixed second-order stages, the tone stack and presence. Runs each sample
 * through those stages, the clip curve, the stack and presence.
 */
#include "CarvinLeadCH.h"

void CarvinLeadCH::computeTargets (const float* k) noexcept
{
    presenceTarget = amp::channelPresenceLaw (k[0]);
    master.target = amp::seventhPowerLaw (k[1], 0.5, 0.5);
    preamp.target = k[2];
    bass.target = amp::seventhPowerLaw (k[3], 0.75, 0.25);
    middle.target = k[4];
    treble.target = amp::seventhPowerLaw (k[5], 0.75, 0.25);
}

void CarvinLeadCH::updateToneStack() noexcept
{
    amp::designCarvinToneStack (bass.value, middle.value, treble.value, fs(), toneStack);
}

void CarvinLeadCH::updatePresenceFilter() noexcept
{
    amp::designDoublePresence (presenceTarget, fs(), presence);
}

void CarvinLeadCH::designAll() noexcept
{
    for (int i = 0; i < 4; ++i)
        amp::designFirstOrder (kFirstOrders[i], fs(), firstOrders[i]);
    amp::designSecondOrders (kSecondOrders, fs(), secondOrders);
    updateToneStack();
    updatePresenceFilter();
}

float CarvinLeadCH::processSample (float x) noexcept
{
    return postShape (shape (preShape (x), shaperCurve()));
}

float CarvinLeadCH::preShape (float x) noexcept
{
    // The product is formed in float, then scaled by 600 in double and narrowed back to float.
    const float u = static_cast<float> (static_cast<double> (x * preamp.value) * 600.0);
    float s = firstOrders[0].process (u);
    s = secondOrders[0].process (s);
    s = firstOrders[1].process (s);
    s = firstOrders[2].process (s);
    s = secondOrders[1].process (s);
    s = firstOrders[3].process (s);
    return s;
}

float CarvinLeadCH::postShape (float g) noexcept
{
    // The stack runs in double; its output is narrowed before the float presence stage.
    const float y = static_cast<float> (toneStack.process (static_cast<double> (g)));
    return (presence.process (y) * 2.0f) * master.value;
}
