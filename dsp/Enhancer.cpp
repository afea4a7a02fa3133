/*
 * Turns three knob values into glide targets and steps the glides each time. Only the first-order
 * stages whose glide moved are redesigned. Each sample then passes through the input stage, the
 * soft curve, and the bright and level stages after inversion, with a final gain of 1.25.
 */
#include "Enhancer.h"

void Enhancer::computeTargets (const float* k) noexcept
{
    // The taper is inverted: knob 0 gives a target of 1.0 and knob 1 gives 0.115, so Fd in the
    // input stage shrinks as the knob rises.
    gain.target = (1.0f - k[0]) * 0.885f + 0.115f;
    levelSwitch.target = k[1];
    brightSwitch.target = k[2];
}

bool Enhancer::smoothStep() noexcept
{
    // All three glides step on every call, and these flags tell updateToneStack which stages to
    // redesign.
    gainMoving = gain.step();
    levelMoving = levelSwitch.step();
    brightMoving = brightSwitch.step();
    return gainMoving || levelMoving || brightMoving;
}

void Enhancer::updateToneStack() noexcept
{
    if (gainMoving) designInputStage();
    if (levelMoving) designLevelStage();
    if (brightMoving) designBrightStage();
}

void Enhancer::designInputStage() noexcept
{
    const float F = fs();
    const float Fd = F * gain.value;
    inputStage.b[0] = (0.112f * F + 0.112f * Fd) + 1.0f;
    inputStage.b[1] = (1.0f - 0.112f * Fd) - 0.112f * F;
    inputStage.a[0] = 0.1509053f * Fd + 1.347368f;
    inputStage.a[1] = 1.347368f - 0.1509053f * Fd;
}

void Enhancer::designBrightStage() noexcept
{
    const float F = fs();
    const float B = brightSwitch.value < 0.5f ? 9470.0f : 151500.0f;
    // Equal b0 and b1 put the zero at Nyquist. a0 + a1 = 2B equals b0 + b1, so DC passes at unit
    // gain in both switch positions.
    brightStage.b[0] = B;
    brightStage.b[1] = B;
    brightStage.a[0] = F + B;
    brightStage.a[1] = B - F;
}

void Enhancer::designLevelStage() noexcept
{
    const float F = fs();
    if (levelSwitch.value < 0.5f)
    {
        // b1 = -b0 puts the zero at DC in both branches, which makes this the DC-blocking stage.
        levelStage.b[0] = 0.7242f * F;
        levelStage.b[1] = -0.7242f * F;
        levelStage.a[0] = F + 0.7695f;
        levelStage.a[1] = static_cast<float> (static_cast<double> (0.7695f) - F);
    }
    else
    {
        const double Fd = F;
        levelStage.b[0] = static_cast<float> (0.9979 * Fd);
        levelStage.b[1] = static_cast<float> (-0.9979 * Fd);
        levelStage.a[0] = static_cast<float> (Fd + 1.0605);
        levelStage.a[1] = static_cast<float> (1.0605 - Fd);
    }
}

void Enhancer::designAll() noexcept
{
    designInputStage();
    designBrightStage();
    designLevelStage();
}

bool Enhancer::settled() const noexcept
{
    return gain.value == gain.target && levelSwitch.value == levelSwitch.target
        && brightSwitch.value == brightSwitch.target;
}

float Enhancer::processSample (float x) noexcept
{
    return postShape (shape (preShape (x), curve));
}
