#pragma once

#include "DirectForm.h"
#include "ModuleBase.h"

#include <atomic>

// A fixed equaliser: five second-order sections designed from the sample rate alone. Its six
// parameters are stored and reported but change nothing in the sound.
class EQ final : public ModuleBase
{
public:
    static constexpr int kNumParameters = 6;
    static constexpr int kNumSections = 5;

    EQ();
    void prepare (float rate, const float* init, std::uint8_t mode, int word, std::uint8_t flags) override;
    void processStereo (const float* inL, const float* inR, float* outL, float* outR, int n) override;
    void setParameter (int index, float value) override;
    float getParameter (int index) const override;
    int getNumParameters() const override { return kNumParameters; }
    void getParameterName (int index, char* out) const override;
    void getParameterShortName (int index, char* out) const override;

private:
    void designSections() noexcept;
    float cascade (float x) noexcept;

    std::atomic<float> knobValues[kNumParameters] {};
    DirectForm<float, 2> sections[kNumSections];
};
