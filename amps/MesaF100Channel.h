#pragma once

#include "ChannelAmpParts.h"

// What both channels of the two-channel amplifier share: five knobs, the seventh-power laws
// (each channel gives its own Master and Preamp constants) and the tone stack. No presence stage.
template <class Channel>
class MesaF100Channel : public ChannelAmp<Channel, 5>
{
public:
    static constexpr const char* kKnobNames[5] = { "Master Volume", "Preamp Volume", "Bass", "Middle", "Treble" };

    // a·x^7 + b·x
    struct Law
    {
        double a, b;
    };

    void computeTargets (const float* k) noexcept
    {
        this->master.target = amp::seventhPowerLaw (k[0], Channel::kMasterLaw.a, Channel::kMasterLaw.b);
        this->preamp.target = amp::seventhPowerLaw (k[1], Channel::kPreampLaw.a, Channel::kPreampLaw.b);
        this->bass.target = amp::seventhPowerLaw (k[2], 0.5, 0.5);
        this->middle.target = amp::seventhPowerLaw (k[3], 0.5, 0.5);
        this->treble.target = amp::seventhPowerLaw (k[4], 0.5, 0.5);
    }

    void updateToneStack() noexcept
    {
        amp::designMesaToneStack (this->bass.value, this->middle.value, this->treble.value, this->fs(), toneStack);
    }

    amp::Section<double, 3> toneStack;
};
