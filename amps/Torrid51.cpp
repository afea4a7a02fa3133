/*
 * Scales the input by 2000 times the preamp value and runs it through two second-order input
 * sections, the curve and a third-order tone stack from the folded term table. A fourth-order
 * output section and the presence stage follow, then a final scale by 7 and the master value.
 * designAll builds the input sections from single-precision fs powers and the output section from
 * double ones, then designs presence and the tone stack. Presence is designed straight from
 * presenceTarget, while the other knobs set targets whose smoothed values the processing reads.
 */
#include "Torrid51.h"

namespace
{
using amp::custom::FoldedTerm;

// The loaded network scaled by -1 / (2 (C1 + C2) R2), folded to ten digits; tripled constants
// as stored.
const FoldedTerm kToneStack[] = {
    { 0, 0, 0, 0, 0.0, 22.69000452, 0.0, 68.07001357 },
    { 0, 1, 0, 0, 0.0, 22.15330084, 0.0, 66.45990253 },
    { 0, 0, 0, 1, 0.0, 5.53832521, 0.0, 16.61497563 },
    { 1, 0, 0, 0, 0.02422680412, 0.1245393141 },
    { 1, 1, 0, 0, 1.0, 1.097939743 },
    { 1, 0, 1, 0, 0.02361496193, 0.04991800995 },
    { 1, 0, 2, 0, 0.0, -0.02630304802 },
    { 1, 0, 0, 1, 0.00631369074, 0.03023571569 },
    { 1, 0, 0, 2, 0.0, -0.001578422685 },
    { 1, 1, 1, 0, 0.0, 0.04873726185 },
    { 1, 1, 2, 0, 0.0, -0.02512229992 },
    { 1, 1, 0, 1, 0.0, 0.2373726185 },
    { 1, 0, 1, 1, 0.0, 0.01218431546 },
    { 1, 0, 2, 1, 0.0, -0.006280574981 },
    { 2, 0, 0, 0, 9.26084347e-6, 8.484265447e-5 },
    { 2, 1, 0, 0, 0.0003822560922, 0.002424142667 },
    { 2, 0, 1, 0, 6.002923322e-5, 7.308456395e-5 },
    { 2, 0, 2, 0, -5.329896907e-5, -0.0001151900411 },
    { 2, 0, 0, 1, 2.61134249e-5, 1.978721275e-5 },
    { 2, 0, 0, 2, 0.0, -8.210922262e-6 },
    { 2, 1, 1, 0, 0.0022, 0.002314678777 },
    { 2, 1, 0, 1, 0.0, 0.0005472804608 },
    { 2, 1, 2, 0, -0.001134020619, -0.00119313339 },
    { 2, 1, 0, 2, 0.0, -6.945059814e-5 },
    { 2, 0, 1, 1, 7.159855478e-6, 1.69035395e-5 },
    { 2, 0, 1, 2, 0.0, -3.472529907e-6 },
    { 2, 0, 2, 1, -7.159855478e-6, -2.742990878e-5 },
    { 2, 0, 2, 2, 0.0, 1.78996387e-6 },
    { 2, 1, 1, 1, 0.0, 0.0005222197607 },
    { 2, 1, 2, 1, 0.0, -0.0002691854437 },
    { 3, 0, 0, 0, 0.0, 1.391818626e-8, 0.0, 4.175455878e-8 },
    { 3, 1, 0, 0, 0.0, 5.744953478e-7, 0.0, 1.723486043e-6 },
    { 3, 0, 1, 0, 1.759021838e-8, 1.917452256e-8, 5.277065514e-8, 5.752356769e-8 },
    { 3, 0, 2, 0, -1.759021838e-8, -3.309270882e-8, -5.277065514e-8, -9.927812647e-8 },
    { 3, 0, 0, 1, 1.391818626e-8, 3.479546565e-9, 4.175455878e-8, 1.04386397e-8 },
    { 3, 0, 0, 2, 0.0, -3.479546565e-9, 0.0, -1.04386397e-8 },
    { 3, 1, 1, 0, 7.260643332e-7, 7.547891006e-7, 2.178193e-6, 2.264367302e-6 },
    { 3, 1, 2, 0, -3.742599656e-7, -3.890665467e-7, -1.122779897e-6, -1.16719964e-6 },
    { 3, 1, 0, 1, 5.744953478e-7, 1.43623837e-7, 1.723486043e-6, 4.308715109e-7 },
    { 3, 1, 0, 2, 0.0, -1.43623837e-7, 0.0, -4.308715109e-7 },
    { 3, 0, 1, 1, 8.883948677e-10, 3.227834686e-9, 2.665184603e-9, 9.683504058e-9 },
    { 3, 0, 1, 2, 0.0, -3.923743999e-9, 0.0, -1.1771232e-8 },
    { 3, 0, 2, 1, -1.480658113e-8, -6.707381251e-9, -4.441974339e-8, -2.012214375e-8 },
    { 3, 0, 2, 2, 0.0, 7.403290565e-9, 0.0, 2.220987169e-8 },
    { 3, 1, 1, 1, 0.0, 1.240665485e-7, 0.0, 3.721996455e-7 },
    { 3, 1, 1, 2, 0.0, -1.527913159e-7, 0.0, -4.583739477e-7 },
    { 3, 1, 2, 1, 0.0, -6.395182913e-8, 0.0, -1.918554874e-7 },
    { 3, 1, 2, 2, 0.0, 7.875841026e-8, 0.0, 2.362752308e-7 },
};

// Both input sections take six constants each and are designed from one shared set of
// single-precision fs powers.
constexpr amp::custom::SecondOrderConstants kInput1 { 0.004337, 12.495, 7.38, 1.0, 2970.0, 2108750.0 };
constexpr amp::custom::SecondOrderConstants kInput2 { 5.003, 544500.0, 15392500000.0, 1.0, 16070.0, 104375000.0 };

// A double zero at DC; coefficients as polynomials in fs, highest power first.
const amp::custom::FsPolynomial kOutputB[5] = { { 0, -1.5433781572998871e-6, -0.0016418916567020058, 0, 0 },
                                        { 0, 3.0867563145997742e-6, 0, 0, 0 },
                                        { 0, 0, 0.0032837833134040117, 0, 0 },
                                        { 0, -3.0867563145997742e-6, 0, 0, 0 },
                                        { 0, 1.5433781572998871e-6, -0.0016418916567020058, 0, 0 } };
// Down the five rows, each fs column above fs^0 sums to zero, so at DC the denominator reduces to
// its constants. Those run in the ratio 1, 4, 6, 4, 1, giving 16 × -8.4459 ≈ -135.1. The fs^4
// column is tiny: at fs = 48000 it adds about 5e-6, against about 1.9e9 from the fs^3 column.
const amp::custom::FsPolynomial kOutputA[5] = {
    { 8.72972847925511e-25, -1.695945703013181e-5, -0.007466215146731342, -0.49999992837838897, -8.445944736121424 },
    { -3.491891391702044e-24, 3.391891406026362e-5, 0, -0.9999998567567779, -33.7837789444857 },
    { 5.237837087553066e-24, 0, 0.014932430293462685, 0, -50.67566841672855 },
    { -3.491891391702044e-24, -3.391891406026362e-5, 0, 0.9999998567567779, -33.7837789444857 },
    { 8.72972847925511e-25, 1.695945703013181e-5, -0.007466215146731342, 0.49999992837838897, -8.445944736121424 }
};
} // namespace

