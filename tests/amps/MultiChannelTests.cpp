// The multi-channel amplifiers (index routing, channel switching, defaults, a switch while the
// audio thread runs), the tone stacks they share, and per channel the values that show its
// chain is the one intended.
#include "amps/CarvinLeadCH.h"
#include "support/SectionResponse.h"
#include "amps/CarvinLegacy.h"
#include "amps/CarvinLegacyCLN.h"
#include "amps/EnglPowerball.h"
#include "amps/EnglPowerballCH1.h"
#include "amps/EnglPowerballCH2.h"
#include "amps/EnglPowerballCH3.h"
#include "amps/EnglSavage120.h"
#include "amps/MesaF100.h"
#include "amps/MesaF100CH1.h"
#include "amps/MesaF100CH2.h"
#include "core/ModuleFactories.h"
#include "dsp/ModuleHolders.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Exercises the multi-channel amplifiers that createAmpModel builds for ids 919, 914 and 922, both
// directly and through an AudioProcessorDuplicator holder. It checks how a flat parameter index is
// split across channels, what out-of-range indices and channel numbers do, defaults, and the knob
// copy and fresh state of a channel switch. It also runs a switch while another thread processes
// audio. The shared tone-stack designers are checked for stability and for their DC and Nyquist
// values, and each channel class for its targets, curves and section gains.
constexpr double kPi = 3.141592653589793;
using testsig::dcGain;
using testsig::nyquistGain;

// The buffer is pre-filled with "-", so an index for which getParameterName writes nothing comes
// back as "-"; the out-of-range test relies on this.
std::string nameOf (const IAudioProcessor& p, int index)
{
    char buf[kMaxParameterNameLength] = "-";
    p.getParameterName (index, buf);
    return buf;
}

// A reference dynamic_cast throws std::bad_cast when channel i is not a T, so a wrong channel
// class fails the test instead of being read as the wrong type.
template <class T>
T& channel (MultiChannelProcessor& amp, int i) { return dynamic_cast<T&> (*amp.getChannel (i)); }

// Prepares with every knob at 0.5 and then sets each index again through setParameter, so both
// paths hold 0.5 before any audio runs.
std::unique_ptr<AudioProcessorDuplicator> makeHolder (int id, float rate)
{
    auto h = std::make_unique<AudioProcessorDuplicator> (id);
    std::vector<float> knobs (static_cast<std::size_t> (h->getNumParameters()), 0.5f);
    h->prepare (rate, knobs.data(), 3, 0, 0);
    for (int i = 0; i < h->getNumParameters(); ++i)
        h->setParameter (i, knobs[static_cast<std::size_t> (i)]);
    return h;
}
}

//==============================================================================
struct RouteCase
{
    // amp is the factory id, index the flat index on the whole amplifier, channel and channelIndex
    // where that index must land, and name the name the amplifier must report for it.
    int amp, index, channel, channelIndex;
    const char* name;
};

TEST (MultiChannel, SplitIndicesReachTheirChannelWithTheChannelsOwnIndexAndName)
{
    // For 919 the ten indices split five and five, so index 7 lands on channel 1, index 7 − 5 = 2.
    // For 914 channel 0 takes indices 0 to 4 and channel 1 takes 5 to 10, so index 10 becomes
    // channel 1's index 5.
    const RouteCase cases[] = {
        { 919, 0, 0, 0, "Master Volume" }, { 919, 4, 0, 4, "Treble" }, { 919, 5, 1, 0, "Master Volume" },
        { 919, 7, 1, 2, "Bass" },          { 919, 9, 1, 4, "Treble" },
        { 914, 0, 0, 0, "Presence" },      { 914, 4, 0, 4, "Treble" }, { 914, 5, 1, 0, "Presence" },
        { 914, 7, 1, 2, "Preamp Volume" }, { 914, 10, 1, 5, "Treble" },
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<IAudioProcessor> p (createAmpModel (c.amp));
        auto& amp = dynamic_cast<MultiChannelProcessor&> (*p);
        // Routing must not depend on which channel is selected, so each case is checked with both
        // channels current.
        for (int current : { 0, 1 })
        {
            amp.selectChannel (current);
            amp.setParameter (c.index, 0.3f);
            EXPECT_EQ (amp.getChannel (c.channel)->getParameter (c.channelIndex), 0.3f) << c.amp << " " << c.index;
            // The other channel still reads 0.0, so a write reaches one channel only and fresh
            // channels start at 0 rather than at their defaults.
            EXPECT_EQ (amp.getChannel (1 - c.channel)->getParameter (c.channelIndex), 0.0f) << c.amp << " " << c.index;
            EXPECT_EQ (amp.getParameter (c.index), 0.3f);
            EXPECT_EQ (nameOf (amp, c.index), c.name);
            // Putting the knob back to 0 keeps the other-channel check valid on the next pass.
            amp.setParameter (c.index, 0.0f);
        }
    }
}

