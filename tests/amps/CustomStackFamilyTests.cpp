// The models with tone stacks of their own (or the passive stack loaded or rewired): the values
// that show each is built as designed: targets, glide landings, curve values, and section gains
// at the frequencies that matter.
#include "amps/BogerShiva.h"
#include "amps/DR103.h"
#include "amps/DiezelVH4.h"
#include "amps/Friedman100HBE.h"
#include "amps/MarshallSLP.h"
#include "amps/OrangeAD30.h"
#include "amps/Rectifier.h"
#include "amps/Torrid51.h"
#include "core/ModuleFactories.h"
#include "support/SectionResponse.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <memory>
#include <vector>

namespace
{
// firstNumeratorTerm divides by this rate, so the sections it reads must be designed at 48000 Hz.
constexpr float kRate = 48000.0f;

// A model prepared and set as the chain does it, processing channel 1.
template <class M>
std::unique_ptr<M> makeModel (std::vector<float> knobs, float rate = kRate)
{
    // The knobs go to prepare as initial values and are then set one by one, the order the chain
    // uses.
    auto m = std::make_unique<M>();
    m->prepare (rate, knobs.data(), 1, 0, 0);
    for (int i = 0; i < static_cast<int> (knobs.size()); ++i)
        m->setParameter (i, knobs[static_cast<std::size_t> (i)]);
    return m;
}

// Feeds n zeros through the model and throws the output away; with silent input only the glides
// and the per-sample designers move.
template <class M>
void run (M& m, int n)
{
    std::vector<float> in (static_cast<std::size_t> (n), 0.0f), l (in.size()), r (in.size());
    m.processStereo (in.data(), in.data(), l.data(), r.data(), n);
}

using testsig::dcGain;
using testsig::nyquistGain;

// The analog terms of a third-order section designed at fs: D0 from the sum of A (8 D0), and
// the fs term of the numerator (3 (b0 - b3) + (b1 - b2) = 8 N1).
double constantTerm (const amp::Section<double, 3>& s) { return (s.a[0] + s.a[1] + s.a[2] + s.a[3]) / 8.0; }
// The b combination gives 8 times N1 scaled by the rate, so dividing by 8 and by kRate returns the
// analog coefficient itself.
double firstNumeratorTerm (const amp::Section<double, 3>& s)
{
    return (3.0 * (s.b[0] - s.b[3]) + (s.b[1] - s.b[2])) / 8.0 / static_cast<double> (kRate);
}

// The tone stack designed for given smoothed Bass, Middle and Treble values.
template <class M>
void designToneAt (M& m, float l, float mid, float t)
{
    // Writing the smoothed values directly skips the knob laws and the glide, so the stack is
    // designed at exactly these three positions.
    m.bass.value = l;
    m.middle.value = mid;
    m.treble.value = t;
    m.updateToneStack();
}

const std::vector<float> kHalves5 (5, 0.5f), kHalves6 (6, 0.5f);
} // namespace

//==============================================================================
TEST (OrangeAD30, DefaultTargetsBandPassAndCurve)
{
    // At knob 0.5 Master maps to 0.5 while Preamp, Bass and Middle map to their own values, so the
    // knob laws differ per control.
    auto m = makeModel<OrangeAD30> (kHalves5);
    EXPECT_EQ (m->master.target, 0.5f);
    EXPECT_EQ (m->preamp.target, 0.25390625f);
    EXPECT_EQ (m->bass.target, 0.130859375f);
    EXPECT_EQ (m->middle.target, 0.25390625f);

    // Broad band-pass: about 1.015 in its pass band, nothing at DC.
    EXPECT_NEAR (std::abs (testsig::responseAt (m->inputBandPass, 1000.0, kRate)), 0.0104 / 0.01025, 2.0e-3);
    // Zero DC gain: the band-pass blocks DC entirely.
    EXPECT_NEAR (dcGain (m->inputBandPass), 0.0, 1.0e-12);

    // The curve is odd and passes through 0; near 0 its slope is about 0.808 (0.1145 / 0.1417), at
    // 1 it gives about 0.590 and it flattens toward about 0.8126 for large inputs.
    EXPECT_EQ (OrangeAD30::kCurve (0.0f), 0.0f);
    EXPECT_NEAR (OrangeAD30::kCurve (1.0f), 0.818 / 1.38566, 1.0e-5);
    EXPECT_EQ (OrangeAD30::kCurve (-0.3f), -OrangeAD30::kCurve (0.3f));
    EXPECT_NEAR (OrangeAD30::kCurve (1.0e-5f) / 1.0e-5f, 0.1145 / 0.1417, 1.0e-3);
    EXPECT_NEAR (OrangeAD30::kCurve (1.0e4f), 0.8126, 1.0e-3);
}

