/*
 * Implements a combo whose tone knobs each redesign a separate second-order section instead of a
 * shared stack. smoothStep records which of bass, middle and treble moved, and updateToneStack
 * redesigns only those sections, so it depends on flags from the latest smoothStep. designAll
 * designs the fixed input shelf and all three sections unconditionally, then presence. Bass and
 * middle sit between the input shelf and the curve; treble and presence follow it.
 */
#include "MatchlessCheiftainReverb.h"

using namespace amp::passive;

void MatchlessCheiftainReverb::computeTargets (const float* k) noexcept
{
    presenceTarget = presenceLaw (k[0]);
    master.target = k[1];
    preamp.target = powerLaw (k[2], 0.181568, 0.2);
    bass.target = shiftedPowerLaw (k[3], 0.0, -0.5, -0.5); // falls as the knob rises
    middle.target = powerLaw (k[4], 0.5, 0.5);
    treble.target = powerLaw (k[5], 0.95, 0.05);
}

bool MatchlessCheiftainReverb::smoothStep() noexcept
{
    // Master and preamp glide too, but they set no flag since no section is designed from them.
    master.step();
    preamp.step();
    bassMoving = bass.step();
    middleMoving = middle.step();
    trebleMoving = treble.step();
    return bassMoving || middleMoving || trebleMoving;
}

void MatchlessCheiftainReverb::updateToneStack() noexcept
{
    // Flags come from the most recent smoothStep; a section whose value did not move keeps its
    // coefficients.
    if (bassMoving) designBass();
    if (middleMoving) designMiddle();
    if (trebleMoving) designTreble();
}

void MatchlessCheiftainReverb::designBass() noexcept
{
    // Blocks DC, unity at the top; a large l deepens the cut below.
    const KnobProducts p (fs(), bass.value);
    // The numerator coefficients sum to zero, which places a zero at z = 1 and blocks DC.
    const double b[3] = { 0.00484 * p.f2k + 4.4e-5 * p.f2 + p.f,
                          -0.00968 * p.f2k - 8.8e-5 * p.f2,
                          0.00484 * p.f2k + 4.4e-5 * p.f2 - p.f };
    // The denominator sums to 2 * 340.909 + 681.818, about 1363.6, so there is no pole at z = 1.
    const double a[3] = { 0.00484 * p.f2k + 4.4e-5 * p.f2 + 16.5 * p.fk + 1.06 * p.f + 340.9090909,
                          -0.00968 * p.f2k - 8.8e-5 * p.f2 + 681.8181818,
                          0.00484 * p.f2k + 4.4e-5 * p.f2 - 16.5 * p.fk - 1.06 * p.f + 340.9090909 };
    bassSection.setCoefficients (b, a);
}

void MatchlessCheiftainReverb::designMiddle() noexcept
{
    // A notch: numerator and denominator differ only in the fs term.
    const KnobProducts p (fs(), middle.value);
    // The shared b1 makes both sums equal 4 at DC and both alternating sums equal at Nyquist,
    // giving unity at both ends; only the fs coefficients 0.000336 and 0.003336 differ.
    const double b1 = 2.0 - 1.008e-6 * p.f2 - 3.36e-6 * p.f2k;
    const double b[3] = { 1.68e-6 * p.f2k + 5.04e-7 * p.f2 + 0.005 * p.fk + 0.000336 * p.f + 1.0,
                          b1,
                          1.68e-6 * p.f2k + 5.04e-7 * p.f2 - 0.005 * p.fk - 0.000336 * p.f + 1.0 };
    const double a[3] = { 1.68e-6 * p.f2k + 5.04e-7 * p.f2 + 0.005 * p.fk + 0.003336 * p.f + 1.0,
                          b1,
                          1.68e-6 * p.f2k + 5.04e-7 * p.f2 - 0.005 * p.fk - 0.003336 * p.f + 1.0 };
    middleSection.setCoefficients (b, a);
}

void MatchlessCheiftainReverb::designTreble() noexcept
{
    const KnobProducts p (fs(), treble.value);
    // These coefficients also sum to zero, so the treble section blocks DC as well.
    const double b[3] = { 0.022 * p.f2k + p.f, -0.044 * p.f2k, 0.022 * p.f2k - p.f };
    const double a[3] = { 0.022968 * p.f2k + 0.000242 * p.f2 + 2.0 * p.fk + 1.066 * p.f + 90.90909091,
                          181.8181818 - 0.000484 * p.f2 - 0.045936 * p.f2k,
                          0.022968 * p.f2k + 0.000242 * p.f2 - 2.0 * p.fk - 1.066 * p.f + 90.90909091 };
    trebleSection.setCoefficients (b, a);
}

void MatchlessCheiftainReverb::updatePresenceFilter() noexcept
{
    designFeedbackPresence (presence, fs(), presenceTarget, true);
}

void MatchlessCheiftainReverb::designAll() noexcept
{
    const double f = fs();
    // About 1.91 at DC, unity toward the top.
    const double shB[2] = { f + 4772.727273, 4772.727273 - f };
    const double shA[2] = { f + 2500.0, 2500.0 - f };
    inputShelf.setCoefficients (shB, shA);
    // All three sections are designed here regardless of the moving flags.
    designBass();
    designMiddle();
    designTreble();
    updatePresenceFilter();
}

float MatchlessCheiftainReverb::processSample (float x) noexcept
{
    return postShape (shape (preShape (x), shaperCurve()));
}

float MatchlessCheiftainReverb::preShape (float x) noexcept
{
    // Drive is 70.7946 times preamp squared, computed in double before narrowing.
    const float u = static_cast<float> (((static_cast<double> (x) * 70.7946) * preamp.value) * preamp.value);
    const float m = middleSection.process (bassSection.process (inputShelf.process (u)));
    return m;
}

float MatchlessCheiftainReverb::postShape (float w) noexcept
{
    const float y = presence.process (trebleSection.process (w));
    // Output is 16 times master, which is the raw knob position.
    return (y * 16.0f) * master.value;
}