TEST (MultiChannel, IndicesBeyondTheCountChangeNothingAndReadZero)
{
    for (int id : { 919, 914 })
    {
        std::unique_ptr<IAudioProcessor> p (createAmpModel (id));
        auto& amp = dynamic_cast<MultiChannelProcessor&> (*p);
        // Covers the count itself, past it, and negatives; setting any of them must leave every
        // channel knob at 0, which the loop below checks.
        for (int index : { amp.getNumParameters(), amp.getNumParameters() + 7, -1, -100 })
        {
            amp.setParameter (index, 0.9f);
            EXPECT_EQ (amp.getParameter (index), 0.0f) << id << " " << index;
            EXPECT_EQ (nameOf (amp, index), "-");
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < amp.getChannel (ch)->getNumParameters(); ++i)
                EXPECT_EQ (amp.getChannel (ch)->getParameter (i), 0.0f);
    }
}

TEST (MultiChannel, ClassShapeAndDefaults)
{
    struct Shape { int id, channels, parameters; float default0; };
    // 914 is the only one whose first default is 0.0. 922 has three channels but only six
    // parameters, which it shares across channels instead of splitting them.
    for (const Shape s : { Shape { 919, 2, 10, 0.5f }, Shape { 914, 2, 11, 0.0f }, Shape { 922, 3, 6, 0.5f } })
    {
        std::unique_ptr<IAudioProcessor> p (createAmpModel (s.id));
        EXPECT_TRUE (p->isMultiChannel());
        EXPECT_EQ (p->getNumChannels(), s.channels);
        EXPECT_EQ (p->getNumParameters(), s.parameters);
        EXPECT_EQ (p->getDefaultParameter (0), s.default0) << s.id;
        for (int i = 1; i < s.parameters; ++i)
            EXPECT_EQ (p->getDefaultParameter (i), 0.5f);
        // After resetToDefaults each parameter must read back exactly its getDefaultParameter
        // value.
        p->resetToDefaults();
        EXPECT_EQ (p->getParameter (0), s.default0);
        for (int i = 1; i < s.parameters; ++i)
            EXPECT_EQ (p->getParameter (i), 0.5f) << s.id << " " << i;
    }
    std::unique_ptr<IAudioProcessor> mesa (createAmpModel (919));
    auto& m = dynamic_cast<MultiChannelProcessor&> (*mesa);
    EXPECT_NE (dynamic_cast<MesaF100CH1*> (m.getChannel (0)), nullptr);
    EXPECT_NE (dynamic_cast<MesaF100CH2*> (m.getChannel (1)), nullptr);
    // The holder asks its instances, so the chain sees the same rule.
    AudioProcessorDuplicator holder (914);
    EXPECT_EQ (holder.getDefaultParameter (0), 0.0f);
    EXPECT_EQ (holder.getDefaultParameter (5), 0.5f);
}

