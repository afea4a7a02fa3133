// The amplifiers built around the passive tone stack: their laws, glides, curves and the gains
// of their sections at the frequencies they were voiced for.
#include "amps/Bassman.h"
#include "support/SectionResponse.h"
#include "amps/FenderBlackface.h"
#include "amps/JCM900.h"
#include "amps/JTM45.h"
#include "amps/MatchlessCheiftainReverb.h"
#include "amps/Soldano.h"
#include "amps/Tweed5E3.h"
#include "core/ModuleFactories.h"
#include "dsp/ModuleHolders.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace
{
using cd = std::complex<double>;
constexpr double kPi = 3.141592653589793;
using testsig::gainAt;


double dB (double g) { return 20.0 * std::log10 (g); }

// Largest pole radius of a section (Durand-Kerner on a0 z^N + a1 z^(N-1) + ... + aN).
template <class S>
double poleRadius (const S& s)
{
    // N is the polynomial degree, one less than the number of denominator coefficients, so a
    // three-entry s.a gives N = 2. The sizeof division only counts entries when s.a is a built-in
    // array, not a pointer.
    constexpr int N = static_cast<int> (sizeof (s.a) / sizeof (s.a[0])) - 1;
    cd roots[N];
    // The starting guesses are distinct complex powers of 0.4+0.9i, the usual Durand-Kerner seed.
    // No two guesses start equal, so the product d below starts nonzero.
    for (int i = 0; i < N; ++i) roots[i] = std::pow (cd (0.4, 0.9), i);
    // Runs a fixed 500 sweeps with no convergence test. Each root is updated in place, so later
    // roots in the same sweep already use the newer guesses.
    for (int iter = 0; iter < 500; ++iter)
        for (int i = 0; i < N; ++i)
        {
            // Horner evaluation of the polynomial at the current guess, starting from the leading
            // coefficient.
            cd v = static_cast<double> (s.a[0]);
            for (int k = 1; k <= N; ++k) v = v * roots[i] + static_cast<double> (s.a[k]);
            // Starts d at a0 so that v / d is the Weierstrass correction for a polynomial that is
            // not monic.
            cd d = static_cast<double> (s.a[0]);
            for (int j = 0; j < N; ++j)
                if (j != i) d *= roots[i] - roots[j];
            roots[i] -= v / d;
        }
    // The largest modulus of all roots. Below 1 means every pole lies inside the unit circle,
    // which is the stability condition the tests check.
    double r = 0.0;
    for (const auto& z : roots) r = std::max (r, std::abs (z));
    return r;
}

// A model run directly, prepared at rate in channel mode 1 with the given knobs.
template <class M>
void prepareWith (M& m, float rate, std::vector<float> knobs)
{
    // prepare receives the knob array as its initial values in channel mode 1. Each knob is then
    // also sent through setParameter, as a host would, so the targets follow the same path as a
    // live knob move.
    m.prepare (rate, knobs.data(), 1, 0, 0);
    for (int i = 0; i < static_cast<int> (knobs.size()); ++i) m.setParameter (i, knobs[static_cast<std::size_t> (i)]);
}

template <class M>
std::vector<float> play (M& m, const std::vector<float>& in)
{
    // The same input feeds both channels. Only the right output is returned; the left is
    // discarded.
    std::vector<float> l (in.size()), r (in.size());
    m.processStereo (in.data(), in.data(), l.data(), r.data(), static_cast<int> (in.size()));
    return r;
}

// Feeds n zero samples only to advance the glides of the smoothed values; the output is ignored.
template <class M>
void playSamples (M& m, int n) { play (m, std::vector<float> (static_cast<std::size_t> (n), 0.0f)); }

// Six knobs at 0.5, the default position the six-knob models are checked at.
const std::vector<float> kHalves (6, 0.5f);
} // namespace

//==============================================================================
// Targets at the default knobs: presence, master, preamp, bass, middle, treble.
template <class M>
std::array<float, 6> defaultTargets()
{
    M m;
    prepareWith (m, 48000.0f, kHalves);
    // The order matches the expected arrays below. Presence is read from presenceTarget, the other
    // five from the target of their smoothed values.
    return { m.presenceTarget, m.master.target, m.preamp.target, m.bass.target, m.middle.target, m.treble.target };
}

