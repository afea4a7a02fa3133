/*
 * Supplies the shared defaults of IAudioProcessor and the fade-and-rate handshake of ModuleBase.
 * Setters store a pending sample rate or state word in atomics and post a fade request; the audio
 * thread takes that request in beginBlock, moves fadeGain one step per sample through
 * fadeStepMoving, and adopts the pending rate only once a fade-out has reached silence. settleFade
 * jumps straight to the end state, stored and restore snapshot the setters' values, and
 * copyFadeState with hasFadeStateOf keep a twin instance in step.
 */
#include "ModuleBase.h"

#include <cstring>

// The default mono path writes nothing to out.
void IAudioProcessor::processMono (const float*, float*, int) {}

float IAudioProcessor::getDefaultParameter (int index) const
{
    // Standard modules default every parameter to 0.5; firstIndexZero puts index 0 at 0, enhancer
    // puts indices 1 and 2 at 0.
    switch (defaultRule())
    {
        case DefaultRule::firstIndexZero: return index == 0 ? 0.0f : 0.5f;
        case DefaultRule::enhancer:       return (index == 1 || index == 2) ? 0.0f : 0.5f;
        case DefaultRule::standard:       break;
    }
    return 0.5f;
}

void IAudioProcessor::resetToDefaults()
{
    // Each index gets its default through setParameter, so a module's own range checks apply.
    for (unsigned i = 0; i < static_cast<unsigned> (getNumParameters()); ++i)
        setParameter (static_cast<int> (i), getDefaultParameter (static_cast<int> (i)));
}

void writeParameterName (const char* name, char* out) noexcept
{
    if (name == nullptr || out == nullptr)
        return;
    const auto len = std::strlen (name);
    // At most 63 characters are copied and the terminator written after them: a 70-character name
    // arrives as its first 63.
    const auto n = len < static_cast<std::size_t> (kMaxParameterNameLength - 1)
                       ? len : static_cast<std::size_t> (kMaxParameterNameLength - 1);
    std::memcpy (out, name, n);
    out[n] = '\0';
}

void ModuleBase::setSampleRate (float r)
{
    if (! (r > 0.0f) || ! std::isfinite (r))
        return;
    pendingSampleRate.store (r, std::memory_order_relaxed);
    fadeRequest.store (requestFadeOut, std::memory_order_release);
}

void ModuleBase::setStateWord (int word)
{
    const int old = stateWord.load (std::memory_order_relaxed);
    // Only the top nibble, the bypass flag, counts; a word differing only in lower bits is not
    // stored and starts no fade.
    if ((old >> 28) == (word >> 28))
        return;
    stateWord.store (word, std::memory_order_relaxed);
    // The release store pairs with the acquire exchange in beginBlock, so the audio thread sees
    // the new word or rate once it sees the request.
    fadeRequest.store (moduleStateWord::isBypassed (word) ? requestFadeOut : requestFadeIn,
                       std::memory_order_release);
}

bool ModuleBase::storePrepareArguments (float r, std::uint8_t m, int word, std::uint8_t flags) noexcept
{
    if (! (r > 0.0f) || ! std::isfinite (r))
        return false;
    sampleRate.store (r, std::memory_order_relaxed);
    pendingSampleRate.store (r, std::memory_order_relaxed);
    channelMode.store (m, std::memory_order_relaxed);
    stateWord.store (word, std::memory_order_relaxed);
    flagByte.store (flags, std::memory_order_relaxed);
    // Prepare sets bypassedNow directly and posts no fade request.
    bypassedNow = moduleStateWord::isBypassed (word);
    return true;
}

void ModuleBase::beginBlock() noexcept
{
    // Taken with exchange, so each request starts one fade; a request posted later waits for the
    // next block.
    const int request = fadeRequest.exchange (noRequest, std::memory_order_acquire);
    if (request == requestFadeIn)
    {
        fadeGain = 0.0f;
        fadingIn = true;
        fadingOut = false;
    }
    else if (request == requestFadeOut)
    {
        fadeGain = 1.0f;
        fadingOut = true;
        fadingIn = false;
    }
    bypassedNow = moduleStateWord::isBypassed (stateWord.load (std::memory_order_relaxed));
}

