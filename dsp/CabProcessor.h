#pragma once

#include "FFTConvolver.h"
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

    // One cabinet's response decoded, brought to the prepared rate, normalised and partitioned
    // for the prepared block size.
    struct Engine
    {
        juce::String name;
        double rate = 0.0;
        int blockSize = 0, irSize = 0;
        FFTConvolver left, right;
    };

    // Builds the engine of a built-in cabinet for the prepared rate and block size (message side,
    // while the old one keeps playing). Null when the engine in use already is that one, or when
    // the cabinet cannot be decoded. Unknown identifiers build the fallback cabinet.
    std::unique_ptr<Engine> buildEngine (int cabId) const;
    // Takes a built engine over (with processing stopped; no allocation): engine then holds the
    // one it replaced, to be deleted outside. A null engine keeps the one in use. Either way the
    // convolution restarts from silence.
    void installEngine (std::unique_ptr<Engine>& engine) noexcept;
    // Builds and installs at once (processing stopped); the convolution restarts from silence
    // even when the cabinet stays the same.
    void loadCabinet (int cabId);
    static juce::String getCabinetIRName (int cabId);

    // Clears every filter and convolution history in place and lands each glide on its target
    // (with processing stopped; no allocation).
    void clearState() noexcept override;

    // Length in samples of the response in use (1 before any cabinet was loaded).
    int getCurrentIRSize() const;
    // The smoothed value a glide has reached (0 presence dB, 1 low-pass Hz, 2 high-pass Hz).
    // Audio-thread state: read it only while no block is being processed.
    float getGlideValue (int index) const noexcept;
    // Whether the next block with the same samples on both channels runs only the first.
    bool channelsAreInStep() const noexcept;

private:
    void processChannels (juce::dsp::AudioBlock<float>& block) noexcept;

    struct Impl;
    std::unique_ptr<Impl> impl;
};