TEST (PassiveFamily, DefaultTargetsOfTheSixKnobModels)
{
    // Pairs a model name with a pointer to its defaultTargets instantiation, so one loop checks
    // five models with different types.
    struct Case
    {
        const char* name;
        std::array<float, 6> (*targets)();
        std::array<float, 6> expected;
    };
    const Case cases[] = {
        { "Soldano", defaultTargets<Soldano>, { 0.94296875f, 0.300390625f, 0.0507188125f, 0.05703125f, 0.5f, 0.5f } },
        { "JCM900", defaultTargets<JCM900>, { 0.94296875f, 0.5f, 0.25390625f, 0.25390625f, 0.5f, 0.5f } },
        { "JTM45", defaultTargets<JTM45>, { 0.94296875f, 0.5f, 0.100016f, 0.05703125f, 0.74609375f, 0.74609375f } },
        { "MatchlessCheiftainReverb", defaultTargets<MatchlessCheiftainReverb>,
          { 0.94296875f, 0.5f, 0.10141850f, 0.25390625f, 0.25390625f, 0.032421875f } },
        { "Bassman", defaultTargets<Bassman>, { 0.25390625f, 0.5f, 0.25390625f, 0.25390625f, 0.25390625f, 0.25390625f } },
    };
    for (const auto& c : cases)
    {
        const auto t = c.targets();
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_FLOAT_EQ (t[i], c.expected[i]) << c.name << " knob " << i;
    }
}

//==============================================================================
TEST (Soldano, PresenceAndPreampLawsAtTheirEnds)
{
    Soldano m;
    std::vector<float> corners { 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f };
    // Presence, master and preamp at 1, the tone knobs at 0. The model is then prepared again with
    // only presence moved to 0, which checks both ends of the presence law.
    prepareWith (m, 48000.0f, corners);
    EXPECT_EQ (m.presenceTarget, 1.0f);
    EXPECT_FLOAT_EQ (m.preamp.target, 0.192008f);
    corners[0] = 0.0f;
    prepareWith (m, 48000.0f, corners);
    EXPECT_NEAR (m.presenceTarget, 0.0f, 1.0e-12f);
}

TEST (Soldano, CurveSaturatesBelowItsCeilingWithItsKneeSlope)
{
    EXPECT_EQ (Soldano::curve (0.0f), 0.0f);
    // Checks the slope at the origin by dividing a tiny input's output by the input itself.
    EXPECT_NEAR (Soldano::curve (1.0e-6f) / 1.0e-6f, 0.4951 / 0.03848, 1.0e-3);
    EXPECT_LT (Soldano::curve (1.0e6f), 0.409f);
    EXPECT_GT (Soldano::curve (1.0e6f), 0.4085f);
    // The curve is odd: a negative input gives exactly the negated output.
    EXPECT_EQ (Soldano::curve (-0.7f), -Soldano::curve (0.7f));
}

TEST (Soldano, FixedSectionsHaveTheirVoicedGains)
{
    Soldano m;
    // At 192 kHz, 96000 Hz is Nyquist. So each pair of checks reads a section's DC gain and its
    // top gain: sectionA passes only the top, sectionB only DC with gain 2.
    prepareWith (m, 192000.0f, kHalves);
    EXPECT_NEAR (gainAt (m.sectionA, 0.0, 192000.0), 0.0, 1.0e-9);
    EXPECT_NEAR (gainAt (m.sectionA, 96000.0, 192000.0), 1.0, 1.0e-9);
    EXPECT_NEAR (gainAt (m.sectionB, 0.0, 192000.0), 2.0, 1.0e-9);
    EXPECT_NEAR (gainAt (m.sectionB, 96000.0, 192000.0), 0.0, 1.0e-9);
    EXPECT_NEAR (gainAt (m.presence, 0.0, 192000.0), 0.0, 1.0e-6);
}

TEST (Soldano, MiddleGlideLandsOnTheThousandFirstSample)
{
    Soldano m;
    prepareWith (m, 48000.0f, kHalves);
    playSamples (m, 12000);
    // 12000 samples (0.25 s at 48 kHz) are enough for the middle value to have settled.
    ASSERT_EQ (m.middle.value, 0.5f);
    // Parameter 4 is middle, and its value runs inverted: knob 0.6 gives 1 - 0.6 = 0.4. The glide
    // is still short of it after 1000 samples and lands exactly on sample 1001.
    m.setParameter (4, 0.6f);
    playSamples (m, 1000);
    EXPECT_NE (m.middle.value, m.middle.target);
    playSamples (m, 1);
    EXPECT_EQ (m.middle.value, 1.0f - 0.6f);
}

