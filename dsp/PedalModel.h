#pragma once

#include "InputGuard.h"
#include "../amps/AmpModel.h"

#include <atomic>
#include <cmath>

// The three pedals share the amplifier template, run mono only (processStereo writes nothing)
// and redesign their stages when the sample rate is set. That redesign is taken by the audio
// thread at the start of its next block, so it never sees a half-written coefficient set.
// A model declares static constexpr bool kAdoptsRateAtOnce: true when setSampleRate makes the
// new rate current at once (the fade-out then finds nothing to adopt), false when the new rate
// waits for the end of the fade-out and the redesign runs at the current rate.
template <class Model, int NumKnobs>
class PedalModel : public AmpModel<Model, NumKnobs>
{
public:
    static constexpr bool kHasMono = true;
    static constexpr int kPresenceIndex = -1;

    void processStereo (const float*, const float*, float*, float*, int) override {}

    void processMono (const float* in, float* out, int n) override
    {
        if (this->redesignRequested.exchange (false, std::memory_order_acquire))
        {
            static_cast<Model&> (*this).designAll();
            this->shaper.designFirFilter (amp::kFirCutoffHz, this->rate());
        }
        AmpModel<Model, NumKnobs>::processMono (in, out, n);
    }

    void setSampleRate (float r) override
    {
        if (! (r > 0.0f) || ! std::isfinite (r))
            return;
        if constexpr (Model::kAdoptsRateAtOnce)
            this->sampleRate.store (r, std::memory_order_relaxed);
        ModuleBase::setSampleRate (r);
        this->redesignRequested.store (true, std::memory_order_release);
    }
};