TEST (OrangeAD30, TrebleMovesOnlyTheToneStackNumerator)
{
    auto m = makeModel<OrangeAD30> (kHalves5);
    designToneAt (*m, 0.4f, 0.6f, 0.2f);
    // A copy of the section, kept so each coefficient can be compared after Treble alone changes.
    const auto before = m->toneStack;
    m->treble.value = 0.8f;
    m->updateToneStack();
    // All four denominator coefficients stay identical and all four numerator coefficients change.
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (m->toneStack.a[k], before.a[k]) << k;
        EXPECT_NE (m->toneStack.b[k], before.b[k]) << k;
    }
    // The denominator's constant term, 89.888..., does not depend on Treble.
    EXPECT_NEAR (constantTerm (m->toneStack), 89.88764045, 1.0e-7);
}

//==============================================================================
TEST (BogerShiva, TargetsFixedSectionAndGlide)
{
    auto m = makeModel<BogerShiva> (kHalves5);
    EXPECT_EQ (m->presenceTarget, 0.94296875f);
    EXPECT_EQ (m->bass.target, 0.05703125f);
    EXPECT_EQ (m->preamp.target, 0.25390625f);
    // A DC gain of 0 shows the presence section is a high-pass.
    EXPECT_NEAR (dcGain (m->presence), 0.0, 1.0e-6);

    // The coefficient sums are the section's response at z = 1, so their ratio is its DC gain; the
    // section has five coefficients on each side.
    const double sumB = m->inputSection.b[0] + m->inputSection.b[1] + m->inputSection.b[2] + m->inputSection.b[3]
                      + m->inputSection.b[4];
    const double sumA = m->inputSection.a[0] + m->inputSection.a[1] + m->inputSection.a[2] + m->inputSection.a[3]
                      + m->inputSection.a[4];
    EXPECT_NEAR (sumB / sumA, 1.0, 1.0e-12); // unity at DC
    // b[0] must equal a cubic in the rate, evaluated at 48000 with these four coefficients, to
    // within 1e-9.
    EXPECT_NEAR (m->inputSection.b[0], 0.16666666667733335 + 0.00045666666669589337 * 48000.0
                                       + 4.760000000304641e-08 * 48000.0 * 48000.0
                                       + 1.3733333334212267e-13 * 48000.0 * 48000.0 * 48000.0, 1.0e-9);

    // The smoothed Preamp Volume lands on its target after about 2540 samples.
    run (*m, 2500);
    // After 2500 zero samples Preamp is still below target; 60 more samples (2560 in all) bring it
    // exactly onto 0.25390625.
    EXPECT_LT (m->preamp.value, 0.25390625f);
    run (*m, 60);
    EXPECT_EQ (m->preamp.value, 0.25390625f);

    // The curve gives 0.5785 / 1.2499, about 0.463, at 1 and approaches -0.5785 for very large
    // negative inputs.
    EXPECT_NEAR (BogerShiva::curve (1.0f), 0.5785 / 1.2499, 1.0e-6);
    EXPECT_NEAR (BogerShiva::curve (-1.0e6f), -0.5785, 1.0e-4);
}