//==============================================================================
TEST (JCM900, ResonantBoostPeaksNear1562Hz)
{
    JCM900 m;
    prepareWith (m, 192000.0f, kHalves);
    // The resonant section peaks at a gain of about 18.5 near 1562 Hz while staying at unity for
    // DC.
    EXPECT_NEAR (gainAt (m.sectionA, 1562.0, 192000.0), 18.54, 0.2);
    EXPECT_NEAR (gainAt (m.sectionA, 0.0, 192000.0), 1.0, 1.0e-9);
    EXPECT_NEAR (gainAt (m.sectionB, 0.0, 192000.0), 0.0, 1.0e-8);
}

TEST (JCM900, ToneStackConstantTermFollowsBassAndTrebleOnly)
{
    double q[4], r[4];
    // Fills q with the tone-stack denominator coefficients for the three arguments. The expected
    // q[0] is linear in the first and third argument only.
    JCM900::denominatorPolynomial (0.25, 0.5, 0.5, q);
    EXPECT_NEAR (q[0], -80.84705849 - 68.39852664 * 0.25 + 15.04767586 * 0.5, 1.0e-9);
    // Only the second argument moves, from 0.5 to 0.9. q[1] changes but q[0] must stay bit for bit
    // the same.
    JCM900::denominatorPolynomial (0.25, 0.9, 0.5, r);
    EXPECT_EQ (q[0], r[0]);
    EXPECT_NE (q[1], r[1]);
}

TEST (JCM900, ToneStackGainsAtTheVoicingFrequencies)
{
    struct Case { float treble; double f, expectedDb; };
    const Case cases[] = { { 0.5f, 50.0, -11.1 }, { 0.5f, 1000.0, -15.2 }, { 0.5f, 10000.0, -10.5 },
                           { 1.0f, 10000.0, -6.2 }, { 0.0f, 10000.0, -17.2 } };
    for (const auto& c : cases)
    {
        JCM900 m;
        prepareWith (m, 192000.0f, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, c.treble });
        // Copies each target into its value so the tone stack is designed at the knob positions at
        // once, without waiting for the glides.
        for (auto* s : { &m.bass, &m.middle, &m.treble }) s->value = s->target;
        m.updateToneStack();
        EXPECT_NEAR (dB (gainAt (m.toneStack, c.f, 192000.0)), c.expectedDb, 0.2) << c.treble << " " << c.f;
    }
}

TEST (JCM900, FittedToneStackIsStableAcrossThePotRange)
{
    JCM900 m;
    // Sweeps 11 × 11 × 11 = 1331 combinations of values in steps of 0.1. The values are written
    // directly and the stack redesigned each time.
    prepareWith (m, 44100.0f, kHalves);
    for (int b = 0; b <= 10; ++b)
        for (int mid = 0; mid <= 10; ++mid)
            for (int t = 0; t <= 10; ++t)
            {
                m.bass.value = b * 0.1f;
                m.middle.value = mid * 0.1f;
                m.treble.value = t * 0.1f;
                m.updateToneStack();
                // The margin of 1e-9 also rejects poles sitting practically on the unit circle.
                // The message names the first failing combination.
                ASSERT_LT (poleRadius (m.toneStack), 1.0 - 1.0e-9) << b << " " << mid << " " << t;
            }
}

//==============================================================================
TEST (JTM45, GlideLandings)
{
    JTM45 m;
    prepareWith (m, 48000.0f, kHalves);
    // The preamp glide lands on sample 1001. The master glide lands after 1000 + 1 + 3999 + 1 =
    // 5001 samples in all.
    playSamples (m, 1000);
    EXPECT_NE (m.preamp.value, m.preamp.target);
    playSamples (m, 1);
    EXPECT_EQ (m.preamp.value, m.preamp.target);
    playSamples (m, 3999);
    EXPECT_NE (m.master.value, 0.5f);
    playSamples (m, 1);
    EXPECT_EQ (m.master.value, 0.5f);
}

