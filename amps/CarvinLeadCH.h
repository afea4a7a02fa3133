/*
 * Declares the lead channel: its fixed stage constants, the clip curve, and the stages that
 * preShape and postShape run. The stages are also offered as lists for stretch processing.
 * preShapeStages and postShapeStages repeat the same stages, order, gains and casts as preShape
 * and postShape, so either path gives the same output.
 */
#pragma once

#include "ChannelAmpParts.h"

// Lead channel of the clean/lead amplifier: input gain 600, six fixed stages (two of them
// inverting) into a hard clip at +-0.6, the fourth-order tone stack, the presence stage, gain 2.
class CarvinLeadCH final : public ChannelAmp<CarvinLeadCH, 6>
{
public:
    static constexpr const auto& kKnobNames = amp::kSixKnobNames;
    static constexpr int kPresenceIndex = 0;

    static constexpr amp::FirstOrderConstants kFirstOrders[4] = {
        { 0, -31250, 31250 }, { 0, -2976, 2976 }, { 0, 45455, 45455 }, { 0, 14285, 14285 },
    };
    static constexpr amp::SecondOrderConstants kSecondOrders[2] = {
        { 1.004, 1068, 150.175, 1296, 242975 },
        { 0.758, 982, 205.6, 2507, 696250 },
    };

    static float curve (float g) noexcept
    {
        // For example, g = 0.9 returns 0.6f, g = -2 returns -0.6f, and g = 0.3 passes unchanged.
        if (static_cast<double> (g) >= 0.6) return 0.6f;
        if (static_cast<double> (g) <= -0.6) return -0.6f;
        return g;
    }

    void computeTargets (const float* k) noexcept;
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
        // Preamp and Master are read once when the stage list is built, so the whole stretch uses
        // one value of each.
        const float p = preamp.value;
        auto drive = [p] (float x) { return static_cast<float> (static_cast<double> (x * p) * 600.0); };
        return amp::stages (std::move (drive), firstOrders[0], secondOrders[0], firstOrders[1], firstOrders[2],
                            secondOrders[1], firstOrders[3]);
    }
    auto postShapeStages() noexcept
    {
        const float g = master.value;
        auto toFloat = [] (double y) { return static_cast<float> (y); };
        return amp::stages (toneStack, std::move (toFloat), presence, [g] (float z) { return (z * 2.0f) * g; });
    }
    static auto shaperCurve() noexcept { return [] (float g) { return curve (g); }; }

    // preShape runs these stages as first 0, second 0, first 1, first 2, second 1, first 3.
    amp::Section<float, 1> firstOrders[4];
    amp::Section<float, 2> secondOrders[2];
    amp::Step4Section toneStack;
    amp::Section<float, 2> presence;
};
