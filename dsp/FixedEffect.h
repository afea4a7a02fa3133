#pragma once

#include "InputGuard.h"
#include "ModuleBase.h"

#include <atomic>

// A one-channel module whose knobs are stored floats and whose stereo output follows the shared
// rule: the processed side (right in channel mode 1, else left) takes the result, the fade step
// follows, then the other side takes the processed side times the fade gain. Derived supplies
// kNames, blockStart() (once per block, after the fade request is taken), processSample(x),
// redesign() (when a finished fade-out adopted a new rate) and settle() (its glides onto their
// targets, after blockStart, for clearState).
template <class Derived, int NumParameters>
class FixedEffect : public ModuleBase
{
public:
    static constexpr int kNumParameters = NumParameters;

    void processStereo (const float* inL, const float* inR, float* outL, float* outR, int n) override
    {
        beginBlock();
        derived().blockStart();
        runStereoRule (inL, inR, outL, outR, n,
                       [this] (float x) { return derived().processSample (silenceIfNotFinite (x)); },
                       [this] { derived().redesign(); });
    }

    void setParameter (int index, float value) override
    {
        if (static_cast<unsigned> (index) < static_cast<unsigned> (NumParameters))
            knobValues[index].store (value, std::memory_order_relaxed);
    }

    float getParameter (int index) const override
    {
        if (static_cast<unsigned> (index) >= static_cast<unsigned> (NumParameters))
            return 0.0f;
        return knobValues[index].load (std::memory_order_relaxed);
    }

    // Rebuilt in place, keeping what the interface stored, prepared again with the stored knobs,
    // then settled (Derived::settle lands its glides on their targets).
    void clearState() noexcept override
    {
        Derived& fresh = rebuildKeepingSettings (derived(), knobValues);
        FixedEffect& base = fresh;
        const Stored s = base.stored();
        float knobs[NumParameters];
        for (int i = 0; i < NumParameters; ++i)
            knobs[i] = base.knob (i);
        fresh.prepare (s.rate, knobs, s.mode, s.word, s.flags);
        base.settleFade();
        fresh.blockStart();
        fresh.settle();
    }

    int getNumParameters() const override { return NumParameters; }

    bool copyAudioStateFrom (const IAudioProcessor& other) noexcept override
    {
        const auto* o = dynamic_cast<const Derived*> (&other);
        if (o == nullptr)
            return false;
        copyFadeState (*o);
        copyStateBytes<Derived> (derived(), *o, stateStart());
        return true;
    }

    bool hasAudioStateOf (const IAudioProcessor& other) const noexcept override
    {
        const auto* o = dynamic_cast<const Derived*> (&other);
        return o != nullptr && hasFadeStateOf (*o)
            && sameStateBytes<Derived> (static_cast<const Derived&> (*this), *o, stateStart());
    }
    void getParameterName (int index, char* out) const override { writeNameFromTable (Derived::kNames, index, out); }
    void getParameterShortName (int index, char* out) const override { writeNameFromTable (Derived::kNames, index, out); }

protected:
    float knob (int index) const noexcept { return knobValues[index].load (std::memory_order_relaxed); }

private:
    Derived& derived() noexcept { return static_cast<Derived&> (*this); }

    // Derived's members start after the knobs.
    const void* stateStart() const noexcept { return knobValues + NumParameters; }

    std::atomic<float> knobValues[NumParameters] {};
};
