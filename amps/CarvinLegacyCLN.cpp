/*
 * Turns the five knobs into targets, designs the fixed sections and the tone stack for the sample
 * rate, and runs each sample through input, tone stack, one presence filter and output, scaled by
 * the smoothed master.
 */
#include "CarvinLegacyCLN.h"

void CarvinLegacyCLN::computeTargets (const float* k) noexcept
{
    presenceTarget = k[0];
    master.target = amp::seventhPowerLaw (k[1], 0.5, 0.5);
    bass.target = amp::seventhPowerLaw (k[2], 0.85, 0.15);
    middle.target = amp::seventhPowerLaw (k[3], 0.5, 0.5);
    treble.target = amp::seventhPowerLaw (k[4], 0.5, 0.5);
}

void CarvinLegacyCLN::updateToneStack() noexcept
{
    amp::designCarvinToneStack (bass.value, middle.value, treble.value, fs(), toneStack);
}

void CarvinLegacyCLN::designAll() noexcept
{
    amp::designFirstOrder (kInput, fs(), input);
    amp::designFirstOrder (kLowPresence, fs(), lowPresence);
    amp::designSecondOrder (kHighPresence, fs(), highPresence);
    amp::designFirstOrder (kOutput, fs(), output);
    updateToneStack();
}

float CarvinLegacyCLN::processSample (float x) noexcept
{
    const float a = input.process (x);
    const float t = static_cast<float> (toneStack.process (static_cast<double> (a)));
    // The switch is read per sample, so it acts at once; 0.5 and up selects the second-order
    // filter.
    const float p = presenceTarget < 0.5f ? lowPresence.process (t) : highPresence.process (t);
    return (output.process (p) * 0.03f) * master.value;
}
