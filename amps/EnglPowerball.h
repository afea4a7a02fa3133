#pragma once

#include "../dsp/MultiChannelProcessor.h"

// Three channels behind one set of six knobs: a switch hands the knob values to the new channel.
class EnglPowerball final : public SharedKnobMultiChannelProcessor
{
public:
    EnglPowerball();
    int getNumParameters() const override { return 6; }
};