TEST (JTM45, InputCornersAndCurve)
{
    for (float rate : { 48000.0f, 192000.0f })
    {
        JTM45 m;
        prepareWith (m, rate, kHalves);
        const double w = std::sqrt (0.5);
        // Corners of the bilinear sections sit where the warped frequency lands.
        const auto warped = [rate] (double f) { return rate / kPi * std::atan (kPi * f / rate); };
        // A gain of √0.5 (about -3 dB) marks each corner: 780 Hz for the high-pass, 2123 Hz for
        // the low-pass.
        EXPECT_NEAR (gainAt (m.inputHighPass, warped (780.0), rate), w, 0.01);
        EXPECT_NEAR (gainAt (m.inputLowPass, warped (2123.0), rate), w, 0.01);
        EXPECT_NEAR (gainAt (m.inputLowPass, 0.0, rate), 1.0, 1.0e-6);
    }
    // Together, the two checks fit a curve of the form 0.4267·x/(|x|+0.02243): first its slope
    // near zero, then its value at x = -10.
    EXPECT_NEAR (JTM45::kCurve (1.0e-6f) / 1.0e-6f, 0.4267 / 0.02243, 1.0e-3);
    EXPECT_NEAR (JTM45::kCurve (-10.0f), -0.4267 * 10.0 / 10.02243, 1.0e-6);
}

//==============================================================================
TEST (Tweed5E3, DefaultTargetsAndTheToneFilterPole)
{
    Tweed5E3 m;
    prepareWith (m, 192000.0f, { 0.5f, 0.5f, 0.5f });
    // Tweed5E3 has three knobs. At 0.5 each, its preamp, master and tone targets follow their own
    // laws rather than the knob value.
    EXPECT_FLOAT_EQ (m.preamp.target, 0.0653125f);
    EXPECT_FLOAT_EQ (m.master.target, 0.819921875f);
    EXPECT_FLOAT_EQ (m.tone.target, 0.84453125f);

    // A fresh model starts dark: the tone pole near 159 Hz.
    EXPECT_NEAR (gainAt (m.toneFilter, 159.0, 192000.0), std::sqrt (0.5), 0.01);
    EXPECT_NEAR (gainAt (m.toneFilter, 0.0, 192000.0), 1.0, 1.0e-6);
    EXPECT_NEAR (gainAt (m.fixedSection, 0.0, 192000.0), 1.0, 1.0e-4);
    // A top gain of 0.8913 is about -1.0 dB against unity at DC.
    EXPECT_NEAR (gainAt (m.fixedSection, 96000.0, 192000.0), 0.8913, 1.0e-4);
    // The output filter blocks DC and has a gain of 101 at Nyquist.
    EXPECT_NEAR (gainAt (m.outputFilter, 96000.0, 192000.0), 101.0, 1.0e-3);
    EXPECT_NEAR (gainAt (m.outputFilter, 0.0, 192000.0), 0.0, 1.0e-9);
}

TEST (Tweed5E3, ToneGlideRedesignsOnlyTheToneFilter)
{
    Tweed5E3 m;
    prepareWith (m, 48000.0f, { 0.5f, 0.5f, 0.0f });
    playSamples (m, 10000); // tone target 0: nothing moved it
    // The leading denominator coefficients serve as fingerprints: a redesign of a section changes
    // them.
    const float before = m.toneFilter.a[0];
    const float fixed = m.fixedSection.a[0];
    // Parameter 2 is tone. Midway through its glide, the tone filter has been redesigned while the
    // fixed section is untouched.
    m.setParameter (2, 1.0f);
    playSamples (m, 5000);
    EXPECT_NE (m.toneFilter.a[0], before);
    EXPECT_EQ (m.fixedSection.a[0], fixed);
    playSamples (m, 5000);
    // By sample 10000 after the knob move, the tone value has landed exactly on 1.
    EXPECT_EQ (m.tone.value, 1.0f);
    EXPECT_GT (gainAt (m.toneFilter, 5000.0, 48000.0), 0.98); // the pole has moved near 28.9 kHz
}

//==============================================================================
TEST (MatchlessCheiftainReverb, InvertedBassLawAndPreampCeiling)
{
    struct Case { float knob, bass; };
    // The bass law is inverted: knob 1 gives 0, knob 0 gives 1, and knob 0.5 gives 0.25390625. At
    // preamp 1, the preamp target is the same for every bass knob.
    for (const auto& c : { Case { 1.0f, 0.0f }, Case { 0.0f, 1.0f }, Case { 0.5f, 0.25390625f } })
    {
        MatchlessCheiftainReverb m;
        prepareWith (m, 48000.0f, { 0.5f, 0.5f, 1.0f, c.knob, 0.5f, 0.5f });
        EXPECT_EQ (m.bass.target, c.bass) << c.knob;
        EXPECT_FLOAT_EQ (m.preamp.target, 0.381568f);
    }
}