TEST (MultiChannel, PowerballSwitchCarriesTheSixKnobsToTheNewChannel)
{
    EnglPowerball amp;
    const float values[6] = { 0.1f, 0.2f, 0.3f, 0.4f, 0.6f, 0.8f };
    for (int i = 0; i < 6; ++i)
        amp.setParameter (i, values[i]);
    // setParameter wrote only to the current channel 0, so channel 2 still holds 0 before the
    // switch.
    EXPECT_EQ (amp.getChannel (2)->getParameter (5), 0.0f);
    // The switch copies the six values into channel 2; channel 0 keeps them and the never-selected
    // channel 1 stays at 0.
    amp.selectChannel (2);
    EXPECT_EQ (amp.getCurrentChannelIndex(), 2);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (amp.getParameter (i), values[i]);
        EXPECT_EQ (amp.getChannel (2)->getParameter (i), values[i]);
        EXPECT_EQ (amp.getChannel (0)->getParameter (i), values[i]);
        EXPECT_EQ (amp.getChannel (1)->getParameter (i), 0.0f);
    }
    // The new channel's presence stage follows the copied value before it sounds.
    amp.prepare (48000.0f, nullptr, 3, 0, 0);
    std::vector<float> buf (64, 0.0f);
    // The zero buffer serves as both inputs and both outputs, so it is processed in place.
    amp.processStereo (buf.data(), buf.data(), buf.data(), buf.data(), 64);
    const auto& ch3 = channel<EnglPowerballCH3> (amp, 2);
    EXPECT_EQ (ch3.presenceTarget, amp::channelPresenceLaw (0.1f));
}

TEST (MultiChannel, SelectChannelOutOfRangeKeepsTheCurrentChannel)
{
    for (int id : { 919, 914, 922 })
    {
        std::unique_ptr<IAudioProcessor> p (createAmpModel (id));
        auto& amp = dynamic_cast<MultiChannelProcessor&> (*p);
        // For 922, whose channels share one set of knobs, the value set here must also survive the
        // rejected switches below.
        amp.setParameter (1, 0.7f);
        const int last = amp.getNumChannels() - 1;
        amp.selectChannel (last);
        // 3 is out of range for the two-channel amplifiers and equals last + 1 for 922.
        for (int bad : { last + 1, 3, -1, -1000 })
        {
            amp.selectChannel (bad);
            EXPECT_EQ (amp.getCurrentChannelIndex(), last) << id << " " << bad;
        }
        if (id == 922)
            EXPECT_EQ (amp.getParameter (1), 0.7f);
    }
}

// An audio thread processes 256-sample noise blocks in a loop while this thread switches channels,
// changes knobs and changes the sample rate. finite and blocks are atomics because both threads
// touch them.
TEST (MultiChannel, SwitchingWhileAudioRunsOnAnotherThreadStaysFinite)
{
    for (int id : { 919, 914, 922 })
    {
        auto holder = makeHolder (id, 48000.0f);
        std::atomic<bool> stop { false };
        std::atomic<bool> finite { true };
        std::atomic<int> blocks { 0 };
        std::thread audio ([&] {
            const auto in = testsig::noise (256, 0.8f, 9);
            std::vector<float> l (256), r (256);
            while (! stop.load())
            {
                holder->processStereo (in.data(), in.data(), l.data(), r.data(), 256);
                for (int i = 0; i < 256; ++i)
                    if (! std::isfinite (l[static_cast<std::size_t> (i)]) || ! std::isfinite (r[static_cast<std::size_t> (i)]))
                        finite = false;
                ++blocks;
            }
        });
        // Runs at least 3000 iterations and keeps going until the audio thread has finished 200
        // blocks, so the two threads surely overlap.
        for (int k = 0; k < 3000 || blocks.load() < 200; ++k)
        {
            // Cycles through every channel and every index, with values 0.0 to 1.0 in 0.1 steps.
            // Every 500 iterations the rate alternates: k = 0, 1000, 2000 give 96000 and k = 500,
            // 1500, 2500 give 48000.
            holder->selectChannel (k % holder->getNumChannels());
            holder->setParameter (k % holder->getNumParameters(), static_cast<float> (k % 11) / 10.0f);
            if (k % 500 == 0)
                holder->setSampleRate (k % 1000 == 0 ? 96000.0f : 48000.0f);
            // Yields so the audio thread gets time to run between changes.
            std::this_thread::yield();
        }
        stop = true;
        audio.join();
        EXPECT_TRUE (finite.load()) << id;
    }
}

