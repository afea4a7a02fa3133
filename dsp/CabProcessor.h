#pragma once

#include "IAudioProcessor.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>

// The built-in cabinet stage: convolution with one of twenty-one embedded cabinet responses,
// +10 dB make-up gain, then a gliding presence shelf, low-pass and high-pass.
// Its interface block operations do nothing; the core runs it through process().
class CabProcessor : public IAudioProcessor
{
public:
    CabProcessor();
    ~CabProcessor() override;

    // IAudioProcessor: parameters (0 presence dB, 1 low-pass Hz, 2 high-pass Hz), state, rate.
    void prepare (float rate, const float* init, std::uint8_t mode, int word, std::uint8_t flags) override;
    void processStereo (const float*, const float*, float*, float*, int) override {}
    void setSampleRate (float rate) override;
    float getSampleRate() const override;
    void setChannelMode (std::uint8_t m) override;
    std::uint8_t getChannelMode() const override;
    void setStateWord (int word) override;
    std::uint8_t getStateByte() const override;
    void setFlagByte (std::uint8_t flags) override;
    std::uint8_t getFlagByte() const override;
    void setParameter (int index, float value) override;
    float getParameter (int index) const override;
    int getNumParameters() const override { return 3; }
    void getParameterName (int, char*) const override {}
    void getParameterShortName (int, char*) const override {}

    // The audio path, on the framework's DSP types.
    void prepare (const juce::dsp::ProcessSpec& spec);
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    // Loads a built-in cabinet (with processing suspended). Unknown identifiers load the fallback.
    void loadCabinet (int cabId);
    static juce::String getCabinetIRName (int cabId);

    // Length in samples of the response the engine is convolving with now (1 until the first
    // loaded response has been taken over by the audio path).
    int getCurrentIRSize() const;
    // The smoothed value a glide has reached (0 presence dB, 1 low-pass Hz, 2 high-pass Hz).
    // Audio-thread state: read it only while no block is being processed.
    float getGlideValue (int index) const noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