TEST (MatchlessCheiftainReverb, MiddleNotchDepthAndTrebleAtZero)
{
    MatchlessCheiftainReverb m;
    prepareWith (m, 192000.0f, kHalves);
    // Fresh: every smoothed value 0, so m = 0 and t = 0.
    EXPECT_NEAR (gainAt (m.middleSection, 448.4, 192000.0), 0.000336 / 0.003336, 0.002);
    EXPECT_NEAR (gainAt (m.middleSection, 96000.0, 192000.0), 1.0, 1.0e-6);
    // With the treble value at 0, the numerator is rate·(1 - z⁻²). Its zeros at z = ±1 block DC
    // and Nyquist.
    EXPECT_EQ (m.trebleSection.b[0], 192000.0f);
    EXPECT_EQ (m.trebleSection.b[1], 0.0f);
    EXPECT_EQ (m.trebleSection.b[2], -192000.0f);
}

TEST (MatchlessCheiftainReverb, PresenceTopGainRunsFromAbout1To3)
{
    for (float knob : { 0.0f, 1.0f })
    {
        MatchlessCheiftainReverb m;
        prepareWith (m, 48000.0f, { knob, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f });
        const double P = knob;
        // The top gain runs from 0.00576/0.00564 ≈ 1.02 at knob 0 to 0.00018/0.00006 = 3 at knob
        // 1.
        EXPECT_NEAR (gainAt (m.presence, 24000.0, 48000.0), (0.00576 - 0.00558 * P) / (0.00564 - 0.00558 * P), 1.0e-4);
        EXPECT_NEAR (gainAt (m.presence, 0.0, 48000.0), 0.0, 1.0e-6);
    }
}

TEST (MatchlessCheiftainReverb, EachToneKnobRedesignsOnlyItsOwnSection)
{
    MatchlessCheiftainReverb m;
    prepareWith (m, 48000.0f, kHalves);
    // The sections are left to settle before their fingerprints are taken. Parameter 5 is treble;
    // only the treble section may change within the next 100 samples.
    playSamples (m, 12000);
    const float bassA0 = m.bassSection.a[0], midA0 = m.middleSection.a[0], trebleA0 = m.trebleSection.a[0];
    m.setParameter (5, 0.9f);
    playSamples (m, 100);
    EXPECT_EQ (m.bassSection.a[0], bassA0);
    EXPECT_EQ (m.middleSection.a[0], midA0);
    EXPECT_NE (m.trebleSection.a[0], trebleA0);
}

//==============================================================================
TEST (Bassman, PresenceFallsAsTheKnobRises)
{
    Bassman m;
    prepareWith (m, 48000.0f, { 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f });
    // The presence law is inverted: knob 1 gives target 0 and knob 0 gives target 1.
    EXPECT_EQ (m.presenceTarget, 0.0f);
    EXPECT_NEAR (gainAt (m.presence, 24000.0, 48000.0), 6.0, 1.0e-3);
    prepareWith (m, 48000.0f, { 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f });
    EXPECT_EQ (m.presenceTarget, 1.0f);
}

TEST (Bassman, InputNetworkGainIsThePreampValueAndStaysStableAtItsEnds)
{
    Bassman m;
    prepareWith (m, 48000.0f, kHalves);
    for (float v : { 0.0f, 0.25390625f, 1.0f })
    {
        // Writes the preamp value directly, skipping the glide, and redesigns the input network
        // and s1 from it. The network's DC gain must then equal the value, including at 0.
        m.preamp.value = v;
        m.designInputNetwork();
        m.designS1();
        EXPECT_NEAR (gainAt (m.inputNetwork, 0.0, 48000.0), v, 1.0e-9) << v;
        EXPECT_LT (poleRadius (m.inputNetwork), 1.0) << v;
        EXPECT_NEAR (gainAt (m.s1, 0.0, 48000.0), 1.0, 1.0e-5);
    }
    // s3 is checked at 200 Hz: about 1.014 times the -3 dB gain of √0.5.
    EXPECT_NEAR (gainAt (m.s3, 200.0, 48000.0), 1.014 * std::sqrt (0.5), 0.01);
}

