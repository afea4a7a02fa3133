#pragma once

#include "InputGuard.h"
#include "../amps/AmpModel.h"

#include <atomic>
#include <cmath>
#include <type_traits>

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
        takeRedesign();
        if constexpr (ShapesInStretches<Model>::value)
        {
            Model& self = static_cast<Model&> (*this);
            self.startPairBlock();
            if (self.isSteadyBlock() && self.settled())
            {
                Model* models[1] = { &self };
                const float* ins[1] = { in };
                float* outs[1] = { out };
                runSteady (models, ins, outs, n);
                return;
            }
        }
        // The template takes the block start again, which changes nothing.
        AmpModel<Model, NumKnobs>::processMono (in, out, n);
    }

    // A model that shapes in stretches runs two sides' steady blocks side by side: each side's
    // sections recur on their own previous outputs, so interleaving the two lets them overlap.
    bool processMonoPair (IAudioProcessor& other, const float* inA, const float* inB, float* outA, float* outB,
                          int n) noexcept override
    {
        if constexpr (! ShapesInStretches<Model>::value)
        {
            (void) other; (void) inA; (void) inB; (void) outA; (void) outB; (void) n;
            return false;
        }
        else
        {
            auto* twin = dynamic_cast<Model*> (&other);
            if (twin == nullptr || twin == this)
                return false;
            Model& a = static_cast<Model&> (*this);
            Model& b = *twin;
            a.takeRedesign();
            b.takeRedesign();
            a.startPairBlock();
            b.startPairBlock();
            if (! (a.isSteadyBlock() && a.settled() && b.isSteadyBlock() && b.settled()))
            {
                a.AmpModel<Model, NumKnobs>::processMono (inA, outA, n);
                b.AmpModel<Model, NumKnobs>::processMono (inB, outB, n);
                return true;
            }
            Model* models[2] = { &a, &b };
            const float* ins[2] = { inA, inB };
            float* outs[2] = { outA, outB };
            runSteady (models, ins, outs, n);
            return true;
        }
    }

private:
    template <class M, class = void>
    struct ShapesInStretches : std::false_type {};
    template <class M>
    struct ShapesInStretches<M, std::void_t<decltype (M::kShapesInStretches)>> : std::bool_constant<M::kShapesInStretches> {};

    void takeRedesign() noexcept
    {
        if (this->redesignRequested.exchange (false, std::memory_order_acquire))
        {
            static_cast<Model&> (*this).designAll();
            this->shaper.designFirFilter (amp::kFirCutoffHz, this->rate());
        }
    }

    // Steady blocks of one or two sides, a stretch at a time, each sample as processSample
    // gives it: the input sections, the shaper, the output sections and the fade steps.
    template <int N>
    static void runSteady (Model* (&m)[N], const float* (&in)[N], float* (&out)[N], int n) noexcept
    {
        constexpr int S = ModuleBase::kSteadyStretch;
        for (int start = 0; start < n; start += S)
        {
            const int len = n - start < S ? n - start : S;
            float x[N][S], s[N][S];
            for (int i = 0; i < len; ++i)
                for (int c = 0; c < N; ++c)
                    x[c][i] = m[c]->preShape (silenceIfNotFinite (in[c][start + i]));
            for (int c = 0; c < N; ++c)
                m[c]->shaper.processBlock (x[c], s[c], len, m[c]->shaperCurve());
            for (int i = 0; i < len; ++i)
                for (int c = 0; c < N; ++c)
                {
                    const float y = m[c]->postShape (s[c][i]);
                    m[c]->fadeStep();
                    out[c][start + i] = y * m[c]->fadeGain;
                }
        }
    }

    // The template's block start for a pedal (which has no presence stage): the fade request,
    // then the targets from the knobs.
    void startPairBlock() noexcept
    {
        this->beginBlock();
        float k[NumKnobs];
        for (int i = 0; i < NumKnobs; ++i)
            k[i] = sanitizeKnob (AmpModel<Model, NumKnobs>::getParameter (i));
        static_cast<Model&> (*this).computeTargets (k);
    }

public:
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
