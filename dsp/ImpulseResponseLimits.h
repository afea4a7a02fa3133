#pragma once

#include <cstdint>

// What a user impulse response may be, whether it comes from a file, from memory or from saved
// state: a response that loads is always restored with the session, and a hostile header never
// reaches the framework's readers with frames wider than their read buffer (they would loop
// for ever).
constexpr int kMaxImpulseResponseChannels = 8;
constexpr int kMaxImpulseResponseSamples = 2097152; // all channels together
// A user's file larger than this is refused before it is read.
constexpr std::int64_t kMaxImpulseResponseFileBytes = 2097152;
constexpr float kMinImpulseResponseRate = 8000.0f, kMaxImpulseResponseRate = 384000.0f;

inline bool isUsableImpulseResponseRate (double rate) noexcept
{
    return rate >= kMinImpulseResponseRate && rate <= kMaxImpulseResponseRate; // false for NaN
}

inline bool isUsableImpulseResponseShape (std::int64_t channels, std::int64_t samples) noexcept
{
    return channels >= 1 && channels <= kMaxImpulseResponseChannels && samples >= 1
           && channels * samples <= kMaxImpulseResponseSamples;
}