TEST (Bassman, PreampZeroIsSilentEvenAfterPlaying)
{
    for (float rate : { 44100.0f, 96000.0f, 192000.0f })
    {
        Bassman m;
        // Master and preamp start at 1 and one second of noise is played before preamp is set to
        // 0. The filters then hold signal when the knob moves.
        prepareWith (m, rate, { 0.5f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f });
        const int second = static_cast<int> (rate);
        play (m, testsig::noise (second, 1.0f, 9));
        m.setParameter (2, 0.0f);
        // The input keeps playing loud, including a tone at half the sample rate.
        auto in = testsig::noise (2 * second, 1.0f, 10);
        // From the midpoint on, the input alternates +1 and -1 each sample: a tone at exactly half
        // the sample rate.
        for (std::size_t i = in.size() / 2; i < in.size(); ++i) in[i] = (i & 1) ? 1.0f : -1.0f;
        const auto out = play (m, in);
        EXPECT_EQ (m.preamp.value, 0.0f);
        // The last quarter second of the output must be below 1e-6, whatever the rate.
        EXPECT_LT (testsig::peak (out, 2 * second - second / 4, 2 * second), 1.0e-6f) << rate;
    }
}

//==============================================================================
TEST (FenderBlackface, DefaultTargetsAndGlides)
{
    FenderBlackface m;
    // FenderBlackface has five knobs, so it is prepared with five values.
    prepareWith (m, 48000.0f, std::vector<float> (5, 0.5f));
    EXPECT_EQ (m.master.target, 0.5f);
    EXPECT_FLOAT_EQ (m.preamp.target, 0.14f);
    EXPECT_FLOAT_EQ (m.bass.target, 0.032421876f);
    EXPECT_EQ (m.middle.target, 0.5f);
    EXPECT_EQ (m.treble.target, 0.74609375f);
    // The preamp has landed by sample 1400. Master lands at 1400 + 3601 = 5001 samples.
    playSamples (m, 1400);
    EXPECT_EQ (m.preamp.value, m.preamp.target);
    EXPECT_NE (m.master.value, 0.5f);
    playSamples (m, 3601);
    EXPECT_EQ (m.master.value, 0.5f);
}

TEST (FenderBlackface, CurveAndFixedSections)
{
    // The curve saturates near 1.6625 for a very large input. Its slope near zero is
    // 7·0.2375/0.4189.
    EXPECT_NEAR (FenderBlackface::curve (1.0e7f), 1.6625f, 1.0e-5f);
    EXPECT_NEAR (FenderBlackface::curve (1.0e-6f) / 1.0e-6f, 7.0 * 0.2375 / 0.4189, 1.0e-3);
    FenderBlackface m;
    prepareWith (m, 192000.0f, std::vector<float> (5, 0.5f));
    EXPECT_NEAR (gainAt (m.inputSection1, 0.0, 192000.0), 1.0, 1.0e-9);
    EXPECT_NEAR (gainAt (m.inputSection2, 0.0, 192000.0), 1.0, 1.0e-9);
    // The output band-pass has a gain of about 0.95 at 1089 Hz and blocks DC.
    EXPECT_NEAR (gainAt (m.outputBandPass, 1089.0, 192000.0), 0.95, 0.01);
    EXPECT_NEAR (gainAt (m.outputBandPass, 0.0, 192000.0), 0.0, 1.0e-9);
}

//==============================================================================
TEST (PassiveFamily, LowestRateStaysFiniteAndFallsSilent)
{
    // 8000 Hz is the lowest rate checked. Each model is built through createAmpModel only to read
    // its parameter count.
    const float rate = 8000.0f;
    for (int id : { 903, 904, 905, 906, 907, 908, 918 })
    {
        std::unique_ptr<IAudioProcessor> m (createAmpModel (id));
        const int n = m->getNumParameters();
        for (float knob : { 0.0f, 0.5f, 1.0f })
        {
            AudioProcessorDuplicator amp (id);
            const std::vector<float> knobs (static_cast<std::size_t> (n), knob);
            // Each model runs through AudioProcessorDuplicator in channel mode 3, with every knob
            // at the same position.
            amp.prepare (rate, knobs.data(), 3, 0, 0);
            for (int i = 0; i < n; ++i) amp.setParameter (i, knob);
            auto in = testsig::noise (static_cast<int> (rate * 2.0f), 1.0f, 3);
            // Two seconds of noise are followed by six seconds of silence and run in 64-sample
            // blocks. The tail shows whether the model decays instead of ringing or blowing up.
            in.resize (in.size() + static_cast<std::size_t> (rate * 6.0f), 0.0f);
            const auto out = testsig::runStereo (amp, in, 64);
            ASSERT_TRUE (testsig::allFinite (out)) << id;
            const int len = static_cast<int> (out.size());
            // The last 800 samples (0.1 s at 8 kHz) must have fallen below 1e-4.
            EXPECT_LT (testsig::peak (out, len - 800, len), 1.0e-4f) << id << " knobs " << knob;
        }
    }
}