//==============================================================================
TEST (Rectifier, TargetsPresenceGainsAndCurve)
{
    // At knob 0.5 Bass, Middle and Treble come out as 0.5 cubed, squared and to the power 1.5.
    auto m = makeModel<Rectifier> (kHalves6);
    EXPECT_EQ (m->bass.target, 0.125f);
    EXPECT_EQ (m->middle.target, 0.25f);
    EXPECT_NEAR (m->treble.target, 0.35355339f, 1.0e-7f);
    EXPECT_NEAR (m->presenceLevel.target, 0.93303299f, 1.0e-7f);

    // The presence stage inverts; its high-frequency gain runs from about -1.02 to -3.
    m->presenceLevel.value = 0.0f;
    m->updatePresenceFilter();
    EXPECT_NEAR (nyquistGain (m->presence), -0.00576 / 0.00564, 1.0e-3);
    m->presenceLevel.value = 1.0f;
    m->updatePresenceFilter();
    EXPECT_NEAR (nyquistGain (m->presence), -3.0, 2.0e-2);

    // a[0] is about 48000 + 555.5556 / 2; the magnitude check puts the high-pass -3 dB point at
    // 555.5556 / (2 pi), about 88.4 Hz.
    EXPECT_NEAR (m->inputHighPass.a[0], 48277.7778f, 1.0e-2f);
    EXPECT_NEAR (std::abs (testsig::responseAt (m->inputHighPass, 555.5556 / (2.0 * 3.141592653589793), kRate)),
                 std::sqrt (0.5), 1.0e-3);

    // Small-signal slope about 6.13 (53530 / 8731); at 1000 the curve has flattened to about
    // 0.396.
    EXPECT_NEAR (Rectifier::kCurve (1.0e-4f) / 1.0e-4f, 53530.0 / 8731.0, 1.0e-2);
    EXPECT_NEAR (Rectifier::kCurve (1000.0f), 0.396, 1.0e-3);
    EXPECT_EQ (Rectifier::kCurve (-2.0f), -Rectifier::kCurve (2.0f));
}

TEST (Rectifier, FoldedToneStackIsThePassiveNetwork)
{
    auto m = makeModel<Rectifier> (kHalves6);
    // The reference is the generic passive designer fed this component set; the model's stack must
    // match its response within 1e-4 at 100 Hz, 1 kHz and 8 kHz for both knob triples.
    const amp::ToneStackComponents parts { 680e-12, 20e-9, 20e-9, 220e3, 1e6, 25e3, 47e3 };
    amp::Section<double, 3> reference;
    for (const auto& lmt : std::vector<std::array<float, 3>> { { 0.3f, 0.6f, 0.8f }, { 0.9f, 0.1f, 0.4f } })
    {
        designToneAt (*m, lmt[0], lmt[1], lmt[2]);
        double B[4], A[4];
        amp::designPassiveToneStack (parts, lmt[0], lmt[1], lmt[2], kRate, 1.0, B, A);
        reference.setCoefficients (B, A);
        for (double f : { 100.0, 1000.0, 8000.0 })
            EXPECT_LT (std::abs (testsig::responseAt (m->toneStack, f, kRate) / testsig::responseAt (reference, f, kRate) - 1.0), 1.0e-4) << f;
    }
}

TEST (Rectifier, PresenceFollowsItsGlideNotTheKnob)
{
    // Every knob at 0; ten samples let the presence level settle before the knob is moved.
    auto m = makeModel<Rectifier> (std::vector<float> (6, 0.0f));
    run (*m, 10);
    const auto settled = m->presence;
    m->setParameter (4, 1.0f);
    EXPECT_EQ (m->presence.a[0], settled.a[0]); // setting the knob runs no designer
    run (*m, 1);
    // One sample after the knob moves, the level has taken its first glide step to 0.0001 and a[0]
    // has already changed.
    EXPECT_EQ (m->presenceLevel.value, 0.0001f);
    const float afterOne = m->presence.a[0];
    EXPECT_NE (afterOne, settled.a[0]);
    // A second sample changes a[0] again, so the presence filter is redesigned on every sample
    // while the level glides.
    run (*m, 1);
    EXPECT_NE (m->presence.a[0], afterOne);
}

