#pragma once

#include "BassLinearFamily.h"

// Two parallel preamplifier paths, each with its own volume and one-knob tone stack: the same
// input through a high-pass, an inverting treble shelf, the curve and the stack; the sum is
// attenuated by 0.7 unless both volumes are very low.
class SuperbDual final : public AmpModel<SuperbDual, 4>
{
public:
    static constexpr const char* kKnobNames[4] = { "Tone1", "PreAmp Volume1", "PreAmp Volume2", "Tone2" };
    static constexpr int kPresenceIndex = -1;
    static constexpr double kQuietVolume = 0.0591; // a volume knob near 0.118
    static const amp::ColumnTerm kNumerator[7];
    static const amp::ColumnTerm kDenominator[7];

    void computeTargets (const float* k) noexcept;
    bool smoothStep() noexcept;
    void updateToneStack() noexcept;
    void updatePresenceFilter() noexcept {}
    void designAll() noexcept;
    float processSample (float x) noexcept;
    static constexpr bool kRunsInStretches = true;
    bool settled() const noexcept
    {
        return volume1.settled() && volume2.settled() && tone1.settled() && tone2.settled();
    }
    void processStretch (const float* x, float* y, int m) noexcept;

    template <typename T> // one point or four side by side
    static T curve (T g) noexcept
    {
        const T a = shaperlanes::absOf (g);
        return (g * 100500.0f) / ((a * a + a * 129200.0f) + 92490.0f);
    }

    struct Path
    {
        amp::Section<float, 1> highPass, shelf;
        amp::Section<double, 3> toneStack;
        bool toneMoving = false;
    };

    void designPathToneStack (Path& p, float tone) noexcept;
    double runPath (Path& p, Waveshaper& pathShaper, float volume, float x) noexcept;
    // The two paths' sum as the output.
    float mix (double y1, double y2) const noexcept;

    amp::Smoothed volume1, volume2, tone1, tone2;
    Path path1, path2;
    Waveshaper shaper2; // path 2's own delay line and previous input; path 1 uses the template's
};
