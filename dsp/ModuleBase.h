#pragma once

#include "IAudioProcessor.h"
#include "InputGuard.h"

#include <atomic>
#include <cmath>
#include <new>
#include <type_traits>
#include <cstring>

// Shared state and fade machinery of every fading module: sample rate, channel mode, flag byte,
// the bypass state word, and the 256-sample fade run on bypass and on a sample-rate change.
//
// Threads: the setters may run on the message thread while the audio thread processes. They
// only store atomics and post a fade request; the audio thread takes the request at the start of
// its next block (beginBlock), so the fade fields are touched by the audio thread alone.
class ModuleBase : public IAudioProcessor
{
public:
    static constexpr float kFadeStep = 0.00390625f; // 1/256
    static constexpr float kDefaultSampleRate = 44100.0f;

    void setSampleRate (float rate) override;
    float getSampleRate() const override { return sampleRate.load (std::memory_order_relaxed); }
    void setChannelMode (std::uint8_t mode) override { channelMode.store (mode, std::memory_order_relaxed); }
    std::uint8_t getChannelMode() const override { return channelMode.load (std::memory_order_relaxed); }
    void setStateWord (int word) override;
    std::uint8_t getStateByte() const override
    {
        return static_cast<std::uint8_t> (stateWord.load (std::memory_order_relaxed) & 0xff);
    }
    void setFlagByte (std::uint8_t flags) override { flagByte.store (flags, std::memory_order_relaxed); }
    std::uint8_t getFlagByte() const override { return flagByte.load (std::memory_order_relaxed); }

    // Audio-side fade state, exposed for tests and holders.
    float getFadeGain() const noexcept { return fadeGain; }
    bool isFadingIn() const noexcept { return fadingIn; }

protected:
    // Stores what prepare stores (rate, pending rate, channel mode, state word, flag byte) without
    // starting a fade. Returns false, storing nothing, for a rate that is not above 0.
    bool storePrepareArguments (float rate, std::uint8_t mode, int word, std::uint8_t flags) noexcept;

    // Audio thread, once at the start of every block: applies the latest fade request and takes
    // the bypass nibble for the block.
    void beginBlock() noexcept;

    // True for a sample the module passes through untouched: bypassed with its fade finished.
    bool isPassThrough() const noexcept { return bypassedNow && fadeGain == 0.0f && ! fadingOut; }

    // One fade step. Returns true when a finished fade-out adopted a new sample rate, in which
    // case the caller redesigns its filters for sampleRate.
    bool fadeStep() noexcept { return (fadingIn || fadingOut) && fadeStepMoving(); }

    // The processed side's input and output (right in channel mode 1, else left) and the other
    // side's output.
    struct Sides
    {
        const float* in;
        float* processed;
        float* other;
    };
    Sides sides (const float* inL, const float* inR, float* outL, float* outR) const noexcept
    {
        const bool right = mode() == 1;
        return { right ? inR : inL, right ? outR : outL, right ? outL : outR };
    }

    // The shared stereo output rule for one block: pass-through while bypassed and silent;
    // otherwise y = process(input of the processed side) goes to the processed side (right in
    // channel mode 1, else left), the fade step follows (redesign() when it adopted a new rate),
    // then the other side takes the processed side times the fade gain.
    template <typename Process, typename Redesign>
    void runStereoRule (const float* inL, const float* inR, float* outL, float* outR, int n,
                        Process&& process, Redesign&& redesign) noexcept
    {
        const auto [in, processed, other] = sides (inL, inR, outL, outR);
        for (int i = 0; i < n; ++i)
        {
            if (isPassThrough())
            {
                outL[i] = inL[i];
                outR[i] = inR[i];
                continue;
            }
            processed[i] = process (in[i]);
            if (fadeStep())
                redesign();
            other[i] = processed[i] * fadeGain;
        }
    }

    // What the interface stored (a pending rate taken as the rate), kept across an in-place
    // rebuild of the module by clearState.
    struct Stored
    {
        float rate;
        std::uint8_t mode, flags;
        int word;
    };
    Stored stored() const noexcept;
    void restore (const Stored&) noexcept;
    // The fade at rest for the stored switch: none pending or running, the stored rate adopted.
    // True when that changed the rate (the caller redesigns).
    bool settleFade() noexcept;

    // For clearState: rebuilds the module in place (rebuildInPlace below), keeping what the
    // interface stored and the values of its knob array (a member of the module).
    template <class Module, int N>
    static Module& rebuildKeepingSettings (Module& m, std::atomic<float> (&knobs)[N]) noexcept;
    // The audio-thread part of this base (fade, adopted rate, pending fade request), for
    // copyAudioStateFrom and hasAudioStateOf. The knobs and set-up values stay: the message
    // thread writes them to both sides of a holder alike.
    void copyFadeState (const ModuleBase& o) noexcept;
    bool hasFadeStateOf (const ModuleBase& o) const noexcept;

    // A module's own audio state as one run of bytes from first to the end of the object of
    // type Derived (first is the first byte after the base class's last member): copied or
    // compared whole, padding included, so two instances kept in step compare equal.
    template <class Derived>
    static void copyStateBytes (Derived& to, const Derived& from, const void* firstOfTo) noexcept
    {
        const auto offset = static_cast<const char*> (firstOfTo) - reinterpret_cast<const char*> (&to);
        std::memcpy (reinterpret_cast<char*> (&to) + offset, reinterpret_cast<const char*> (&from) + offset,
                     sizeof (Derived) - static_cast<std::size_t> (offset));
    }
    template <class Derived>
    static bool sameStateBytes (const Derived& a, const Derived& b, const void* firstOfA) noexcept
    {
        const auto offset = static_cast<const char*> (firstOfA) - reinterpret_cast<const char*> (&a);
        return std::memcmp (reinterpret_cast<const char*> (&a) + offset, reinterpret_cast<const char*> (&b) + offset,
                            sizeof (Derived) - static_cast<std::size_t> (offset)) == 0;
    }

