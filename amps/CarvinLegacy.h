#pragma once

#include "../dsp/MultiChannelProcessor.h"

// Clean and lead channels, each keeping its own knobs: 0..4 reach the clean channel, 5..10 the
// lead. The clean channel's Presence (index 0) is a switch, so its default is 0.
class CarvinLegacy final : public SplitIndexMultiChannelProcessor
{
public:
    CarvinLegacy();
    int getNumParameters() const override { return 11; }
    DefaultRule defaultRule() const override { return DefaultRule::firstIndexZero; }
};
