#pragma once

#include "MesaF100Channel.h"

// Channel 1 of the two-channel amplifier: input gain 600, a fourth-order input section, the
// channel-0 tone stack ahead of the shaper, an asymmetric rational curve, output gain 0.4.
// No presence stage.
class MesaF100CH2 final : public MesaF100Channel<MesaF100CH2>
{
public:
    static constexpr Law kMasterLaw { 0.5, 0.5 };
    static constexpr Law kPreampLaw { 0.038, 0.035 }; // tops out at 0.073

    // S1, S2 before the shaper, S3..S5 after it.
    static constexpr amp::SecondOrderConstants kSections[5] = {
        { 0.7828, 14930, 1394750, 11770, 3567500 },
        { 0.5495, 75050, 2.283e9, 60150, 8.0575e8 },
        { 0.9947, 2289.5, 445000, 748.5, 152200 },
        { 1.079, 2539, 3730000, 3218, 7552500 },
        { 1.161, 5825, 2.35675e7, 5970, 2.5675e7 },
    };

    // Input section: constants of each coefficient per power of fs (fs^1..fs^3 numerator,
    // fs^0..fs^4 denominator).
    static constexpr double kInputB[3][5] = {
        { 0.00036900000001887886, 0.0007380000000377577, 0, -0.0007380000000377577, -0.00036900000001887886 },
        { 1.507844700077145e-06, 0, -3.01568940015429e-06, 0, 1.507844700077145e-06 },
        { 1.4466276000740126e-11, -2.8932552001480253e-11, 0, 2.8932552001480253e-11, -1.4466276000740126e-11 },
    };
    static constexpr double kInputA[5][5] = {
        { 0.2500000000127906, 1.0000000000511624, 1.5000000000767435, 1.0000000000511624, 0.2500000000127906 },
        { 0.0006550750000335152, 0.0013101500000670303, 0, -0.0013101500000670303, -0.0006550750000335152 },
        { 4.398618000225043e-07, 0, -8.797236000450086e-07, 0, 4.398618000225043e-07 },
        { 2.627431560134425e-11, -5.25486312026885e-11, 0, 5.25486312026885e-11, -2.627431560134425e-11 },
        { 4.050557280207235e-16, -1.620222912082894e-15, 2.430334368124341e-15, -1.620222912082894e-15, 4.050557280207235e-16 },
    };

    // Steep through zero; tends to +0.8347 above and -0.8277 below. Zero counts as positive.
    static float curve (float g) noexcept
    {
        const float r = std::fabs (g);
        const float r2 = r * r;
        if (g >= 0.0f)
        {
            const float n = r * 0.3867f + r2 * 0.491f;
            const float d = r * 2.395f + r2 + 0.009055f;
            return static_cast<float> (static_cast<double> (n) * 1.7 / static_cast<double> (d));
        }
        const float n = r2 * 0.8277f + r * 0.08613f;
        const float d = r * 0.2683f + r2 + 0.001434f;
        return -n / d;
    }

    void designAll() noexcept;
    float processSample (float x) noexcept;
    static constexpr bool kShapesInStretches = true;
    float preShape (float x) noexcept;
    float postShape (float s) noexcept;
    // preShape and postShape as stages, run a stretch at a time.
    auto preShapeStages() noexcept
    {
        const float p = preamp.value;
        auto drive = [p] (float v) { return (v * 600.0f) * p; };
        return amp::stages (std::move (drive), input, toneStack, sections[0], sections[1]);
    }
    auto postShapeStages() noexcept
    {
        const float g = master.value;
        auto level = [g] (float out) { return static_cast<float> (static_cast<double> (g * out) * 0.4); };
        return amp::stages (sections[2], sections[3], sections[4], std::move (level));
    }
    static auto shaperCurve() noexcept { return [] (float g) { return curve (g); }; }

    amp::Step4Section input;
    amp::Section<float, 2> sections[5];
};
