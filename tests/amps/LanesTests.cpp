// Work done side by side in vector lanes must give the bits of the plain form. The shaper runs a
// curve on four points at once where the curve has a four-lane form: each lane must match the
// one-point form over the whole range a shaper input reaches (zero, tiny, the knee, deep
// saturation, both signs) and at the powf cube's halfway points. Second-order sections in a row
// run one per lane: every output and every history must match calling them in turn.
#include "amps/BogerShiva.h"
#include "amps/Bassman.h"
#include "amps/EnglSavage120.h"
#include "amps/Friedman100HBE.h"
#include "amps/MarshallSLP.h"
#include "amps/Marshell800.h"
#include "amps/OrangeAD30.h"
#include "amps/Rectifier.h"
#include "amps/DiezelVH4.h"
#include "amps/Soldano.h"
#include "amps/SuperbDual.h"
#include "amps/Torrid51.h"
#include "amps/VoxAC30.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
using shaperlanes::Four;

std::vector<float> curveInputs()
{
    std::vector<float> v { 0.0f, -0.0f, 1.0e-38f, -1.0e-38f, 1.0e-45f, 1.0e30f, -1.0e30f,
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(), 1.0e-13f, 2.0e-13f, 1.0e13f };
    // A geometric sweep from 1e-12 to 1e6 on both signs, and a fine linear one around the knees.
    for (double x = 1.0e-12; x < 1.0e6; x *= 1.0007)
    {
        v.push_back (static_cast<float> (x));
        v.push_back (static_cast<float> (-x));
    }
    for (int i = -40000; i <= 40000; ++i)
        v.push_back (static_cast<float> (i) * 2.5e-5f);
    // Inputs whose cube lies near a halfway point between two floats, where the cube falls back
    // to powf: every float in a stretch just above 1 and just above 0.3.
    for (float start : { 1.0f, 0.3f })
    {
        std::uint32_t bits;
        std::memcpy (&bits, &start, sizeof (bits));
        for (std::uint32_t k = 0; k < 200000; ++k)
        {
            const std::uint32_t b = bits + k;
            float f;
            std::memcpy (&f, &b, sizeof (f));
            v.push_back (f);
        }
    }
    return v;
}

template <typename Curve>
void expectLanesMatchOnePoint (const char* name, Curve curve)
{
    const auto in = curveInputs();
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i + 4 <= in.size(); i += 4)
    {
        Four g;
        std::memcpy (&g, in.data() + i, sizeof (g));
        const Four lanes = curve (g);
        for (int k = 0; k < 4; ++k)
        {
            const float one = curve (in[i + static_cast<std::size_t> (k)]);
            const float lane = lanes[k];
            if (std::memcmp (&one, &lane, sizeof (float)) != 0)
                ++mismatches;
        }
    }
    EXPECT_EQ (mismatches, 0u) << name;
}
}

TEST (CurveLanes, FourLaneCurvesGiveTheOnePointBits)
{
    expectLanesMatchOnePoint ("soft", amp::kSavageCurve);
    expectLanesMatchOnePoint ("passive soft", Bassman::kCurve);
    expectLanesMatchOnePoint ("cubic ratio with powers", MarshallSLP::kCurve);
    expectLanesMatchOnePoint ("cubic ratio with powers 2", OrangeAD30::kCurve);
    expectLanesMatchOnePoint ("cubic ratio", Torrid51::kCurve);
    expectLanesMatchOnePoint ("knee", Rectifier::kCurve);
    expectLanesMatchOnePoint ("knee 2", DiezelVH4::kCurve);
    expectLanesMatchOnePoint ("BogerShiva", [] (auto g) { return BogerShiva::curve (g); });
    expectLanesMatchOnePoint ("Friedman100HBE", [] (auto g) { return Friedman100HBE::curve (g); });
    expectLanesMatchOnePoint ("Marshell800", [] (auto g) { return Marshell800::curve (g); });
    expectLanesMatchOnePoint ("Soldano", [] (auto g) { return Soldano::curve (g); });
    expectLanesMatchOnePoint ("SuperbDual", [] (auto g) { return SuperbDual::curve (g); });
    expectLanesMatchOnePoint ("VoxAC30", [] (auto g) { return VoxAC30::curve (g); });
}

TEST (SectionLanes, SectionsOnePerLaneMatchCallingThemInTurn)
{
    const auto signal = testsig::guitar (600, 9);
    for (int count : { 1, 3, 8 })
        for (int m : { 1, 3, 7, 8, 9, 64 })
        {
            // The high-gain family's sections at 44.1 kHz, their histories warmed up alike.
            amp::Section<float, 2> plain[12], lanes[12];
            amp::designSecondOrders (amp::kSavageSections, 44100.0f, plain);
            for (int i = 0; i < 200; ++i)
                amp::runSections (plain, 0, 12, signal[static_cast<std::size_t> (i)] * 400.0f);
            std::copy (std::begin (plain), std::end (plain), std::begin (lanes));
            for (int pos = 200; pos + m <= 600; pos += m)
            {
                std::vector<float> in (static_cast<std::size_t> (m)), expected (in.size()), got (in.size());
                for (int i = 0; i < m; ++i)
                    in[static_cast<std::size_t> (i)] = signal[static_cast<std::size_t> (pos + i)] * 400.0f;
                for (int i = 0; i < m; ++i)
                    expected[static_cast<std::size_t> (i)] = amp::runSections (plain, 2, 2 + count, in[static_cast<std::size_t> (i)]);
                amp::runSectionsInLanes (lanes + 2, count, in.data(), got.data(), m);
                ASSERT_EQ (std::memcmp (expected.data(), got.data(), sizeof (float) * in.size()), 0) << count << " " << m;
            }
            for (int k = 0; k < 12; ++k)
                EXPECT_EQ (std::memcmp (&plain[k], &lanes[k], sizeof (plain[k])), 0) << count << " " << m << " " << k;
        }
}
