#pragma once

#include "ChannelAmpParts.h"

// A long chain: input gain 400 (linear preamp), nine sections into a soft curve, the loaded
// passive tone stack, the feedback presence stage, the master gain, then three more sections.
class EnglSavage120 final : public ChannelAmp<EnglSavage120, 6>
{
public:
    static constexpr const auto& kKnobNames = amp::kSixKnobNames;
    static constexpr int kPresenceIndex = 0;

    void computeTargets (const float* k) noexcept;
    void updateToneStack() noexcept;
    void updatePresenceFilter() noexcept;
    void designAll() noexcept;
    float processSample (float x) noexcept;
    static constexpr bool kShapesInStretches = true;
    float preShape (float x) noexcept;
    float postShape (float s) noexcept;
    void preShapeStretch (const float* x, float* u, int m) noexcept;
    void postShapeStretch (float* s, int m) noexcept;
    static auto shaperCurve() noexcept { return [] (auto g) { return amp::kSavageCurve (g); }; }

    amp::Section<float, 2> sections[12];
    amp::Section<double, 3> toneStack;
    amp::Section<float, 2> presence;
};
