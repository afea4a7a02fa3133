#pragma once

#include "ChannelAmpParts.h"

// What the three channels of the three-channel amplifier share: the six knobs and their laws,
// the smoothing, the high-gain family's tone stack and the all-double presence stage. A channel
// adds its fixed sections, its curve and its chain.
template <class Channel>
class EnglPowerballChannel : public ChannelAmp<Channel, 6>
{
public:
    static constexpr const auto& kKnobNames = amp::kSixKnobNames;
    static constexpr int kPresenceIndex = 0;

    void computeTargets (const float* k) noexcept
    {
        this->presenceTarget = amp::channelPresenceLaw (k[0]);
        this->master.target = k[1];
        this->preamp.target = k[2];
        this->bass.target = amp::seventhPowerLaw (k[3], 0.92, 0.08);
        this->middle.target = amp::seventhPowerLaw (k[4], 0.5, 0.5);
        this->treble.target = k[5];
    }

    void updateToneStack() noexcept
    {
        amp::designEnglToneStack (this->bass.value, this->middle.value, this->treble.value, this->fs(), toneStack);
    }

    void updatePresenceFilter() noexcept { amp::designDoublePresence (this->presenceTarget, this->fs(), presence); }

    void designAll() noexcept
    {
        amp::designSecondOrders (Channel::kSections, this->fs(), static_cast<Channel&> (*this).sections);
        updatePresenceFilter();
        updateToneStack();
    }

    amp::Section<double, 3> toneStack;
    amp::Section<float, 2> presence;

    // A channel supplies kInputGain, kCurve, sections (the first three run ahead of the shaper)
    // and finish (y), its chain after the tone stack.
    static constexpr bool kShapesInStretches = true;
    static auto shaperCurve() noexcept { return [] (auto g) { return Channel::kCurve (g); }; }

    float preShape (float x) noexcept
    {
        const float u = static_cast<float> (static_cast<double> (x) * Channel::kInputGain * static_cast<double> (this->preamp.value));
        return amp::runSections (static_cast<Channel&> (*this).sections, 0, 3, u);
    }

    float postShape (float s) noexcept
    {
        const float y = static_cast<float> (toneStack.process (static_cast<double> (s)));
        return static_cast<Channel&> (*this).finish (y);
    }

    float processSample (float x) noexcept { return postShape (this->shape (preShape (x), shaperCurve())); }
};
