/*
 * Turns the six knob positions into glide targets, designs every filter from the sample rate, and
 * runs each sample through drive, two input sections, the fifth-order tone stack, the cubic-ratio
 * curve, presence and master. computeTargets only sets targets. The tone stack and the stage code
 * read the glided values. designAll designs everything once fs() is known. updateToneStack and
 * updatePresenceFilter can be rerun alone when only their knobs move.
 */
#include "DR103.h"

namespace
{
using amp::custom::FoldedTerm;

// Fifth-order network; treble enters only the numerator, always with a negative sign.
const FoldedTerm kToneStack[] = {
    { 0, 0, 0, 0, 0.0, 22.16312056738 },
    { 1, 0, 0, 0, 0.0009751773049645, 0.4316843971631 },
    { 1, 1, 0, 0, 1.0, 1.0 },
    { 1, 0, 1, 0, 0.004432624113475, 0.00886524822695 },
    { 2, 0, 0, 0, 1.946609929078e-5, 0.0002834660992908 },
    { 2, 1, 0, 0, 0.001059183333333, 0.01026335 },
    { 2, 0, 1, 0, 8.43865248227e-5, 0.0001705283687943 },
    { 2, 0, 0, 1, -9.439716312057e-7, 0.0 },
    { 2, 1, 1, 0, 0.0003958333333333, 0.0003958333333333 },
    { 3, 0, 0, 0, 2.1296e-8, 2.1296e-8 },
    { 3, 1, 0, 0, 5.308556e-7, 6.3626156e-6 },
    { 3, 0, 1, 0, 2.002655319149e-8, 7.282655319149e-8 },
    { 3, 0, 0, 1, -1.774666666667e-8, 0.0 },
    { 3, 1, 1, 0, 2.090583333333e-6, 3.931416666667e-6 },
    { 3, 0, 1, 1, -1.887943262411e-10, 0.0 },
    { 4, 1, 0, 0, 4.7042864e-10, 4.7042864e-10 },
    { 4, 0, 1, 0, 4.2592e-12, 4.2592e-12 },
    { 4, 1, 1, 0, 4.625564533333e-10, 1.628908453333e-9 },
    { 4, 1, 0, 1, -3.920238666667e-10, 0.0 },
    { 4, 0, 1, 1, -3.549333333333e-12, 0.0 },
    { 5, 1, 1, 0, 9.4085728e-14, 9.4085728e-14 },
    { 5, 1, 1, 1, -7.840477333333e-14, 0.0 },
};

// designAll pairs kInput1 with sample-rate powers whose squares are taken in single precision, and
// pairs kInput2, whose constants are far smaller, with powers kept in double.
constexpr amp::custom::SecondOrderConstants kInput1 { 0.0004071, 1.768, 4.5925, 1.0, 4355.0, 197925.0 };
constexpr amp::custom::SecondOrderConstants kInput2 { 2.5742683600220875e-10, 2.2683600220872448e-5, 0.5,
                                              1.1043622308117062e-13, 9.370513528437327e-9, 0.0002044726670347874 };
} // namespace

void DR103::computeTargets (const float* k) noexcept
{
    // Knob order is presence, master, preamp, bass, middle, treble. Master and preamp take the
    // knob value directly, and presence goes to a plain float with no glide.
    presenceTarget = amp::custom::topTaperLaw (k[0], 0.9, 0.1);
    master.target = k[1];
    preamp.target = k[2];
    bass.target = amp::custom::powerLaw (k[3], 0.8, 0.2);
    // The 0.9993 and 0.0005 constants keep middle and treble off 0 and 1. Treble's knob is
    // reversed first, so fully up (1) feeds 0 to the law.
    middle.target = amp::custom::linearLaw (k[4], 0.9993, 0.0005);
    treble.target = amp::custom::linearLaw (1.0f - k[5], 0.9993, 0.0005);
}

void DR103::updateToneStack() noexcept
{
    // Reads the glided bass, middle and treble values rather than their targets, so it follows
    // knob motion only as the glides advance.
    amp::custom::designFoldedStack<5> (kToneStack, fs(), bass.value, middle.value, treble.value, toneStack);
}

void DR103::updatePresenceFilter() noexcept
{
    // Uses presenceTarget directly, so a presence change lands in full on the next redesign.
    amp::custom::designFeedbackPresence (amp::custom::kStandardFeedbackPresence, presenceTarget, fs(),
                                 amp::custom::PresenceB0::presenceFirst, presence);
}

void DR103::designAll() noexcept
{
    // input1 runs in float and input2 in double, which is why each gets a different precision of
    // fs powers.
    amp::custom::designSecondOrder (kInput1, amp::custom::FsPowers::squaresInSingle (fs()), input1);
    amp::custom::designSecondOrder (kInput2, amp::custom::FsPowers::inDouble (fs()), input2);
    updatePresenceFilter();
    updateToneStack();
}

float DR103::processSample (float x) noexcept
{
    return postShape (shape (preShape (x), shaperCurve()));
}

float DR103::preShape (float x) noexcept
{
    // Drive is formed in double: x = 0.1 at preamp 0.5 gives 0.1 x 20.07946 x 0.5 ≈ 1.004 before
    // rounding to float for input1.
    const float g = static_cast<float> (static_cast<double> (x) * 20.07946 * static_cast<double> (preamp.value));
    const float u = input1.process (g);
    // input2 and the tone stack run in double. Only the tone stack result is narrowed back to
    // float for the shaper.
    const double v = input2.process (static_cast<double> (u));
    const float w = static_cast<float> (toneStack.process (v));
    return w;
}

float DR103::postShape (float s) noexcept
{
    const float z = presence.process (s);
    // Output is presence times 4 and the glided master: z = 0.2 at master 0.5 gives 0.4, and
    // master 0 mutes.
    return z * 4.0f * master.value;
}