//==============================================================================
TEST (Torrid51, TargetsLoadedStackAndSections)
{
    auto m = makeModel<Torrid51> (kHalves6);
    EXPECT_EQ (m->presenceTarget, 0.94296875f);
    EXPECT_EQ (m->preamp.target, 0.25390625f);
    EXPECT_EQ (m->middle.target, 0.5f);

    // The 1M load lifts the denominator's constant term with Bass and Treble.
    designToneAt (*m, 0.5f, 0.3f, 0.25f);
    // Constant term is 22.69000452 + 22.15330084 times Bass + 5.53832521 times Treble; with Bass
    // 0.5 and Treble 0.25 that is about 35.1512.
    EXPECT_NEAR (constantTerm (m->toneStack), 22.69000452 + 22.15330084 * 0.5 + 5.53832521 * 0.25, 1.0e-7);
    // N1 has Bass with weight 1 plus small Middle and Treble terms: 0.0242268 + 0.5 + 0.0070845 +
    // 0.0015784, about 0.5329.
    EXPECT_NEAR (firstNumeratorTerm (m->toneStack), 0.02422680412 + 0.5 + 0.02361496193 * 0.3 + 0.00631369074 * 0.25,
                 1.0e-9);

    // A double zero at DC in the fourth-order section.
    const auto& o = m->outputSection;
    // The numerator coefficients sum to 0, so the response at z = 1 is zero.
    EXPECT_NEAR ((o.b[0] + o.b[1] + o.b[2] + o.b[3] + o.b[4]) / o.b[0], 0.0, 1.0e-12);

    EXPECT_EQ (Torrid51::kCurve (0.0f), 0.0f);
    // Saturates near 0.48158 for large inputs, with a small-signal slope of about 10.4 (0.06875 /
    // 0.00661).
    EXPECT_NEAR (Torrid51::kCurve (1000.0f), 0.48158, 1.0e-5);
    EXPECT_EQ (Torrid51::kCurve (-0.7f), -Torrid51::kCurve (0.7f));
    EXPECT_NEAR (Torrid51::kCurve (1.0e-5f) / 1.0e-5f, 0.06875 / 0.00661, 1.0e-2);
}

