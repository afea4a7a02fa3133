// The fixed equaliser: its response at the frequencies that define it, at any rate.
#include "dsp/EQ.h"
#include "core/ModuleFactories.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
double gainDb (double rate, double freq, float knobs)
{
    // Identifier -1 builds the same module as the Equaliser row of the robustness tests.
    std::unique_ptr<IAudioProcessor> eq (createProcessorById (-1));
    eq->prepare (static_cast<float> (rate), nullptr, 1, 0, 0);
    for (int i = 0; i < 6; ++i) eq->setParameter (i, knobs);
    const int n = static_cast<int> (rate);
    // A frequency of zero selects a constant of 0.1, which measures the gain at DC.
    auto in = freq > 0.0 ? testsig::sine (n, rate, freq, 0.1f) : std::vector<float> (static_cast<std::size_t> (n), 0.1f);
    auto out = testsig::runStereo (*eq, in, 512);
    // The first half second is dropped so that only the settled response is measured. The signal
    // lasts one second at every rate.
    const int from = n / 2;
    return 20.0 * std::log10 (testsig::rms (out, from) / testsig::rms (in, from));
}
}

TEST (Equaliser, GainsAtItsDefiningFrequencies)
{
    struct Case { double rate, freq, db, tol; };
    const Case cases[] = {
        { 44100.0, 100.0, 5.1, 0.1 },
        { 44100.0, 1000.0, -0.6, 0.1 },
        { 44100.0, 5000.0, 3.5, 0.1 },
        { 44100.0, 0.0, 20.0 * std::log10 (1.1073), 0.1 },
        { 96000.0, 0.0, 20.0 * std::log10 (1.1073), 0.1 },
        { 8000.0, 0.0, 20.0 * std::log10 (1.1073), 0.1 },
    };
    // The float sections round their large coefficients, so the gain at DC is met to 0.1 dB.
    for (const auto& c : cases)
        EXPECT_NEAR (gainDb (c.rate, c.freq, 0.5f), c.db, c.tol) << c.rate << " Hz, " << c.freq << " Hz";
}

TEST (Equaliser, ParametersAreStoredButChangeNothing)
{
    // Exact equality: the extreme knob values must not change a single sample.
    EXPECT_DOUBLE_EQ (gainDb (44100.0, 1000.0, 0.0f), gainDb (44100.0, 1000.0, 1.0f));
    EQ eq;
    EXPECT_EQ (eq.getParameter (0), 0.0f); // defined before any setParameter
    eq.setParameter (5, 0.3f);
    EXPECT_EQ (eq.getParameter (5), 0.3f);
    // The buffer starts zeroed, so a name that fills it without a terminator still ends in zero
    // bytes from the initialisation.
    char name[kMaxParameterNameLength] {};
    eq.getParameterName (2, name);
    EXPECT_STREQ (name, "Preamp Volume");
}

TEST (Equaliser, UsableEvenBeforePrepare)
{
    EQ eq;
    // No prepare call comes first, yet the output must be finite and not silent.
    auto out = testsig::runStereo (eq, testsig::noise (2048, 0.5f), 256);
    EXPECT_TRUE (testsig::allFinite (out));
    EXPECT_GT (testsig::rms (out), 0.01);
}
