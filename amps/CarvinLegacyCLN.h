#pragma once

#include "ChannelAmpParts.h"

// Clean channel of the two-channel clean/lead amplifier: no preamp knob, no shaper. An input
// stage, the fourth-order tone stack, a presence switch between two output filters (below 0.5 the
// low one), an output stage and a gain of 0.03.
class CarvinLegacyCLN final : public ChannelAmp<CarvinLegacyCLN, 5>
{
public:
    static constexpr const char* kKnobNames[5] = { "Presence", "Master Volume", "Bass", "Middle", "Treble" };
    // Presence is a switch read per sample (presenceTarget is the knob value); setting it
    // redesigns nothing. There is no preamp knob.

    static constexpr amp::FirstOrderConstants kInput { 72.44848485, 40115.44012, 721.5007215 };
    static constexpr amp::FirstOrderConstants kLowPresence { 0.3188405797, 0, 72.46376812 };
    static constexpr amp::SecondOrderConstants kHighPresence { 0.9986577181, 3221.47651, 0, 10335.57047, 838926.1745 };
    static constexpr amp::FirstOrderConstants kOutput { 45.92592593, 0, 4.62962963 };

    void computeTargets (const float* k) noexcept;
    void updateToneStack() noexcept;
    void designAll() noexcept;
    float processSample (float x) noexcept;

    amp::Section<float, 1> input;
    amp::Step4Section toneStack;
    amp::Section<float, 1> lowPresence;
    amp::Section<float, 2> highPresence;
    amp::Section<float, 1> output;
};