TEST (MultiChannel, ASwitchResumesTheNewChannelFromItsOwnState)
{
    // A channel that has never sounded rises from silence when first selected.
    auto holder = makeHolder (914, 48000.0f);
    const auto tone = testsig::sine (12000, 48000.0, 440.0, 0.3f);
    // Channel 0 sounds the tone for 12000 samples before the switch.
    auto first = testsig::runStereo (*holder, tone, 128);
    EXPECT_GT (testsig::rms (first, 8000), 1.0e-3);
    holder->selectChannel (1);
    auto second = testsig::runStereo (*holder, tone, 128);
    // If channel 1 took over channel 0's state, its first 64 samples would already be loud; a
    // lower peak there than at the end shows it rises from silence.
    EXPECT_LT (testsig::peak (second, 0, 64), testsig::peak (second, 10000, 12000));
    EXPECT_TRUE (testsig::allFinite (second));
}

//==============================================================================
// Every channel, not only the one a new amplifier starts on, falls silent after the input
// stops, whatever its tone knobs.
TEST (MultiChannel, EveryChannelDecaysAtItsToneKnobCorners)
{
    // Eight corners per channel: bit 0, 1 and 2 of corner put bass, middle and treble at 0 or 1,
    // so corner 5 gives bass 1, middle 0, treble 1.
    for (int id : { 919, 914, 922 })
        for (int ch = 0; ch < (id == 922 ? 3 : 2); ++ch)
            for (int corner = 0; corner < 8; ++corner)
            {
                auto holder = makeHolder (id, 48000.0f);
                holder->selectChannel (ch);
                const int n = holder->getNumParameters();
                // Bass, Middle and Treble are the channel's last three knobs.
                const int lastOfChannel = (id == 922 || ch == 1) ? n - 1 : 4;
                for (int b = 0; b < 3; ++b)
                    holder->setParameter (lastOfChannel - 2 + b, (corner >> b) & 1 ? 1.0f : 0.0f);
                // The last 4800 noise samples become ±0.8 alternating, a tone at half the sample
                // rate. Then 72000 zeros (1.5 s at 48 kHz) are appended, and the final 4800 output
                // samples must be below 1e-4.
                auto in = testsig::noise (24000, 1.0f, 5);
                for (std::size_t i = in.size() - 4800; i < in.size(); ++i)
                    in[i] = (i & 1) ? 0.8f : -0.8f;
                in.resize (in.size() + 72000, 0.0f);
                const auto out = testsig::runStereo (*holder, in, 256);
                const int len = static_cast<int> (out.size());
                EXPECT_LT (testsig::peak (out, len - 4800, len), 1.0e-4f) << id << " channel " << ch << " corner " << corner;
            }
}

// At a knob extreme the highest coefficient of these tone stacks vanishes; the designers keep
// the pots inside so that a tone at half the sample rate still dies away.
TEST (ChannelToneStacks, StayStrictlyStableAtEveryPotExtremeAndRate)
{
    // Three rates times 27 corners, with each pot at 0, 0.5 or 1. For example corner 14 gives l =
    // pos[2] = 1, m = pos[4 % 3] = 0.5 and t = pos[14 / 9] = 0.5.
    for (float fs : { 8000.0f, 44100.0f, 192000.0f })
        for (int corner = 0; corner < 27; ++corner)
        {
            const double pos[3] = { 0.0, 0.5, 1.0 };
            const double l = pos[corner % 3], m = pos[(corner / 3) % 3], t = pos[corner / 9];
            amp::Section<double, 3> mesa, engl;
            amp::Step4Section carvin;
            amp::designMesaToneStack (l, m, t, fs, mesa);
            amp::designEnglToneStack (l, m, t, fs, engl);
            amp::designCarvinToneStack (l, m, t, fs, carvin);
            double peakM = 0, peakE = 0, peakC = 0, firstM = 0, firstE = 0, firstC = 0;
            // 2000 samples of a ±1 Nyquist tone drive all three stacks, then zeros follow. The
            // peak over the last 1000 of 200000 samples must fall below 1e-6 times the peak seen
            // while driven, floored at 1.
            const int len = 200000;
            for (int i = 0; i < len; ++i)
            {
                const double x = i < 2000 ? ((i & 1) ? 1.0 : -1.0) : 0.0;
                const double ym = std::fabs (mesa.process (x)), ye = std::fabs (engl.process (x)), yc = std::fabs (carvin.process (x));
                if (i < 2000) { firstM = std::max (firstM, ym); firstE = std::max (firstE, ye); firstC = std::max (firstC, yc); }
                if (i >= len - 1000) { peakM = std::max (peakM, ym); peakE = std::max (peakE, ye); peakC = std::max (peakC, yc); }
            }
            EXPECT_LT (peakM, 1.0e-6 * std::max (firstM, 1.0)) << fs << " " << l << " " << m << " " << t;
            EXPECT_LT (peakE, 1.0e-6 * std::max (firstE, 1.0)) << fs << " " << l << " " << m << " " << t;
            EXPECT_LT (peakC, 1.0e-6 * std::max (firstC, 1.0)) << fs << " " << l << " " << m << " " << t;
        }
}

