#pragma once

#include <cstddef>
#include <cstdint>

// Entry points shared by the libFuzzer executables and by the replay test. Each takes one
// input, must never crash, leak or hang on it, and aborts when it sees a plainly wrong result
// (non-finite audio, a buffer that does not read back as written).
namespace fuzz
{
using TargetFunction = int (*) (const std::uint8_t* data, std::size_t size);

struct Target
{
    const char* name;   // folder name under tests/fuzz/corpus and tests/fuzz/crashers
    TargetFunction run;
};

// The host's state chunk given to the processor's setStateInformation.
int stateBlock (const std::uint8_t* data, std::size_t size);
// A "Preset" XML text as the preset store holds it.
int presetXml (const std::uint8_t* data, std::size_t size);
// An "AudioBufferData" element as a stored user impulse response.
int audioBufferXml (const std::uint8_t* data, std::size_t size);
// An audio file given to the user impulse-response stage.
int impulseResponseFile (const std::uint8_t* data, std::size_t size);

extern const Target kTargets[4];
}