//==============================================================================
TEST (Friedman100HBE, MasterLawAsymmetricCurveAndLoad)
{
    auto m = makeModel<Friedman100HBE> (kHalves6);
    EXPECT_EQ (m->master.target, 0.74609375f);
    EXPECT_EQ (m->preamp.target, 0.5f);
    // With knobs 0 and 1 in the first two places, Master and Presence map straight to 0 and 1; at
    // 0.5 Master maps to 0.74609375.
    m = makeModel<Friedman100HBE> ({ 0.0f, 0.0f, 1.0f, 0.5f, 0.5f, 0.5f });
    EXPECT_EQ (m->master.target, 0.0f);
    EXPECT_EQ (m->presenceTarget, 0.0f);
    m = makeModel<Friedman100HBE> ({ 1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f });
    EXPECT_EQ (m->master.target, 1.0f);
    EXPECT_EQ (m->presenceTarget, 1.0f);

    // Asymmetric curve: 1000 gives 0.5519 but -1000 gives -0.7911, and the small-signal slope is
    // about 3.43 for positive and about 1.93 for negative inputs.
    EXPECT_EQ (Friedman100HBE::curve (0.0f), 0.0f);
    EXPECT_NEAR (Friedman100HBE::curve (1000.0f), 0.5519, 1.0e-4);
    EXPECT_NEAR (Friedman100HBE::curve (-1000.0f), -0.7911, 1.0e-4);
    EXPECT_NEAR (Friedman100HBE::curve (1.0e-5f) / 1.0e-5f, 26.83 / 7.818, 1.0e-3);
    EXPECT_NEAR (Friedman100HBE::curve (-1.0e-5f) / -1.0e-5f, 2.75 / 1.425, 1.0e-3);

    // The load changes the denominator only: the numerator is the unloaded passive stack's.
    const amp::ToneStackComponents parts { 500e-12, 22e-9, 22e-9, 250e3, 1e6, 25e3, 33e3 };
    designToneAt (*m, 0.375f, 0.625f, 0.75f);
    double B[4], A[4];
    // The reference uses the same component set and knob positions; each numerator coefficient
    // must match its ratio to 1 within 1e-9.
    amp::designPassiveToneStack (parts, 0.375, 0.625, 0.75, kRate, 1.0 / (2.0 * (500e-12 + 22e-9) * 1e6), B, A);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR (m->toneStack.b[k] / B[k], 1.0, 1.0e-9) << k;
    // Loaded constant term: 27.6667 + 22.2222 times 0.375 + 5.5556 times 0.75, about 40.1667.
    EXPECT_NEAR (constantTerm (m->toneStack), 27.6666666667 + 22.2222222222 * 0.375 + 5.55555555556 * 0.75, 1.0e-8);
}

//==============================================================================
TEST (DR103, LawsFifthOrderStackAndCurve)
{
    // Middle and Treble never reach 0 or 1: knob 0 gives Middle 0.0005 and Treble 0.9998, and knob
    // 1 swaps them.
    auto m = makeModel<DR103> ({ 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f });
    EXPECT_EQ (m->bass.target, 0.10625f);
    EXPECT_EQ (m->middle.target, 0.0005f);
    EXPECT_EQ (m->treble.target, 0.9998f);
    m = makeModel<DR103> ({ 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f });
    EXPECT_EQ (m->middle.target, 0.9998f);
    EXPECT_EQ (m->treble.target, 0.0005f);

    // Toward high frequencies the stack's gain tends to 1 - (5/6) t.
    designToneAt (*m, 0.4f, 0.5f, 0.3f);
    // With Treble 0.3 the Nyquist gain is 1 - 0.3 times 0.8333 (the coefficient ratio), about
    // 0.75, while DC is blocked.
    EXPECT_NEAR (nyquistGain (m->toneStack), 1.0 - 0.3 * 7.840477333333e-14 / 9.4085728e-14, 1.0e-6);
    EXPECT_NEAR (dcGain (m->toneStack), 0.0, 1.0e-7);

    // Input section 2: about 2445 at DC.
    EXPECT_NEAR (dcGain (m->input2), 0.5 / 0.0002044726670347874, 1.0e-6);

    // Odd curve, about 0.70354 at 1000, with a small-signal slope of about 0.638 (0.1033 / 0.162).
    EXPECT_NEAR (DR103::kCurve (1000.0f), 0.70354, 1.0e-5);
    EXPECT_EQ (DR103::kCurve (-3.0f), -DR103::kCurve (3.0f));
    EXPECT_NEAR (DR103::kCurve (1.0e-5f) / 1.0e-5f, 0.1033 / 0.162, 1.0e-3);
}

