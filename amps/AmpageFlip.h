#pragma once

#include "BassLinearFamily.h"

// The reduced bass chain: a fixed input gain, the bass chain at seven-digit constants and no mid
// filters; three knobs read through taper tables, Treble feeding both the stack and the treble
// section.
class AmpageFlip final : public AmpModel<AmpageFlip, 3>
{
public:
    static constexpr const char* kKnobNames[3] = { "Volume", "Bass", "Treble" };
    static constexpr int kPresenceIndex = -1;
    static constexpr bool kHasMono = true;

    AmpageFlip() noexcept : rows (&amp::bassChainRowsSevenDigits()) {}

    void computeTargets (const float* k) noexcept;
    bool smoothStep() noexcept;
    void updateToneStack() noexcept;
    void updatePresenceFilter() noexcept {}
    void designAll() noexcept;
    float processSample (float x) noexcept;

    const amp::BassChainRows* rows; // a pointer: the model is rebuilt in place (clearState)
    amp::Smoothed volume, bass, treble, trebleSection;
    bool toneMoving = false;

    amp::BassChain chain;
};
