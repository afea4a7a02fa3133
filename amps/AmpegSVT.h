#pragma once

#include "BassLinearFamily.h"

// A linear bass amplifier: the bass chain (two fixed sections, a fourth-order Bass/Treble stack,
// a treble section), then one of five mid filters shaped by Mid. Presence picks the mid filter
// at the next block start; it drives no stage of its own.
class AmpegSVT final : public AmpModel<AmpegSVT, 6>
{
public:
    static constexpr const char* kKnobNames[6] = { "Presence", "Master Volume", "Preamp Volume",
                                                   "Bass", "Mid", "Treble" };
    static constexpr int kPresenceIndex = -1;

    AmpegSVT() noexcept : rows (&amp::bassChainRowsTenDigits()) {}

    void computeTargets (const float* k) noexcept;
    bool smoothStep() noexcept;
    void updateToneStack() noexcept;
    void updatePresenceFilter() noexcept {}
    void designAll() noexcept;
    float processSample (float x) noexcept;
    static constexpr bool kRunsInStretches = true;
    bool settled() const noexcept
    {
        return master.settled() && preamp.settled() && bass.settled() && mid.settled() && treble.settled()
            && trebleSection.settled();
    }
    void processStretch (const float* x, float* y, int m) noexcept;

    // The mid filter that p selects, 0..4.
    static int midBand (float p) noexcept;

    void designMidFilters() noexcept;
    void designMidBand (int band) noexcept; // for midDesigned

    const amp::BassChainRows* rows; // a pointer: the model is rebuilt in place (clearState)
    float selector = 0.0f;
    amp::Smoothed master, preamp, bass, mid, treble, trebleSection;
    bool toneMoving = false, trebleMoving = false, midMoving = false;
    float midDesigned = 0.0f;  // the Mid value of the mid filters' last design
    std::uint8_t midStale = 0; // bands (a bit each) still designed for an earlier Mid value

    amp::BassChain chain;
    amp::Section<double, 3> midFilters[5];
};