//==============================================================================
TEST (DiezelVH4, TargetsCurveAndVariableMiddle)
{
    auto m = makeModel<DiezelVH4> (kHalves6);
    EXPECT_EQ (m->presenceTarget, 0.94296875f);
    EXPECT_EQ (m->bass.target, 0.05703125f);
    EXPECT_EQ (m->treble.target, 0.25390625f);

    // Not monotonic: about 0.6923 at 1, rising to 0.7259 at sqrt(8536), about 92.4, then falling
    // to 0.687 at 10000.
    EXPECT_NEAR (DiezelVH4::kCurve (1.0f), 124700.0 / 180137.0, 1.0e-6);
    EXPECT_NEAR (DiezelVH4::kCurve (std::sqrt (8536.0f)), 0.7259, 1.0e-4);
    EXPECT_NEAR (DiezelVH4::kCurve (10000.0f), 0.687, 1.0e-3);
    EXPECT_EQ (DiezelVH4::kCurve (-5.0f), -DiezelVH4::kCurve (5.0f));

    // Middle pot as a variable resistor: constant terms 22.16312057, fs term linear in Middle.
    designToneAt (*m, 0.375f, 0.75f, 0.25f);
    // The constant term stays 22.16312057 at these positions; only N1 carries the knobs: 0.375 +
    // 0.0325904 + 0.0013652, about 0.40896.
    EXPECT_NEAR (constantTerm (m->toneStack), 22.16312057, 1.0e-7);
    EXPECT_NEAR (firstNumeratorTerm (m->toneStack), 0.375 + 0.04345390071 * 0.75 + 0.005460992908 * 0.25, 1.0e-9);

    // The input shelf passes DC at 1 and lifts Nyquist to about 3.215; the low-pass is unity at DC
    // and the high-pass unity at Nyquist.
    EXPECT_NEAR (dcGain (m->inputShelf), 1.0, 1.0e-6);
    EXPECT_NEAR (nyquistGain (m->inputShelf), 3.214765101, 1.0e-5);
    EXPECT_NEAR (dcGain (m->inputLowPass), 1.0, 1.0e-12);
    EXPECT_NEAR (nyquistGain (m->inputHighPass), 1.0, 1.0e-12);
}

//==============================================================================
TEST (MarshallSLP, TargetsGlidePresenceAndStack)
{
    auto m = makeModel<MarshallSLP> (kHalves6);
    EXPECT_EQ (m->presenceTarget, 0.74609375f);
    EXPECT_EQ (m->preamp.target, 0.25390625f);
    EXPECT_EQ (m->bass.target, 0.10684333f);
    EXPECT_EQ (m->master.target, 0.5f);

    // The smoothed Master Volume lands on 0.5 on the 5001st sample.
    run (*m, 5000);
    EXPECT_LT (m->master.value, 0.5f);
    run (*m, 1);
    EXPECT_EQ (m->master.value, 0.5f);

    // Presence brightens: high-frequency gain about 1.11 at p = 0 and 4.33 at p = 1.
    m->presenceTarget = 0.0f;
    m->updatePresenceFilter();
    EXPECT_NEAR (std::abs (nyquistGain (m->presence)), 0.001236 / 0.001116, 1.0e-3);
    m->presenceTarget = 1.0f;
    m->updatePresenceFilter();
    EXPECT_NEAR (std::abs (nyquistGain (m->presence)), 0.000156 / 0.000036, 2.0e-2);

    designToneAt (*m, 0.375f, 0.75f, 0.25f);
    // Constant term 22.2222; N1 is 0.375 + 0.0370833 + 0.0013889, about 0.41347.
    EXPECT_NEAR (constantTerm (m->toneStack), 22.22222222, 1.0e-7);
    EXPECT_NEAR (firstNumeratorTerm (m->toneStack), 0.375 + 0.04944444444 * 0.75 + 0.005555555556 * 0.25, 1.0e-9);
    EXPECT_NEAR (dcGain (m->inputLowPass), 1.0, 1.0e-12);

    // Odd curve, about 0.342 at 1 and 0.642 at 10.
    EXPECT_NEAR (MarshallSLP::kCurve (1.0f), 0.342, 1.0e-3);
    EXPECT_NEAR (MarshallSLP::kCurve (10.0f), 0.642, 1.0e-3);
    EXPECT_EQ (MarshallSLP::kCurve (-10.0f), -MarshallSLP::kCurve (10.0f));
}