TEST (ChannelToneStacks, ValuesAtDcAndNyquist)
{
    amp::Section<double, 3> mesa, engl;
    amp::Step4Section carvin;
    for (const double v : { 0.2, 0.5, 0.9 })
    {
        amp::designMesaToneStack (v, v, v, 48000.0f, mesa);
        amp::designEnglToneStack (v, v, v, 48000.0f, engl);
        amp::designCarvinToneStack (v, v, v, 48000.0f, carvin);
        // The Mesa and Engl stacks block DC at every setting tried.
        EXPECT_NEAR (dcGain (mesa), 0.0, 1e-9);
        EXPECT_NEAR (dcGain (engl), 0.0, 1e-9);
        // The fourth-order stack's DC gain is B0 / A0 = (l + 0.025 m) / (1.1 + 0.025 m).
        EXPECT_NEAR (dcGain (carvin), (v + 0.025 * v) / (1.1 + 0.025 * v), 1e-9);
    }
    // At Nyquist only the fs³ rows remain: l = m = t = 0.5.
    amp::designMesaToneStack (0.5, 0.5, 0.5, 48000.0f, mesa);
    // These sum the fs³ coefficients weighted by powers of the common pot value 0.5; the result is
    // checked to 1e-6 absolute.
    const double num = 0.25 * 4.688279e-07 + 0.25 * 1.758105e-06;
    const double den = 0.5 * 1.758105e-06 + 0.25 * 5.127805e-07 + 0.25 * 4.395262e-07 + 0.125 * 2.930175e-08
                     - 0.125 * 4.395262e-07 - 0.0625 * 7.325436e-08;
    EXPECT_NEAR (nyquistGain (mesa), num / den, 1e-6);
}

