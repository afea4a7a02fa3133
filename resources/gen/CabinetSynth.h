#pragma once

#include <cstdint>
#include <vector>

namespace datagen
{
// One speaker cabinet as a handful of physical traits. The response is the cabinet's signal
// path run on an impulse: speaker low resonance (box or open-back dipole), cone break-up peaks,
// high roll-off, a microphone comb from one reflection and a short cabinet/room tail.
struct Peak
{
    double hz, db, q;
};

struct CabinetVoice
{
    double resonanceHz, resonanceQ; // speaker in its box (or baffle)
    bool openBack;                  // rear wave: weaker, thinner low end
    double boxBumpHz, boxBumpDb;    // enclosure low-mid bump (closed backs) or dip
    Peak peaks[4];                  // cone break-up and dips; db 0 = unused
    double rollOffHz, rollOffQ;     // high roll-off of the cone
    double micDelayMs, micGain;     // one reflection into the microphone
    double tailLevel, tailMs;       // cabinet/room tail
    std::uint32_t seed;
};

struct NamedCabinet
{
    const char* name;
    int frames;
    CabinetVoice voice;
};

// The response of a voice at a rate, `frames` samples long, peak 1.
std::vector<double> synthesiseCabinet (const CabinetVoice& voice, double rate, int frames);
// 16-bit samples, peak at -1 dBFS.
std::vector<std::int16_t> toPcm16 (const std::vector<double>& response);

// The twenty-one built-in cabinets, in identifier order (801 first).
const std::vector<NamedCabinet>& builtInCabinets();
// The twelve factory impulse responses, in archive order (names without the folder).
const std::vector<NamedCabinet>& factoryCabinets();
// The 1211-sample default user impulse response at 44100 Hz, each value a 24-bit step.
std::vector<double> makeDefaultImpulseResponse();
}
