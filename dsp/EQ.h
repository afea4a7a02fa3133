#pragma once

#include "FixedEffect.h"
#include "../amps/AmpModel.h"

// A fixed equaliser: five second-order sections designed from the sample rate alone. Its six
// parameters are stored and reported but change nothing in the sound.
class EQ final : public FixedEffect<EQ, 6>
{
public:
    static constexpr const char* kNames[6] = { "Presence", "Master Volume", "Preamp Volume", "Bass", "Middle", "Treble" };
    static constexpr int kNumSections = 5;

    EQ() noexcept;
    void prepare (float rate, const float* init, std::uint8_t mode, int word, std::uint8_t flags) override;

    void blockStart() noexcept {}
    void settle() noexcept {}
    float processSample (float x) noexcept;
    void redesign() noexcept;

private:
    amp::Section<float, 2> sections[kNumSections];
};
