#pragma once

// Building blocks shared by the channel amplifiers (the multi-channel models and the high-gain
// model whose chain the three-channel amplifier reuses): taper laws, fixed-section designers,
// the soft and hard curves, the feedback presence stages and the three polynomial tone stacks.
// Every tone stack keeps its pot positions a hair inside 0..1 (potPosition): at an extreme its
// highest analog coefficient vanishes and a pole would sit on z = -1.

#include "AmpModel.h"

#include <cstddef>
#include <cstdint>

namespace amp
{
// a·x^7 + b·x: the power in single precision, products and sum in double, stored as float.
float seventhPowerLaw (float x, double a, double b) noexcept;

// The presence taper 1 + 0.9·(x − 1)^7 + 0.1·(x − 1): 0 at 0, 0.94296875 at 0.5, 1 at 1.
float presenceLaw (float x) noexcept;
// The same law summed as 1 − (−0.9·(x − 1)^7 − 0.1·(x − 1)), as the channel models form it (the
// two sums differ in the last bits near x = 0).
float channelPresenceLaw (float x) noexcept;

// (k2 s² + k1 s + k0) / (s² + m1 s + m0) by the bilinear rule with c = fs; fs² is formed in
// single precision, the rest in double, stored as float.
struct SecondOrderConstants
{
    double k2, k1, k0, m1, m0;
};
void designSecondOrder (const SecondOrderConstants& c, float fs, Section<float, 2>& s) noexcept;

// (k1 s + k0) / (s + m0) the same way, in double, stored as float.
struct FirstOrderConstants
{
    double k1, k0, m0;
};
void designFirstOrder (const FirstOrderConstants& c, float fs, Section<float, 1>& s) noexcept;

template <std::size_t N>
void designSecondOrders (const SecondOrderConstants (&c)[N], float fs, Section<float, 2> (&s)[N]) noexcept
{
    for (std::size_t i = 0; i < N; ++i)
        designSecondOrder (c[i], fs, s[i]);
}

// Runs sections first..last-1 in turn.
inline float runSections (Section<float, 2>* s, int first, int last, float x) noexcept
{
    for (int i = first; i < last; ++i)
        x = s[i].process (x);
    return x;
}

// g·k1 / (|g| + k2), single precision: odd, tending to ±k1. For one point or four side by side.
struct SoftCurve
{
    float k1, k2;
    template <typename T>
    T operator() (T g) const noexcept { return g * k1 / (shaperlanes::absOf (g) + k2); }
};

// The feedback presence stage (0.5 s + (0.00144 − 0.001395 p) s²) / (−27.78 + (0.0775 p − 0.58) s
// + (0.001395 p − 0.00141) s²). Stable for p in 0..1; the laws never leave that range.
// Mixed precision: fs², fs²·p and fs·p in single, the rest in double.
void designMixedPresence (float p, float fs, Section<float, 2>& s) noexcept;
// All in double (the channel models' form).
void designDoublePresence (float p, float fs, Section<float, 2>& s) noexcept;

// The six knobs most channel models have, in parameter order.

// A fourth-order double-precision section run by iirStep4.

// A term c·l^i·m^j·t^k of a tone-stack polynomial, multiplied out left to right.
struct PotTerm
{
    double c;
    std::uint8_t l, m, t;
};

// The two-channel (1 + 4 knob) amplifier's tone stack: third order, constants per coefficient.
void designMesaToneStack (double bass, double middle, double treble, float fs, Section<double, 3>& s) noexcept;
// The loaded passive tone stack of the high-gain family.
void designEnglToneStack (double bass, double middle, double treble, float fs, Section<double, 3>& s) noexcept;
// The fourth-order tone stack of the clean/lead pair.
void designCarvinToneStack (double bass, double middle, double treble, float fs, Step4Section& s) noexcept;

// The high-gain family's twelve fixed sections (nine ahead of the shaper, three at the end) and
// its curve; the three-channel amplifier's last channel reuses parts of them.
inline constexpr SecondOrderConstants kSavageSections[12] = {
    { 0.4828, 27.01, 1898, 1189.5, 320750 },
    { 0.909, 25590, 5.7e7, 18020, 3.4425e7 },
    { 0.9642, 174450, 8.21e9, 161100, 5.9025e9 },
    { 0.2353, 1574.5, 1148, 2964, 2.47075e7 },
    { 0.9656, 5640, 1.83525e7, 1328.5, 3960000 },
    { 1.494, 44595, 2.37225e8, 50150, 8.4025e8 },
    { 1.542, 50800, 2.19275e8, 39635, 4.11e8 },
    { 1.661, 111100, 2.2275e9, 62950, 7.49e8 },
    { 1.661, 89650, 3.9275e8, 44065, 2408000 },
    { 0.505, -0.19915, 146.6, 222.9, 18617.5 },
    { 1.01, 46835, 9.3e7, 40755, 4.84e7 },
    { 1.01, 48760, 4.265e8, 51900, 3.91e8 },
};
constexpr SoftCurve kSavageCurve { 0.8417f, 0.09062f };
} // namespace amp

// What every channel model here has: the presence target and the five smoothed knobs with their
// per-sample glide. A channel without a presence stage or a preamp knob leaves them unused.
template <class Channel, int NumKnobs>
class ChannelAmp : public AmpModel<Channel, NumKnobs>, public amp::GainAndToneGlides
{
public:
    static constexpr int kPresenceIndex = -1;

    // One glide step; true while a tone knob is still off its target.
    bool smoothStep() noexcept { return stepGlides(); }

    void updatePresenceFilter() noexcept {}

    float presenceTarget = 0.0f;
};
