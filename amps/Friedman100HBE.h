#pragma once

#include "CustomStackFamily.h"

// A short chain: input gain, one input section, an asymmetric curve (steeper, lower positive side),
// the passive stack loaded by 220k + 1M, and the presence stage. Master rises steeply at first.
class Friedman100HBE final : public AmpModel<Friedman100HBE, 6>, public amp::custom::GainAndToneGlides
{
public:
    static constexpr const auto& kKnobNames = amp::custom::kSixKnobNames;
    static constexpr int kPresenceIndex = 0;

    // One point or four side by side (both halves computed, one chosen; their denominators
    // stay positive).
    template <typename T>
    static T curve (T g) noexcept
    {
        const T h = shaperlanes::absOf (g);
        const T h2 = h * h;
        if constexpr (std::is_same_v<T, float>)
        {
            if (g >= 0.0f)
                return (0.5629f * h2 + 26.83f * h) / ((68.48f * h + h2) + 7.818f);
            return (-1.0f * (0.7938f * h2 + 2.75f * h)) / ((6.908f * h + h2) + 1.425f);
        }
        else
        {
            const T positive = (0.5629f * h2 + 26.83f * h) / ((68.48f * h + h2) + 7.818f);
            const T negative = (-1.0f * (0.7938f * h2 + 2.75f * h)) / ((6.908f * h + h2) + 1.425f);
            return shaperlanes::select (g >= 0.0f, positive, negative);
        }
    }

    void computeTargets (const float* k) noexcept;
    bool smoothStep() noexcept { return stepGlides(); }
    void updateToneStack() noexcept;
    void updatePresenceFilter() noexcept;
    void designAll() noexcept;
    float processSample (float x) noexcept;
    static constexpr bool kShapesInStretches = true;
    float preShape (float x) noexcept;
    float postShape (float s) noexcept;
    // preShape and postShape as stages, run a stretch at a time.
    auto preShapeStages() noexcept
    {
        const float p = preamp.value;
        auto drive = [p] (float v) { return v * 500.0f * p; };
        return amp::stages (std::move (drive), inputSection);
    }
    auto postShapeStages() noexcept
    {
        const float g = master.value;
        auto level = [g] (float z) { return z * 1.5f * g; };
        return amp::stages (toneStack, presence, std::move (level));
    }
    static auto shaperCurve() noexcept { return [] (auto g) { return curve (g); }; }

    float presenceTarget = 0.0f;

    amp::Section<float, 2> inputSection;
    amp::Section<double, 3> toneStack;
    amp::Section<float, 2> presence;
};
