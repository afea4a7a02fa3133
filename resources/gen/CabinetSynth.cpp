/*
 * Builds speaker-cabinet impulse responses by synthesis. synthesiseCabinet places a unit impulse
 * and can add an inverted rear wave, a seeded noise tail and one microphone reflection; it then
 * runs the buffer sample by sample through a cascade of Biquad sections, fades the end and
 * peak-normalises it. toPcm16 turns such a response into 16-bit samples. builtInCabinets and
 * factoryCabinets hold voice tables that are built once, on first call; factoryCabinets derives
 * each voice from a built-in entry by index. makeDefaultImpulseResponse joins a fixed onset to a
 * synthesised body and tunes the early level by bisection until the energy reaches a target.
 */
#include "CabinetSynth.h"

#include <algorithm>
#include <cmath>

namespace datagen
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

// Second-order section in direct form I, double precision, coefficients normalised by a0.
struct Biquad
{
    // Coefficients already divided by a0; the defaults make a pass-through section.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // The last two inputs and outputs. Each Biquad keeps its own history, so one instance must
    // process one stream, in sample order.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    // Direct form I: y = b0 x + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2], then the history
    // shifts by one sample.
    double run (double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        return y;
    }

    // Divides every coefficient by a0 so that run needs no division; a0 must be non-zero.
    static Biquad make (double b0, double b1, double b2, double a0, double a1, double a2)
    {
        Biquad s;
        s.b0 = b0 / a0; s.b1 = b1 / a0; s.b2 = b2 / a0; s.a1 = a1 / a0; s.a2 = a2 / a0;
        return s;
    }