//==============================================================================
TEST (MesaF100Channels, TargetsCurvesAndSections)
{
    MesaF100CH1 c1;
    const float half[5] = { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    // All five knobs are at half, yet the preamp target is 0.25390625 and not 0.5, so its law is
    // not linear.
    c1.prepare (48000.0f, half, 3, 0, 0);
    EXPECT_EQ (c1.master.target, 0.5f);
    EXPECT_EQ (c1.preamp.target, 0.25390625f);
    // The curve is asymmetric: 0.6 maps to 0.5 while −0.6 passes unchanged, and −0.9 maps to
    // −0.77.
    EXPECT_EQ (MesaF100CH1::curve (0.6f), 0.5f);
    EXPECT_EQ (MesaF100CH1::curve (-0.9f), -0.77f);
    EXPECT_EQ (MesaF100CH1::curve (-0.6f), -0.6f);
    // The tolerance is 0.1% of the expected gain of about 0.1065, room for rounding in float
    // coefficients.
    EXPECT_NEAR (dcGain (c1.sections[0]), 22675.0 / 213000.0, 1e-3 * 0.1065); // float coefficients
    EXPECT_NEAR (nyquistGain (c1.sections[6]), 1.742, 1e-3);

    MesaF100CH2 c2;
    const float ones[5] = { 1, 1, 1, 1, 1 };
    c2.prepare (48000.0f, ones, 3, 0, 0);
    EXPECT_FLOAT_EQ (c2.preamp.target, 0.073f);
    // Preparing again with new knobs moves the preamp target, from 0.073 at full to the half
    // value.
    c2.prepare (48000.0f, half, 3, 0, 0);
    EXPECT_FLOAT_EQ (c2.preamp.target, 0.038f / 128.0f + 0.0175f);
    EXPECT_EQ (MesaF100CH2::curve (0.0f), 0.0f);
    EXPECT_NEAR (MesaF100CH2::curve (1.0e4f), 0.8347f, 1e-3);
    EXPECT_NEAR (MesaF100CH2::curve (-1.0e4f), -0.8277f, 1e-3);
    // The input section is the bilinear image (c = fs) of its analog prototype.
    const double fs = 48000.0;
    for (double f : { 100.0, 1000.0, 5000.0 })
    {
        const double w = 2.0 * kPi * f / fs;
        // With c = fs the bilinear map sends z = e^{jw} to s = j fs tan(w/2), so the digital
        // section must equal the analog ratio at that warped s. responseAt gets the normalized
        // frequency w/(2π) with rate 1.
        const std::complex<double> s (0.0, fs * std::tan (w / 2.0));
        const auto analog = (1.4466276000740126e-11 * s * s * s + 1.507844700077145e-06 * s * s + 0.00036900000001887886 * s)
                          / (4.050557280207235e-16 * s * s * s * s + 2.627431560134425e-11 * s * s * s
                             + 4.398618000225043e-07 * s * s + 0.0006550750000335152 * s + 0.2500000000127906);
        EXPECT_NEAR (std::abs (testsig::responseAt (c2.input.b, c2.input.a, w / (2.0 * kPi), 1.0)), std::abs (analog), 1e-6 * std::abs (analog)) << f;
    }
    // The analog numerator has no constant term, so the section passes no DC.
    EXPECT_NEAR (dcGain (c2.input), 0.0, 1e-12);
}

TEST (EnglChannels, TargetsSectionsAndPresence)
{
    EnglPowerballCH1 c1;
    EnglPowerballCH2 c2;
    EnglPowerballCH3 c3;
    EnglSavage120 savage;
    const float half[6] = { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    for (IAudioProcessor* p : std::initializer_list<IAudioProcessor*> { &c1, &c2, &c3, &savage })
        p->prepare (48000.0f, half, 3, 0, 0);
    // Half knobs give the same presence target 0.94296875 on Powerball channel 0 and Savage, and
    // CarvinLeadCH below gives it too.
    EXPECT_EQ (c1.presenceTarget, 0.94296875f);
    EXPECT_EQ (c2.bass.target, 0.0471875f);
    EXPECT_EQ (c3.middle.target, 0.25390625f);
    EXPECT_EQ (c3.master.target, 0.5f);
    EXPECT_EQ (savage.master.target, 0.25390625f);
    EXPECT_EQ (savage.preamp.target, 0.5f);
    EXPECT_EQ (savage.presenceTarget, 0.94296875f);

    // The inverting fourth sections of channels 0 and 1 and the ends of the high-gain chain.
    EXPECT_NEAR (nyquistGain (c1.sections[3]), -2.448, 1e-3);
    EXPECT_NEAR (nyquistGain (c2.sections[3]), -1.616, 1e-3);
    EXPECT_NEAR (dcGain (savage.sections[0]), 1898.0 / 320750.0, 2e-2 * 0.0059); // float coefficients
    EXPECT_NEAR (nyquistGain (savage.sections[9]), 0.505, 1e-3);
    // Channel 3 shares the first three numerators of the Savage chain and, for its sections 3 to
    // 5, the denominators of Savage's sections 9 to 11.
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
        {
            EXPECT_EQ (c3.sections[k].b[j], savage.sections[k].b[j]);
            EXPECT_EQ (c3.sections[3 + k].a[j], savage.sections[9 + k].a[j]);
        }

    // Both presence forms: no DC, and at Nyquist the ratio of the s² terms.
    for (float p : { 0.0f, 0.94296875f, 1.0f })
    {
        amp::Section<float, 2> mixed, dbl;
        amp::designMixedPresence (p, 48000.0f, mixed);
        amp::designDoublePresence (p, 48000.0f, dbl);
        // At p = 0 this is 0.00144 / −0.00141 ≈ −1.021; at p = 1 it is 0.000045 / −0.000015 = −3.
        // Both designs must land within 0.2% of it.
        const double expected = (0.00144 - 0.001395 * p) / (0.001395 * p - 0.00141);
        EXPECT_NEAR (dcGain (mixed), 0.0, 1e-6);
        EXPECT_NEAR (nyquistGain (mixed), expected, 2e-3 * std::fabs (expected)) << p;
        EXPECT_NEAR (nyquistGain (dbl), expected, 2e-3 * std::fabs (expected)) << p;
    }

    // The smoothed preamp value lands on its default target on the 5001st sample.
    for (int i = 0; i < 6; ++i)
        savage.setParameter (i, 0.5f);
    std::vector<float> buf (5000, 0.0f);
    savage.processStereo (buf.data(), buf.data(), buf.data(), buf.data(), 5000);
    // After 5000 samples the value must still differ from 0.5; only the next single sample lands
    // on it.
    EXPECT_NE (savage.preamp.value, 0.5f);
    savage.processStereo (buf.data(), buf.data(), buf.data(), buf.data(), 1);
    EXPECT_EQ (savage.preamp.value, 0.5f);
}

TEST (CarvinChannels, PresenceSwitchStagesAndCurve)
{
    CarvinLegacyCLN clean;
    const float knobs[5] = { 0.0f, 0.5f, 0.5f, 0.5f, 0.5f };
    // Knob 0 at 0.0 selects the presence stage; the DC and Nyquist values of the fixed input and
    // output sections follow.
    clean.prepare (48000.0f, knobs, 3, 0, 0);
    EXPECT_NEAR (dcGain (clean.input), 40115.44012 / 721.5007215, 1e-2);
    EXPECT_NEAR (nyquistGain (clean.output), 45.92592593, 1e-3);
    EXPECT_FLOAT_EQ (clean.bass.target, 0.85f / 128.0f + 0.075f);

    const auto in = testsig::noise (256, 0.5f, 3);
    std::vector<float> l (256), r (256);
    // At 0.49 only the low presence stage takes input; the high stage's history stays zero.
    clean.setParameter (0, 0.49f);
    clean.processStereo (in.data(), in.data(), l.data(), r.data(), 256);
    EXPECT_NE (clean.lowPresence.x[1], 0.0f);
    EXPECT_EQ (clean.highPresence.x[1], 0.0f);
    const float lowMemory = clean.lowPresence.y[1];
    // At 0.5 the high stage runs instead, so the switch point lies between 0.49 and 0.5.
    clean.setParameter (0, 0.5f);
    clean.processStereo (in.data(), in.data(), l.data(), r.data(), 256);
    EXPECT_NE (clean.highPresence.x[1], 0.0f);
    EXPECT_EQ (clean.lowPresence.y[1], lowMemory); // the unused stage stands still

    CarvinLeadCH lead;
    const float six[6] = { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    lead.prepare (48000.0f, six, 3, 0, 0);
    EXPECT_EQ (lead.presenceTarget, 0.94296875f);
    EXPECT_EQ (lead.middle.target, 0.5f);
    // The first two first-order sections invert at DC and the last two pass it unchanged.
    const double dc[4] = { -1.0, -1.0, 1.0, 1.0 };
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (dcGain (lead.firstOrders[i]), dc[i], 1e-6) << i;
    EXPECT_NEAR (nyquistGain (lead.secondOrders[0]), 1.004, 1e-3);
    EXPECT_NEAR (nyquistGain (lead.secondOrders[1]), 0.758, 1e-3);
    // The curve clips at 0.6 on both signs: 3.0 becomes 0.6, while 0.59 passes unchanged.
    EXPECT_EQ (CarvinLeadCH::curve (0.6f), 0.6f);
    EXPECT_EQ (CarvinLeadCH::curve (3.0f), 0.6f);
    EXPECT_EQ (CarvinLeadCH::curve (-0.6f), -0.6f);
    EXPECT_EQ (CarvinLeadCH::curve (0.59f), 0.59f);
}
