#pragma once

#include "AmpModel.h"

// The default amplifier: a wide input band-pass and two treble shelves, the Preamp knob as an
// unsmoothed drive ahead of a soft curve, the passive tone stack and a 3 kHz presence shelf.
class Marshell800 final : public AmpModel<Marshell800, 6>
{
public:
    static constexpr const char* kKnobNames[6] = { "Presence", "Master Volume", "Preamp Volume",
                                                   "Bass", "Middle", "Treble" };
    static constexpr int kPresenceIndex = 0;
    static constexpr amp::ToneStackComponents kToneStack { 470e-12, 22e-9, 22e-9, 220e3, 500e3, 25e3, 33e3 };

    void computeTargets (const float* k) noexcept;
    bool smoothStep() noexcept;
    void updateToneStack() noexcept;
    void updatePresenceFilter() noexcept;
    void designAll() noexcept;
    float processSample (float x) noexcept;
    static constexpr bool kShapesInStretches = true;
    bool settled() const noexcept { return master.settled() && bass.settled() && middle.settled() && treble.settled(); }
    float preShape (float x) noexcept;
    float postShape (float s) noexcept;
    // preShape and postShape as stages, run a stretch at a time.
    auto preShapeStages() noexcept
    {
        const float p = preampTarget;
        return amp::stages (inputBandPass, shelfA, shelfB, [p] (float w) { return w * p; });
    }
    auto postShapeStages() noexcept
    {
        const float g = master.value;
        return amp::stages (toneStack, presence, [g] (float z) { return z * g * 0.25f; });
    }
    static auto shaperCurve() noexcept { return [] (auto g) { return curve (g); }; }

    template <typename T> // one point or four side by side
    static T curve (T g) noexcept { return (g * 0.9403f) / (shaperlanes::absOf (g) + 0.1677f); }

    float presenceTarget = 0.0f;
    float preampTarget = 0.0f;
    amp::Smoothed master, bass, middle, treble;

    amp::Section<float, 2> inputBandPass;
    amp::Section<float, 1> shelfA, shelfB;
    amp::Section<double, 3> toneStack;
    amp::Section<float, 2> presence;
};
