#pragma once

// The ranges of the editor's controls, which stored values are held to.
namespace controlRange
{
struct Range
{
    float lo, hi;
    float limit (float v) const noexcept { return v < lo ? lo : (v > hi ? hi : v); } // finite input
};
constexpr Range knob { 0.0f, 1.0f };   // amplifier, pedal and delay knobs, reverb mix, gate
constexpr Range inputGain { -15.0f, 15.0f };
constexpr Range outputGain { -100.0f, 15.0f };
// Cabinet: presence dB, low-pass Hz, high-pass Hz. User impulse response: low-pass Hz,
// high-pass Hz, level dB.
constexpr Range cabinet[3] { { -12.0f, 12.0f }, { 1000.0f, 20000.0f }, { 20.0f, 1000.0f } };
constexpr Range impulseResponse[3] { { 1000.0f, 20000.0f }, { 20.0f, 1000.0f }, { -20.0f, 5.0f } };
}