    // True when no sample of the block can pass through or adopt a new rate (no fade-out runs):
    // a shaping module may then run its shaper over a stretch ahead of the per-sample work.
    bool isSteadyBlock() const noexcept { return ! fadingOut && ! isPassThrough(); }

    // The shared stereo output rule for a steady block, a stretch at a time: shapeStretch
    // (x, s, m) turns m guarded inputs into shaper outputs, finish (x, s) completes each sample
    // (neither depends on the fade).
    static constexpr int kSteadyStretch = 64;
    template <typename ShapeStretch, typename Finish>
    void runSteadyStereoRule (const float* inL, const float* inR, float* outL, float* outR, int n,
                              ShapeStretch&& shapeStretch, Finish&& finish) noexcept
    {
        runSteadyStretches (inL, inR, outL, outR, n, [&shapeStretch, &finish] (const float* x, float* y, int m)
                            {
                                float s[kSteadyStretch];
                                shapeStretch (x, s, m);
                                for (int i = 0; i < m; ++i)
                                    y[i] = finish (x[i], s[i]);
                            });
    }

    // The same rule for a steady block whose module turns a whole stretch of guarded inputs
    // into outputs at once: stretch (x, y, m). No fade-out runs in a steady block, so the fade
    // step never adopts a rate; without a fade-in it changes nothing either.
    template <typename Stretch>
    void runSteadyStretches (const float* inL, const float* inR, float* outL, float* outR, int n,
                             Stretch&& stretch) noexcept
    {
        const auto [in, processed, other] = sides (inL, inR, outL, outR);
        for (int start = 0; start < n; start += kSteadyStretch)
        {
            const int m = n - start < kSteadyStretch ? n - start : kSteadyStretch;
            float x[kSteadyStretch], y[kSteadyStretch];
            for (int i = 0; i < m; ++i)
                x[i] = silenceIfNotFinite (in[start + i]);
            stretch (x, y, m);
            writeSteady (processed + start, other + start, y, m);
        }
    }

    // The outputs of a steady stretch under the stereo rule, with the fade steps.
    void writeSteady (float* processed, float* other, const float* y, int m) noexcept
    {
        for (int i = 0; i < m; ++i)
        {
            processed[i] = y[i];
            fadeStep();
            other[i] = processed[i] * fadeGain;
        }
    }

    float rate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }
    std::uint8_t mode() const noexcept { return channelMode.load (std::memory_order_relaxed); }

    std::atomic<float> sampleRate { kDefaultSampleRate };
    std::atomic<std::uint8_t> channelMode { 3 };
    std::atomic<std::uint8_t> flagByte { 0 };
    std::atomic<int> stateWord { 0 };
    std::atomic<float> pendingSampleRate { kDefaultSampleRate };

    // Audio-thread fade state.
    float fadeGain = 1.0f;
    bool fadingIn = false;
    bool fadingOut = false;
    bool bypassedNow = false;

private:
    // fadeStep while a fade runs (without one it changes nothing).
    bool fadeStepMoving() noexcept;

    enum : int { noRequest = 0, requestFadeIn = 1, requestFadeOut = 2 };
    std::atomic<int> fadeRequest { noRequest };
};

// Rebuilds a module whose state is all fixed-size members (no heap) where it stands, from its
// default constructor: every history and glide starts over without allocating. The object
// keeps its address and type (it has no const or reference members), so every pointer to it
// stays valid.
template <class Module>
Module& rebuildInPlace (Module& m) noexcept
{
    static_assert (std::is_nothrow_default_constructible_v<Module>, "rebuilt in place: must not throw");
    Module* p = &m;
    p->~Module();
    return *::new (static_cast<void*> (p)) Module();
}

// Knob values come from presets and host state: a law only ever sees a finite value in 0..1.
inline float sanitizeKnob (float v) noexcept
{
    if (! (v >= 0.0f)) return 0.0f; // NaN and negatives
    return v > 1.0f ? 1.0f : v;
}

// Index into a 256-entry taper table from a knob value: value times 255, truncated, kept inside.
inline int taperIndex (float v) noexcept
{
    return static_cast<int> (sanitizeKnob (v) * 255.0f);
}

// A pot position kept a hair inside 0..1 where a section is designed, so that no analog
// coefficient vanishes and no pole lands on z = -1.
inline double potPosition (double p) noexcept
{
    constexpr double lo = 1.0e-4, hi = 1.0 - 1.0e-4;
    if (! (p >= lo)) return lo;
    return p > hi ? hi : p;
}

template <class Module, int N>
Module& ModuleBase::rebuildKeepingSettings (Module& m, std::atomic<float> (&knobs)[N]) noexcept
{
    const Stored kept = static_cast<ModuleBase&> (m).stored();
    float values[N];
    for (int i = 0; i < N; ++i)
        values[i] = knobs[i].load (std::memory_order_relaxed);
    Module& fresh = rebuildInPlace (m);
    static_cast<ModuleBase&> (fresh).restore (kept);
    for (int i = 0; i < N; ++i)
        knobs[i].store (values[i], std::memory_order_relaxed); // the rebuilt module's own array
    return fresh;
}
