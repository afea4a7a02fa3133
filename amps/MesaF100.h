#pragma once

#include "../dsp/MultiChannelProcessor.h"

// Two channels, each keeping its own five knobs: indices 0..4 reach channel 0, 5..9 channel 1.
class MesaF100 final : public SplitIndexMultiChannelProcessor
{
public:
    MesaF100();
    int getNumParameters() const override { return 10; }
};
