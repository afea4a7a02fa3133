#pragma once

#include "CustomStackFamily.h"

// Eight stages around a rational knee: input high-pass and a third-order section ahead of it, the
// passive tone stack (folded), four fixed second-order sections and a presence stage behind it.
// Every knob glides, Presence included: its stage follows the smoothed value, not the knob.
class Rectifier final : public AmpModel<Rectifier, 6>
{
public:
    static constexpr const char* kKnobNames[6] = { "Gain", "Bass", "Middle", "Treble", "Presence", "Master" };
    static constexpr int kPresenceIndex = -1; // setting Presence runs no designer
    static constexpr bool kHasMono = true;

    static constexpr amp::custom::KneeCurve kCurve { 53530.0f, 134300.0f, 8731.0f };

    void computeTargets (const float* k) noexcept;
    bool smoothStep() noexcept;
    void updateToneStack() noexcept;
    void updatePresenceFilter() noexcept;
    void designAll() noexcept;
    float processSample (float x) noexcept;
    static constexpr bool kShapesInStretches = true;
    bool settled() const noexcept { return gain.settled() && bass.settled() && middle.settled() && treble.settled() && presenceLevel.settled() && master.settled(); }
    float preShape (float x) noexcept;
    float postShape (float s) noexcept;
    // preShape and postShape as stages, run a stretch at a time.
    auto preShapeStages() noexcept
    {
        const float p = gain.value;
        auto drive = [p] (float v) { return v * 5.0f * p; };
        return amp::stages (std::move (drive), inputHighPass, preShaper);
    }
    auto postShapeStages() noexcept
    {
        const float g = master.value;
        auto level = [g] (float y) { return g * y * 1.8f; };
        return amp::stages (toneStack, fixedA, fixedB, fixedC, fixedD, presence, std::move (level));
    }
    static auto shaperCurve() noexcept { return [] (auto g) { return kCurve (g); }; }

    amp::Smoothed gain, bass, middle, treble, presenceLevel, master;

    amp::Section<float, 1> inputHighPass;
    amp::Section<float, 3> preShaper;
    amp::Section<double, 3> toneStack;
    amp::Section<float, 2> fixedA, fixedB, fixedC, fixedD;
    amp::Section<float, 2> presence;
};
