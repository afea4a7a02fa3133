/*
 * Turns three knobs into smoothed targets, glides them, and redesigns the tone stack and treble
 * section as they move; samples pass through the bass chain between a fixed gain of 35 and Volume
 * times 1.5.
 */
#include "AmpageFlip.h"

void AmpageFlip::computeTargets (const float* k) noexcept
{
    volume.target = taper::lookup (taper::linear, k[0]);
    bass.target = taper::lookup (taper::linear, k[1]);
    treble.target = taper::lookup (taper::linear, k[2]);
    // Treble is read twice: linearly for the stack and through the treble-section table for its
    // own section.
    trebleSection.target = taper::lookup (amp::kTrebleSectionTaper, k[2]);
}

bool AmpageFlip::smoothStep() noexcept
{
    volume.step();
    const bool b = bass.step();
    const bool t = treble.step();
    const bool t2 = trebleSection.step();
    // Volume's glide needs no redesign, so only the stack and section steps decide the return
    // value.
    toneMoving = b || t;
    return toneMoving || t2;
}

// A stack move redesigns the treble section after it as well; a treble-section move alone
// redesigns only that section.
void AmpageFlip::updateToneStack() noexcept
{
    if (toneMoving)
        chain.designToneStack (rows->toneStack, fs(), bass.value, treble.value);
    chain.designTrebleSection (rows->treble, fs(), trebleSection.value);
}

void AmpageFlip::designAll() noexcept
{
    chain.designFixedSections (fs());
    chain.designToneStack (rows->toneStack, fs(), bass.value, treble.value);
    chain.designTrebleSection (rows->treble, fs(), trebleSection.value);
}

float AmpageFlip::processSample (float x) noexcept
{
    const double t = chain.process (x * 35.0f);
    return static_cast<float> ((static_cast<double> (volume.value) * t) * 1.5);
}
