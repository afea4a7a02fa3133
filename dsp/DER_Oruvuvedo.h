#pragma once

#include "FixedEffect.h"
#include "Waveshaper.h"

#include <cmath>

// The noise gate: a level envelope that follows an oversampled, soft-saturated detector and a
// steep downward expander below the threshold; every gated sample is limited to +-0.95.
class DER_Oruvuvedo final : public FixedEffect<DER_Oruvuvedo, 6>
{
public:
    static constexpr const char* kNames[6] = { "Threshold", "Null", "Null", "Null", "Null", "Null" };

    void prepare (float rate, const float* init, std::uint8_t mode, int word, std::uint8_t flags) override;

    // The threshold law: taper entry plus 0.6, so 0.6 to 1.6.
    static float thresholdFor (float knob) noexcept;
    // The detector's curve at one oversampled point.
    static float curve (float s) noexcept { return curveOf (s); }
    // For one point or eight side by side.
    template <typename T>
    static T curveOf (T s) noexcept { return (s * 8.3420004e-5f) / (shaperlanes::absOf (s * 0.0001f) + 0.2756f); }

    // Audio-side state, for tests.
    float getThreshold() const noexcept { return thresholdCurrent; }
    float getEnvelope() const noexcept { return envelope; }

    void processStereo (const float* inL, const float* inR, float* outL, float* outR, int n) override;
    bool processStereoPair (IAudioProcessor& other, const float* inA, const float* inB, float* outA, float* outB,
                            int n) noexcept override;

    void blockStart() noexcept;
    void settle() noexcept { thresholdCurrent = thresholdTarget; }
    float processSample (float x) noexcept;
    void redesign() noexcept;

    // The envelope's segment factors: exp (-N 2.73100375e-6) in double for a falling segment,
    // expf (-N 2.0246249e-5) for a rising one, N samples into the segment (the first few
    // thousand from tables the C library filled with the same calls).
    static double fallFactor (int N) noexcept;
    static float riseFactor (int N) noexcept;

private:
    // The rest of a sample once the detector's shaper has given d for it.
    float finishSample (float x, float d) noexcept;
    // Its parts: the threshold's glide step, the envelope's step for detector level v, and the
    // gated and limited output for envelope E and threshold T.
    void glideThreshold() noexcept;
    void stepEnvelope (float v) noexcept;
    static float expanderExponent (float E, float T) noexcept;
    static float gated (float x, float z) noexcept;
    // A block once it has begun.
    void runBlock (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;
    // A steady stretch: the detector levels, then the envelope sample by sample, then the gains.
    void processStretch (const float* x, float* y, int m) noexcept;
    void detectorLevels (const float* x, float* v, int m) noexcept;
    void envelopeStep (float v, float& E, float& T) noexcept;
    static void gains (const float* x, const float* E, const float* T, float* y, int m) noexcept;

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
