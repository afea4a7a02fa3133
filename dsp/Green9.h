#pragma once

#include "PedalModel.h"
#include "TaperTable.h"

// The overdrive pedal: an op-amp gain stage whose gain follows DRIVE, an asymmetric soft clipper
// whose shape also follows DRIVE, a tone filter, a fixed dip near 4.1 kHz and the output level.
class Green9 final : public PedalModel<Green9, 3>
{
public:
    static constexpr const char* kKnobNames[3] = { "DRIVE", "TONE", "LEVEL" };
    static constexpr bool kAdoptsRateAtOnce = true;

    static const taper::Table driveTable; // D: 0.5 x + 0.5 x^7, x = (i - 1) / 253
    static const taper::Table toneTable;  // T: (1 + cos(pi x)) / 2, x = (i - 1) / 254

    void computeTargets (const float* k) noexcept;
    bool smoothStep() noexcept;
    void updateToneStack() noexcept;
    void updatePresenceFilter() noexcept {}
    void designAll() noexcept;
    float processSample (float x) noexcept;

    static constexpr bool kShapesInStretches = true;
    bool settled() const noexcept { return drive.settled() && tone.settled() && level.settled(); }
    // Inline: the steady path runs them a stretch at a time.
    float preShape (float x) noexcept { return inputStage.process (silenceIfNotFinite (x)); }
    float postShape (float s2) noexcept
    {
        const float s3 = toneStage.process (s2);
        const float s4 = dipStage.process (s3);
        return s4 * level.value;
    }
    // The clipper with the blend weight the current drive gives.
    auto shaperCurve() const noexcept
    {
        const float d = drive.value;
        const float c = 1.0f / (d * 10.0f + 1.0f);
        const float w = (((0.40203f - 0.67445f * d) + (0.19275f * d) * d) + 0.90423f * c) - (0.30626f * c) * c;
        return [w] (float g) { return curve (g, w); };
    }

    // The clipper at one oversampled point: a blend of two piecewise curves by the weight w.
    static float curve (float g, float w) noexcept;

    amp::Smoothed drive, tone, level;

private:
    void designInputStage() noexcept;
    void designToneStage() noexcept;
    void designDipStage() noexcept;

    amp::Section<float, 1> inputStage;
    amp::Section<float, 2> toneStage, dipStage;
    bool driveMoving = false, toneMoving = false;
};
