#pragma once

#include <cstdint>

// The one interface every processing stage of the chain implements. Parameters are floats
// addressed by index; the state word's top nibble is the bypass flag.
class IAudioProcessor
{
public:
    virtual ~IAudioProcessor() = default;

    virtual void prepare (float sampleRate, const float* initialParameters, std::uint8_t channelMode,
                          int stateWord, std::uint8_t flagByte) = 0;
    virtual void processStereo (const float* inL, const float* inR, float* outL, float* outR, int numSamples) = 0;
    virtual void processMono (const float* in, float* out, int numSamples);
    virtual void setSampleRate (float rate) = 0;
    virtual float getSampleRate() const = 0;
    virtual void setChannelMode (std::uint8_t mode) = 0;
    virtual std::uint8_t getChannelMode() const = 0;
    virtual void setStateWord (int word) = 0;
    virtual std::uint8_t getStateByte() const = 0;
    virtual void setFlagByte (std::uint8_t flags) = 0;
    virtual std::uint8_t getFlagByte() const = 0;
    virtual void setParameter (int index, float value) = 0;
    virtual float getParameter (int index) const = 0;
    virtual int getNumParameters() const = 0;
    virtual void getParameterName (int index, char* out) const = 0;
    virtual void getParameterShortName (int index, char* out) const = 0;
    virtual bool isMultiChannel() const { return false; }
    virtual int getNumChannels() const { return 1; }
    virtual void selectChannel (int) {}
    virtual float getDefaultParameter (int index) const;

    // Audio thread: a holder running one instance for both of its sides while they carry the
    // same samples keeps the other in step through these. copyAudioStateFrom makes this
    // instance continue exactly as other would; hasAudioStateOf tells whether it already would.
    // Both answer false for another type or a module that does not support it.
    virtual bool copyAudioStateFrom (const IAudioProcessor&) noexcept { return false; }
    virtual bool hasAudioStateOf (const IAudioProcessor&) const noexcept { return false; }
    // Audio thread, for a holder whose two sides carry different samples: runs this instance
    // on inA and other (its twin) on inB with the outputs of two processMono calls, both sides'
    // sample loops interleaved so that their recursions overlap. False, having done nothing,
    // where a module has no such path or other is not its twin.
    virtual bool processMonoPair (IAudioProcessor&, const float*, const float*, float*, float*, int) noexcept { return false; }
    // The same for a module a holder runs through processStereo (in, in, out, out, n).
    virtual bool processStereoPair (IAudioProcessor&, const float*, const float*, float*, float*, int) noexcept { return false; }
    virtual void resetToDefaults();
    // Brings the module to its one defined state for the stored rate, switch and knobs: every
    // history and delay line silent, every glide on its target, no fade running. In place,
    // without allocating, freeing or locking (called with processing stopped, possibly on the
    // audio thread). Modules without audio state keep the default.
    virtual void clearState() noexcept {}

    // Which exception of the shared default rule applies to this class. The rule is decided by
    // the module's dynamic type; overriding this tag is how a class declares its type to it.
    enum class DefaultRule { standard, firstIndexZero, enhancer };
    virtual DefaultRule defaultRule() const { return DefaultRule::standard; }
};

// Size of the buffer a caller must provide to the name operations (terminator included).
constexpr int kMaxParameterNameLength = 64;

namespace moduleStateWord
{
    constexpr int bypassed = 0x10000000;
    inline bool isBypassed (int word) noexcept { return (word >> 28) != 0; }
}

// Copies a parameter name (with its terminator) into a caller buffer, cut to the shared limit.
void writeParameterName (const char* name, char* out) noexcept;

// Writes the name of index into out when index is inside the table, nothing otherwise.
template <int N>
void writeNameFromTable (const char* const (&names)[N], int index, char* out) noexcept
{
    if (static_cast<unsigned> (index) < static_cast<unsigned> (N))
        writeParameterName (names[index], out);
}