//==============================================================================
// Several of these networks lose their highest denominator coefficient at a knob extreme (Bass 0,
// or Bass 0 with Middle at its top): the positions are kept inside so no pole sits on z = -1.
TEST (CustomStackFamily, ToneStacksKeepAPoleOffMinusOneAtTheKnobExtremes)
{
    // The denominator's value at z = -1, relative to its size: 0 means a pole on z = -1.
    auto margin = [] (const auto& s) {
        // With z = -1 every z^-1 power is +1 or -1, so the alternating sum of a is the denominator
        // at z = -1; dividing by the sum of magnitudes makes the margin independent of scale.
        double atMinusOne = 0.0, size = 0.0, sign = 1.0;
        for (double a : s.a)
        {
            atMinusOne += sign * a;
            size += std::abs (a);
            sign = -sign;
        }
        return std::abs (atMinusOne) / size;
    };
    auto o = makeModel<OrangeAD30> (kHalves5);
    designToneAt (*o, 0.0f, 1.0f, 1.0f);
    EXPECT_GT (margin (o->toneStack), 1.0e-6);

    auto r = makeModel<Rectifier> (kHalves6);
    designToneAt (*r, 0.0f, 1.0f, 1.0f);
    EXPECT_GT (margin (r->toneStack), 1.0e-6);

    auto d = makeModel<DR103> (kHalves6);
    designToneAt (*d, 0.0f, 0.9998f, 0.0005f);
    EXPECT_GT (margin (d->toneStack), 1.0e-6);

    auto b = makeModel<BogerShiva> (kHalves5);
    // Only Bass and Treble are written here before the redesign.
    b->bass.value = 0.0f;
    b->treble.value = 1.0f;
    b->updateToneStack();
    EXPECT_GT (margin (b->toneStack), 1.0e-6);

    auto v = makeModel<DiezelVH4> (kHalves6);
    designToneAt (*v, 0.0f, 0.0f, 1.0f);
    EXPECT_GT (margin (v->toneStack), 1.0e-6);
}

//==============================================================================
// The lowest rates a host may run: every section must stay stable with its poles crowded toward
// Nyquist, and the output must fall silent after the input stops.
TEST (CustomStackFamily, LowSampleRatesStayFiniteAndDecay)
{
    // The eight custom-stack identifiers at three low rates, with every knob at 0, 0.5 and 1: 72
    // runs.
    for (int id : { 910, 911, 912, 913, 916, 924, 925, 931 })
        for (float rate : { 8000.0f, 11025.0f, 22050.0f })
            for (float knob : { 0.0f, 0.5f, 1.0f })
            {
                std::unique_ptr<IAudioProcessor> m (createAmpModel (id));
                // Knob vectors are sized from the model's own parameter count, so no row table is
                // needed.
                const std::vector<float> knobs (static_cast<std::size_t> (m->getNumParameters()), knob);
                m->prepare (rate, knobs.data(), 3, 0, 0);
                for (int i = 0; i < m->getNumParameters(); ++i)
                    m->setParameter (i, knob);
                // One second of noise followed by two seconds of zeros, since resize triples the
                // length.
                auto in = testsig::noise (static_cast<int> (rate), 1.0f, 7);
                in.resize (in.size() * 3, 0.0f);
                const auto out = testsig::runStereo (*m, in, 64);
                ASSERT_TRUE (testsig::allFinite (out)) << id << " " << rate;
                // A fixed ceiling of 100 covers every model in this loop.
                ASSERT_LT (testsig::peak (out), 100.0f) << id << " " << rate;
                // The last 800 output values must be below 1e-4, so every section has decayed
                // after two seconds of silence.
                EXPECT_LT (testsig::peak (out, static_cast<int> (out.size()) - 800), 1.0e-4f)
                    << id << " " << rate << " " << knob;
            }
}
