#pragma once

#include "IAudioProcessor.h"

#include <memory>

// A holder owns two instances of a one-channel module, one per side, and is itself a module.
// It keeps no rate, knobs or fade of its own. A factory that knows no module for the identifier
// leaves the holder empty: it then passes its input through and answers neutral values.
class ModuleHolderBase : public IAudioProcessor
{
public:
    void setSampleRate (float rate) override;
    float getSampleRate() const override;
    void setChannelMode (std::uint8_t) override {}
    std::uint8_t getChannelMode() const override { return 3; }
    void setStateWord (int word) override;
    std::uint8_t getStateByte() const override;
    void setFlagByte (std::uint8_t flags) override;
    std::uint8_t getFlagByte() const override;
    void setParameter (int index, float value) override;
    float getParameter (int index) const override;
    int getNumParameters() const override;
    void getParameterName (int index, char* out) const override;
    void getParameterShortName (int index, char* out) const override;
    bool isMultiChannel() const override;
    int getNumChannels() const override;
    void selectChannel (int index) override;
    float getDefaultParameter (int index) const override;
    void clearState() noexcept override;

    IAudioProcessor* getInstance (int i) const noexcept { return instances[i & 1].get(); }
    bool isEmpty() const noexcept { return instances[0] == nullptr || instances[1] == nullptr; }
    // Whether the next block with the same samples on both sides runs only the left instance.
    bool sidesAreInStep() const noexcept { return sidesInStep; }

protected:
    void prepareInstances (float rate, const float* init, std::uint8_t instanceMode, int word, std::uint8_t flags);
    static void copySamples (const float* src, float* dst, int n) noexcept;

    // Runs one instance per side through runOne (instance, in, out); an empty holder passes its
    // input through. While both sides carry the same samples and the two instances are in the
    // same state, only the left one runs and its output is copied: the right one is brought up
    // to date from the left when the inputs part, and the single pass resumes once the inputs
    // agree and the two states are equal again. The output is the same as two passes'.
    // A mono input (both sides one buffer) runs once and is copied. Different sides run through
    // runPair (left instance, right instance, inL, inR, outL, outR) where that does the work.
    template <typename RunOne, typename RunPair>
    void runSides (const float* inL, const float* inR, float* outL, float* outR, int n, RunOne runOne, RunPair runPair)
    {
        if (isEmpty())
        {
            copySamples (inL, outL, n);
            copySamples (inR, outR, n);
            return;
        }
        const bool sameInput = inL == inR || sameSamples (inL, inR, n);
        if (sameInput && ! sidesInStep)
            sidesInStep = instances[1]->hasAudioStateOf (*instances[0]);
        if (sameInput && (sidesInStep || inL == inR))
        {
            runOne (*instances[0], inL, outL);
            copySamples (outL, outR, n);
            return;
        }
        if (sidesInStep)
            instances[1]->copyAudioStateFrom (*instances[0]);
        sidesInStep = false;
        if (inR != outL && runPair (*instances[0], *instances[1], inL, inR, outL, outR))
            return;
        runOne (*instances[0], inL, outL);
        runOne (*instances[1], inR, outR);
    }

    // Called once both instances exist: they start in step when the module supports it.
    void startInStep() noexcept;
    static bool sameSamples (const float* a, const float* b, int n) noexcept;

    bool sidesInStep = false;
    std::unique_ptr<IAudioProcessor> instances[2];
};

// Holds two instances made by createProcessorById and runs them through processStereo.
class AudioProcessorDuplicator final : public ModuleHolderBase
{
public:
    explicit AudioProcessorDuplicator (int modelId);
    ~AudioProcessorDuplicator() override;
    void prepare (float rate, const float* init, std::uint8_t mode, int word, std::uint8_t flags) override;
    void processStereo (const float* inL, const float* inR, float* outL, float* outR, int n) override;
};

// Holds two pedals made by createStompModel and runs them through processMono.
class MonoAudioProcessorDuplicator final : public ModuleHolderBase
{
public:
    explicit MonoAudioProcessorDuplicator (int stompId);
    ~MonoAudioProcessorDuplicator() override;
    void prepare (float rate, const float* init, std::uint8_t mode, int word, std::uint8_t flags) override;
    void processStereo (const float* inL, const float* inR, float* outL, float* outR, int n) override;
};