void Torrid51::computeTargets (const float* k) noexcept
{
    // Presence is the only knob kept as a plain target; updatePresenceFilter reads it directly
    // rather than through a glide.
    presenceTarget = amp::custom::topTaperLaw (k[0], 0.9, 0.1);
    master.target = amp::custom::powerLaw (k[1], 0.5, 0.5);
    preamp.target = amp::custom::powerLaw (k[2], 0.5, 0.5);
    bass.target = amp::custom::powerLaw (k[3], 0.5, 0.5);
    // Middle and Treble keep the knob value as their target, linear from 0 to 1.
    middle.target = k[4];
    treble.target = k[5];
}

void Torrid51::updateToneStack() noexcept
{
    // The folded table is evaluated at the smoothed bass, middle and treble values, not at their
    // targets.
    amp::custom::designFoldedStack<3> (kToneStack, fs(), bass.value, middle.value, treble.value, toneStack);
}

void Torrid51::updatePresenceFilter() noexcept
{
    amp::custom::designFeedbackPresence (amp::custom::kStandardFeedbackPresence, presenceTarget, fs(),
                                 amp::custom::PresenceB0::presenceFirst, presence);
}

void Torrid51::designAll() noexcept
{
    // The two input sections share one set of single-precision fs powers.
    const auto single = amp::custom::FsPowers::squaresInSingle (fs());
    amp::custom::designSecondOrder (kInput1, single, input1);
    amp::custom::designSecondOrder (kInput2, single, input2);
    const auto dbl = amp::custom::FsPowers::inDouble (fs());
    // Five coefficients each for b and a of the fourth-order output section, each from one
    // FsPolynomial row evaluated at the double powers.
    for (int k = 0; k < 5; ++k)
    {
        outputSection.b[k] = amp::custom::evaluate (kOutputB[k], dbl);
        outputSection.a[k] = amp::custom::evaluate (kOutputA[k], dbl);
    }
    updatePresenceFilter();
    updateToneStack();
}

float Torrid51::processSample (float x) noexcept
{
    return postShape (shape (preShape (x), shaperCurve()));
}

float Torrid51::preShape (float x) noexcept
{
    // The gain is applied in float before the two sections: 0.01 × 2000 × 0.5 = 10 at preamp 0.5.
    const float u = input2.process (input1.process (x * 2000.0f * preamp.value));
    return u;
}

float Torrid51::postShape (float s) noexcept
{
    const double y = toneStack.process (static_cast<double> (s));
    // The tone stack and output section run in double; the result is narrowed to float only before
    // the presence stage.
    const float r = static_cast<float> (outputSection.process (y));
    const float z = presence.process (r);
    return z * 7.0f * master.value;
}