    // Cookbook designs (bilinear transform with pre-warping).
    static Biquad lowPass (double fs, double f, double q)
    {
        // Clamps the corner at 0.45 fs so w stays below pi. For example, a 30 kHz request at 48
        // kHz becomes 21.6 kHz.
        const double w = 2 * kPi * std::min (f, 0.45 * fs) / fs, c = std::cos (w), al = std::sin (w) / (2 * q);
        return make ((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
    }
    static Biquad highPass (double fs, double f, double q)
    {
        const double w = 2 * kPi * f / fs, c = std::cos (w), al = std::sin (w) / (2 * q);
        return make ((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
    }
    static Biquad peak (double fs, double f, double db, double q)
    {
        // a is the square root of the linear centre gain: 3 dB gives a ≈ 1.189 and a centre gain
        // of a² ≈ 1.413.
        const double a = std::pow (10.0, db / 40), w = 2 * kPi * std::min (f, 0.45 * fs) / fs;
        const double c = std::cos (w), al = std::sin (w) / (2 * q);
        return make (1 + al * a, -2 * c, 1 - al * a, 1 + al / a, -2 * c, 1 - al / a);
    }
    static Biquad firstOrderHighPass (double fs, double f)
    {
        // Pre-warped first-order design with its zero at DC (b = 1, -1) and its pole at (1 - k)/(1
        // + k). For example, f = fs/4 gives k = 1 and a pole at 0.
        const double k = std::tan (kPi * f / fs);
        return make (1, -1, 0, 1 + k, k - 1, 0);
    }
};

// Deterministic white noise in -1..1 (xorshift32).
struct Noise
{
    // The state must be non-zero, because xorshift maps zero to zero forever.
    std::uint32_t state;
    double next()
    {
        state ^= state << 13; state ^= state >> 17; state ^= state << 5;
        // Dividing the 32-bit state by 2^31 gives 0 to 2, so subtracting 1 gives -1 up to just
        // under 1.
        return static_cast<double> (state) / 2147483648.0 - 1.0;
    }
};

// Scales v so that its largest magnitude equals target. An empty or all-zero vector is left as it
// is.
void normalisePeak (std::vector<double>& v, double target)
{
    double peak = 0;
    for (double s : v)
        peak = std::max (peak, std::abs (s));
    if (peak > 0)
        for (double& s : v)
            s *= target / peak;
}
}

std::vector<double> synthesiseCabinet (const CabinetVoice& voice, double rate, int frames)
{
    // Requires frames ≥ 1, because onset is clamped to n - 1.
    const auto n = static_cast<std::size_t> (frames);
    // Converts milliseconds to the nearest whole sample. At 48 kHz, ms(0.05) = lround(2.4) = 2 and
    // ms(2.4) = 115.
    const auto ms = [rate] (double t) { return static_cast<std::size_t> (std::lround (t * 0.001 * rate)); };

    // Excitation: the direct sound after the mic's distance, plus the air around the cone.
    std::vector<double> x (n, 0.0);
    const std::size_t onset = std::min<std::size_t> (ms (0.05), n - 1);
    x[onset] = 1.0;

    if (voice.openBack)
    {
        // The rear wave leaves the open back inverted, bounces off the wall behind and comes back
        // late and dull: it cancels the lowest notes and adds a low-mid comb.
        const std::size_t d = onset + ms (2.4);
        double lp = 0;
        // lp is a one-pole low-pass whose only input is a unit at d, so it decays as (1 - k) k^(i
        // - d). At 48 kHz k ≈ 0.889, so the subtracted wave starts at about 0.061. When d ≥ n
        // nothing is subtracted.
        const double k = std::exp (-2 * kPi * 900.0 / rate);
        for (std::size_t i = d; i < n; ++i)
        {
            lp = (1 - k) * (i == d ? 1.0 : 0.0) + k * lp;
            x[i] -= 0.55 * lp;
        }
    }

    // Cabinet and room tail: decaying noise after the first millisecond.
    Noise noise { voice.seed * 2654435761u + 12345u };
    // The tail starts ms(0.8) after the impulse, which is sample 40 at 48 kHz (2 + 38).
    const std::size_t tailStart = onset + ms (0.8);
    double tailLp = 0;
    for (std::size_t i = tailStart; i < n; ++i)
    {
        const double t = static_cast<double> (i - tailStart) / rate;
        // One-pole smoothing darkens the noise before the envelope is applied.
        tailLp = 0.6 * tailLp + 0.4 * noise.next();
        // The decay has time constant tailMs. The sqrt(48000 / rate) factor scales the noise
        // variance by 48000/rate, so the summed tail energy does not grow with the number of
        // samples per second.
        x[i] += voice.tailLevel * tailLp * std::exp (-t / (voice.tailMs * 0.001)) * std::sqrt (48000.0 / rate);
    }

    // Microphone: the direct sound plus one reflection (a comb).
    const std::size_t micDelay = std::max<std::size_t> (1, ms (voice.micDelayMs));
    // Runs from the end backwards so that x[i - micDelay] is still the uncombed value. The result
    // is one echo of the signal, not a recursive comb.
    for (std::size_t i = n; i-- > micDelay;)
        x[i] += voice.micGain * x[i - micDelay];

    // The speaker: low resonance, enclosure, cone break-up, roll-off.
    std::vector<Biquad> chain;
    // The sections are linear, so their order affects only rounding; what matters is that each
    // section keeps its own state.
    chain.push_back (Biquad::highPass (rate, voice.resonanceHz, voice.resonanceQ));
    if (voice.openBack)
        chain.push_back (Biquad::firstOrderHighPass (rate, 0.9 * voice.resonanceHz));
    // Zero-dB peaks are skipped because they would pass the signal through unchanged; every
    // open-back row uses 0 here.
    if (voice.boxBumpDb != 0)
        chain.push_back (Biquad::peak (rate, voice.boxBumpHz, voice.boxBumpDb, 0.9));
    for (const auto& p : voice.peaks)
        if (p.db != 0)
            chain.push_back (Biquad::peak (rate, p.hz, p.db, p.q));
    // Three stacked low-passes at 1, 1.45 and 2.2 times rollOffHz steepen the fall above the
    // corner. For example, 5200 Hz also gives sections at 7540 Hz and 11440 Hz.
    chain.push_back (Biquad::lowPass (rate, voice.rollOffHz, voice.rollOffQ));
    chain.push_back (Biquad::lowPass (rate, voice.rollOffHz * 1.45, 0.6));
    chain.push_back (Biquad::lowPass (rate, std::min (voice.rollOffHz * 2.2, 0.45 * rate), 0.55));

    std::vector<double> y (n);
    // Each sample passes through every section in order before the next sample starts, which the
    // per-section history requires.
    for (std::size_t i = 0; i < n; ++i)
    {
        double s = x[i];
        for (auto& b : chain)
            s = b.run (s);
        y[i] = s;
    }

    // Fade the last fifth so the cut-off end does not click.
    const std::size_t fade = n / 5;
    // Raised cosine: the gain falls from just under 1 to exactly 0 on the last sample, since i + 1
    // = fade gives cos(pi) = -1. Below 5 frames, fade is 0 and nothing changes.
    for (std::size_t i = 0; i < fade; ++i)
        y[n - fade + i] *= 0.5 + 0.5 * std::cos (kPi * static_cast<double> (i + 1) / static_cast<double> (fade));

    // Normalising after the fade makes the peak exactly 1 unless every sample is zero.
    normalisePeak (y, 1.0);
    return y;
}

std::vector<std::int16_t> toPcm16 (const std::vector<double>& response)
{
    std::vector<std::int16_t> out;
    out.reserve (response.size());
    for (double v : response)
    {
        // A peak of 1.0 maps to 29204 after rounding. The clamp only acts on magnitudes above
        // about 1.12.
        const long q = std::lround (v * 0.891250938 * 32767.0); // -1 dBFS peak
        out.push_back (static_cast<std::int16_t> (std::clamp (q, -32768L, 32767L)));
    }
    return out;
}

// The table is static, built on the first call and shared afterwards. Each row holds the name, the
// frame count, then the CabinetVoice fields in declaration order. The zero fourth peak has db 0
// and is skipped by synthesiseCabinet.
const std::vector<NamedCabinet>& builtInCabinets()
{
    // resonance, Q, open back, box bump Hz/dB, break-up peaks {Hz, dB, Q}, roll-off Hz/Q,
    // mic reflection ms/gain, tail level/ms, seed.
    static const std::vector<NamedCabinet> cabinets = {
        { "DARK LUX 1x12.wav", 968, { 105, 0.95, true, 0, 0, { { 1200, 2.0, 1.0 }, { 2500, 3.0, 2.0 }, { 600, -1.5, 1.2 }, {} }, 3700, 0.9, 0.42, 0.22, 0.05, 6.0, 1 } },
        { "GER V30 4x12.wav", 1440, { 75, 1.4, false, 115, 3.0, { { 2500, 5.0, 2.5 }, { 1400, -3.0, 2.0 }, { 4200, 3.0, 3.0 }, {} }, 5200, 1.2, 0.28, 0.25, 0.035, 7.0, 2 } },
        { "VOXY TB 2x12.wav", 1440, { 88, 1.0, true, 0, 0, { { 2200, 4.0, 2.0 }, { 3600, 4.5, 3.0 }, { 900, -1.5, 1.0 }, {} }, 6200, 1.1, 0.55, 0.2, 0.06, 8.0, 3 } },
        { "BRIT TRAD 4x12.wav", 1427, { 78, 1.3, false, 120, 2.5, { { 1800, 4.0, 1.6 }, { 3200, 2.0, 3.0 }, {}, {} }, 4800, 1.0, 0.33, 0.22, 0.035, 6.5, 4 } },
        { "WORK MAN 4x10.wav", 1144, { 92, 0.9, true, 0, 0, { { 1100, 2.0, 1.2 }, { 2400, 3.0, 2.0 }, { 4600, 1.5, 2.5 }, {} }, 5200, 0.9, 0.38, 0.24, 0.055, 6.0, 5 } },
        { "JAZZ TWIN 2x12.wav", 1019, { 80, 0.9, true, 0, 0, { { 3000, 3.0, 1.5 }, { 500, -2.0, 1.0 }, {}, {} }, 7000, 0.8, 0.6, 0.18, 0.05, 7.0, 6 } },
        { "USA RECT 4x12.wav", 1440, { 72, 1.6, false, 105, 4.0, { { 2700, 5.0, 2.2 }, { 1200, -3.0, 1.5 }, { 4800, 2.0, 3.5 }, {} }, 5000, 1.3, 0.25, 0.26, 0.03, 7.5, 7 } },
        { "MK BASS 2x10.wav", 912, { 65, 1.1, false, 90, 3.0, { { 1500, 2.0, 1.2 }, { 400, 1.0, 1.0 }, {}, {} }, 3600, 0.8, 0.3, 0.2, 0.03, 5.0, 8 } },
        { "FREE CAB 2x12.wav", 1170, { 82, 1.2, false, 130, 2.0, { { 2000, 3.0, 1.6 }, { 3800, 2.0, 3.0 }, {}, {} }, 5600, 1.0, 0.45, 0.2, 0.04, 6.0, 9 } },
        { "BASE MAN 2x12.wav", 1465, { 86, 1.0, true, 0, 0, { { 1600, 3.0, 1.5 }, { 3100, 2.0, 2.5 }, { 700, -1.0, 1.2 }, {} }, 5400, 1.0, 0.5, 0.22, 0.055, 7.5, 10 } },
        { "AREA 65 4x12.wav", 1429, { 76, 1.3, false, 115, 3.0, { { 2200, 4.0, 2.0 }, { 3800, 3.0, 3.0 }, { 1000, -1.0, 1.5 }, {} }, 5300, 1.1, 0.36, 0.24, 0.035, 7.0, 11 } },
        { "BIG SV 8x10.wav", 1440, { 55, 1.5, false, 80, 5.0, { { 800, 2.0, 1.0 }, { 1800, 2.0, 2.0 }, { 300, -1.5, 1.2 }, {} }, 4000, 0.8, 0.3, 0.22, 0.04, 8.0, 12 } },
        { "HIWY VINT 4x12.wav", 1440, { 80, 1.2, false, 125, 2.0, { { 2800, 3.0, 1.8 }, { 1000, 1.5, 1.2 }, { 5000, 1.5, 3.0 }, {} }, 6200, 1.0, 0.4, 0.2, 0.035, 6.5, 13 } },
        { "ADAM TOP 4x10.wav", 959, { 68, 1.2, false, 95, 3.0, { { 2200, 2.0, 1.4 }, { 6000, 3.0, 1.5 }, {}, {} }, 7500, 0.7, 0.32, 0.18, 0.03, 5.0, 14 } },
        { "BOG V30 4x12.wav", 1440, { 70, 1.5, false, 100, 4.0, { { 2400, 5.0, 2.4 }, { 1500, -2.5, 2.0 }, { 4500, 2.0, 3.0 }, {} }, 5400, 1.2, 0.3, 0.27, 0.035, 7.0, 15 } },
        { "SILV TWIN 2x12.wav", 896, { 84, 0.85, true, 0, 0, { { 3400, 3.0, 1.4 }, { 700, -2.0, 1.0 }, { 5200, 1.5, 2.0 }, {} }, 7200, 0.8, 0.5, 0.2, 0.05, 5.5, 16 } },
        { "DIZZ V30 4x12.wav", 927, { 73, 1.5, false, 100, 4.5, { { 2600, 4.0, 2.0 }, { 1300, -4.0, 1.8 }, {}, {} }, 5000, 1.4, 0.27, 0.22, 0.03, 5.0, 17 } },
        { "ALU BASS 4x10.wav", 1440, { 62, 1.3, false, 90, 3.0, { { 2500, 4.0, 1.2 }, { 5000, 3.0, 2.0 }, {}, {} }, 8000, 0.9, 0.35, 0.2, 0.035, 7.0, 18 } },
        { "ADAM BTM 1x15.wav", 988, { 45, 1.3, false, 70, 4.0, { { 600, 1.0, 1.0 }, { 1500, -2.0, 1.5 }, {}, {} }, 2600, 0.8, 0.45, 0.2, 0.03, 6.0, 19 } },
        { "BRIT JUBY 2x12.wav", 936, { 85, 1.3, false, 130, 2.0, { { 2000, 4.0, 1.8 }, { 3500, 3.0, 3.0 }, {}, {} }, 5500, 1.1, 0.4, 0.22, 0.035, 5.5, 20 } },
        { "GER TRIP 4x12.wav", 979, { 74, 1.5, false, 105, 3.5, { { 2300, 4.0, 2.0 }, { 1600, -2.5, 2.0 }, { 5200, 2.0, 3.0 }, {} }, 5800, 1.2, 0.29, 0.25, 0.03, 5.5, 21 } },
    };
    return cabinets;
}

const std::vector<NamedCabinet>& factoryCabinets()
{
    // Each factory response is a relative of a built-in cabinet caught with another microphone:
    // further back (a longer comb), slightly off axis (an earlier roll-off), its own tail.
    static const std::vector<NamedCabinet> factory = []
    {
        // builtIn is a zero-based index into builtInCabinets. size scales the resonance and
        // box-bump frequencies; for example, 1.12 moves a 76 Hz resonance to about 85 Hz.
        struct Source { const char* name; int frames; int builtIn; double size; };
        const Source sources[] = {
            { "Area 51 2x12.wav", 1104, 10, 1.12 },       { "Black Twin 2x12.wav", 912, 5, 1.0 },
            { "British Green 4x12.wav", 1440, 3, 1.0 },   { "Dizzle V30 4x12.wav", 927, 16, 1.0 },
            { "Dumbell 4x12.wav", 1447, 19, 0.92 },       { "Fridge 8x10.wav", 1440, 11, 1.0 },
            { "German V30 4x12.wav", 1440, 1, 1.0 },      { "Highway Vintage 4x12.wav", 1440, 12, 1.0 },
            { "Jazz Clean 2x12.wav", 1019, 5, 1.04 },     { "USA King 4x12.wav", 1440, 6, 1.0 },
            { "Voxy 30 2x12.wav", 1440, 2, 1.0 },         { "Worker 4x10.wav", 1144, 4, 1.0 },
        };
        std::vector<NamedCabinet> list;
        std::uint32_t seed = 101;
        for (const auto& s : sources)
        {
            CabinetVoice v = builtInCabinets()[static_cast<std::size_t> (s.builtIn)].voice;
            v.resonanceHz *= s.size;
            v.boxBumpHz *= s.size;
            // Lengthens the reflection: 0.36 ms becomes 0.696 ms.
            v.micDelayMs = 1.6 * v.micDelayMs + 0.12;
            v.micGain *= 0.7;
            v.rollOffHz *= 0.9;
            v.peaks[0].db += 1.0;
            v.tailLevel *= 1.3;
            // Seeds run from 101 to 112 in source order, so each response gets its own tail noise.
            v.seed = seed++;
            list.push_back ({ s.name, s.frames, v });
        }
        // Jazz Clean is the warmer, cleaner sibling of Black Twin.
        list[8].voice.rollOffHz *= 0.85;
        list[8].voice.peaks[0].db -= 2.0;
        return list;
    }();
    return factory;
}

std::vector<double> makeDefaultImpulseResponse()
{
    constexpr int kLength = 1211;
    // 2^23, the size of one 24-bit step when full scale is 1.
    constexpr double kStep = 8388608.0;
    // The recorded onset of the response, as 24-bit steps.
    const long onset[12] = { 2765784, 7735205, 8388607, 3834683, 371904, -602560,
                             -2106612, -4654096, -5196342, -2145161, 861750, 770098 };

    // The rest: a warm closed-back 2x12 at 44.1 kHz, its fine structure kept and its level laid on
    // an envelope that makes the tail die away fast.
    const CabinetVoice voice { 82, 1.25, false, 120, 2.5, { { 2100, 3.5, 1.8 }, { 3600, 2.0, 3.0 }, { 900, -1.0, 1.2 }, {} },
                               5600, 1.05, 0.35, 0.22, 0.04, 7.0, 77 };
    const auto shape = synthesiseCabinet (voice, 44100.0, kLength);
    std::vector<double> fine (kLength);
    for (int i = 0; i < kLength; ++i)
    {
        // The floor avoids division by zero in silent stretches.
        double local = 1e-12;
        // local is the largest magnitude within 12 samples on either side. Dividing by it keeps
        // the shape's sign and detail at close to unit level, never above 1 in magnitude.
        for (int j = std::max (0, i - 12); j <= std::min (kLength - 1, i + 12); ++j)
            local = std::max (local, std::abs (shape[static_cast<std::size_t> (j)]));
        fine[static_cast<std::size_t> (i)] = shape[static_cast<std::size_t> (i)] / local;
    }
    for (int i = 1190; i < kLength; ++i) // keep the last samples audible above a single step
    {
        auto& f = fine[static_cast<std::size_t> (i)];
        f = (f < 0 ? -1.0 : 1.0) * std::max (0.5, std::abs (f));
    }

    // Level envelope through (sample, level) points, straight lines in log level.
    const double points[][2] = { { 12, 0.4 }, { 60, 0.1 }, { 200, 0.03 }, { 342, 0.009 },
                                 { 868, 0.0009 }, { 1195, 2.5e-6 }, { 1210, 1.5e-6 } };
    // Interpolates linearly in log level. At i = 36, halfway from 12 to 60, the level is sqrt(0.4
    // · 0.1) = 0.2. Past the last point it returns 1.5e-6.
    const auto envelope = [&points] (int i)
    {
        for (std::size_t p = 1; p < std::size (points); ++p)
            if (i <= points[p][0])
            {
                const double t = (i - points[p - 1][0]) / (points[p][0] - points[p - 1][0]);
                return std::exp ((1 - t) * std::log (points[p - 1][1]) + t * std::log (points[p][1]));
            }
        return points[std::size (points) - 1][1];
    };

    // Scale the early tail so the whole response carries its recorded energy.
    const auto build = [&] (double earlyScale)
    {
        std::vector<double> v (kLength);
        for (int i = 0; i < kLength; ++i)
        {
            double x;
            if (i < 12)
                x = static_cast<double> (onset[i]);
            else
            {
                // w is 1 up to sample 119 and falls linearly to 0 at 200, so earlyScale affects
                // only samples 12 to 199. For example, a scale of 0.8 at i = 160 gives a factor of
                // 1 - 0.2 · 0.5 = 0.9.
                const double w = i < 120 ? 1.0 : (i < 200 ? (200 - i) / 80.0 : 0.0);
                const double level = envelope (i) * (1 + (earlyScale - 1) * w);
                // Rounds each value to a whole 24-bit step before dividing back, so every sample
                // is an exact multiple of 1/2^23.
                x = static_cast<double> (std::lround (level * fine[static_cast<std::size_t> (i)] * kStep));
            }
            v[static_cast<std::size_t> (i)] = x / kStep;
        }
        // These two samples are zero whatever the scale.
        v[1201] = 0.0;
        v[1210] = 0.0;
        return v;
    };
    const auto energy = [] (const std::vector<double>& v)
    {
        double e = 0;
        for (double s : v)
            e += s * s;
        return e;
    };
    // Bisects earlyScale over 0 to 1.5: energy below 3.497 raises lo, otherwise hi comes down.
    // Sixty halvings narrow the range to 1.5/2^60. This relies on energy rising with earlyScale; a
    // target outside the range ends at an endpoint.
    double lo = 0.0, hi = 1.5;
    for (int it = 0; it < 60; ++it)
    {
        const double mid = 0.5 * (lo + hi);
        (energy (build (mid)) < 3.497 ? lo : hi) = mid;
    }
    // Rebuilds the response at the final midpoint.
    return build (0.5 * (lo + hi));
}
}
