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
