#pragma once

#include "ModuleBase.h"
#include "Waveshaper.h"

#include <atomic>

// The noise gate: a level envelope that follows an oversampled, soft-saturated detector and a
// steep downward expander below the threshold; every gated sample is limited to +-0.95.
class DER_Oruvuvedo final : public ModuleBase
{
public:
    static constexpr int kNumParameters = 6;

    void prepare (float rate, const float* init, std::uint8_t mode, int word, std::uint8_t flags) override;
    void processStereo (const float* inL, const float* inR, float* outL, float* outR, int n) override;
    void setParameter (int index, float value) override;
    float getParameter (int index) const override;
    int getNumParameters() const override { return kNumParameters; }
    void getParameterName (int index, char* out) const override;
    void getParameterShortName (int index, char* out) const override;

    // The threshold law: taper entry plus 0.6, so 0.6 to 1.6.
    static float thresholdFor (float knob) noexcept;
    // The detector's curve at one oversampled point.
    static float curve (float s) noexcept;

    // Audio-side state, for tests.
    float getThreshold() const noexcept { return thresholdCurrent; }
    float getEnvelope() const noexcept { return envelope; }
    int getSegmentCounter() const noexcept { return segmentCounter; }

private:
    float gate (float x) noexcept;

    std::atomic<float> knobValues[kNumParameters] {};
    float thresholdCurrent = 0.0f;
    float thresholdTarget = 0.0f;
    float segmentStart = 3.8f;
    float envelope = 3.8f;
    float previousEnvelope = 3.8f;
    bool segmentActive = false;
    float lastDetectorLevel = 3.8f;
    int segmentCounter = 0;
    Waveshaper shaper;
};