bool ModuleBase::fadeStepMoving() noexcept
{
    bool adopted = false;
    if (fadingOut)
    {
        // Once the fade-out passes below zero the module is silent, and only then is a pending
        // rate taken over; the true returned tells the caller to redesign for it.
        fadeGain -= kFadeStep;
        if (fadeGain < 0.0f)
        {
            fadeGain = 0.0f;
            fadingOut = false;
            const float pending = pendingSampleRate.load (std::memory_order_relaxed);
            if (pending != sampleRate.load (std::memory_order_relaxed))
            {
                sampleRate.store (pending, std::memory_order_relaxed);
                adopted = true;
            }
            // After the silence the module fades back in unless it is now bypassed.
            if (! bypassedNow)
                fadingIn = true;
        }
    }
    else if (fadingIn)
    {
        fadeGain += kFadeStep;
        if (fadeGain >= 1.0f)
        {
            fadeGain = 1.0f;
            fadingIn = false;
        }
    }
    return adopted;
}

ModuleBase::Stored ModuleBase::stored() const noexcept
{
    return { pendingSampleRate.load (std::memory_order_relaxed), channelMode.load (std::memory_order_relaxed),
             flagByte.load (std::memory_order_relaxed), stateWord.load (std::memory_order_relaxed) };
}

void ModuleBase::restore (const Stored& s) noexcept
{
    // Both rate fields take the snapshot's pending rate, so a change pending at snapshot time
    // counts as already adopted after restore.
    sampleRate.store (s.rate, std::memory_order_relaxed);
    pendingSampleRate.store (s.rate, std::memory_order_relaxed);
    channelMode.store (s.mode, std::memory_order_relaxed);
    flagByte.store (s.flags, std::memory_order_relaxed);
    stateWord.store (s.word, std::memory_order_relaxed);
}

bool ModuleBase::settleFade() noexcept
{
    // Drops any posted fade; the gain lands at 0 when bypassed and at 1 otherwise.
    fadeRequest.store (noRequest, std::memory_order_relaxed);
    const float pending = pendingSampleRate.load (std::memory_order_relaxed);
    const bool adopted = pending != sampleRate.load (std::memory_order_relaxed);
    sampleRate.store (pending, std::memory_order_relaxed);
    bypassedNow = moduleStateWord::isBypassed (stateWord.load (std::memory_order_relaxed));
    fadeGain = bypassedNow ? 0.0f : 1.0f;
    fadingIn = fadingOut = false;
    return adopted;
}

void ModuleBase::copyFadeState (const ModuleBase& o) noexcept
{
    fadeGain = o.fadeGain;
    fadingIn = o.fadingIn;
    fadingOut = o.fadingOut;
    bypassedNow = o.bypassedNow;
    sampleRate.store (o.sampleRate.load (std::memory_order_relaxed), std::memory_order_relaxed);
    fadeRequest.store (o.fadeRequest.load (std::memory_order_relaxed), std::memory_order_relaxed);
}

bool ModuleBase::hasFadeStateOf (const ModuleBase& o) const noexcept
{
    // fadeGain is compared by bytes rather than by value, so the twins match only when their gains
    // are bit-for-bit equal, as copyFadeState leaves them.
    return std::memcmp (&fadeGain, &o.fadeGain, sizeof (fadeGain)) == 0 && fadingIn == o.fadingIn && fadingOut == o.fadingOut
        && bypassedNow == o.bypassedNow
        && sampleRate.load (std::memory_order_relaxed) == o.sampleRate.load (std::memory_order_relaxed)
        && fadeRequest.load (std::memory_order_relaxed) == o.fadeRequest.load (std::memory_order_relaxed);
}
