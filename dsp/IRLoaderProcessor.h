#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <memory>

// Receives each impulse response the user impulse-response stage reads from a file.
class IRDataLoadListener
{
public:
    virtual ~IRDataLoadListener() = default;
    virtual void irDataLoaded (const juce::AudioBuffer<float>& impulseResponse, juce::String fileName,
                               float sampleRate, int bitWidth) = 0;
};

// The user impulse-response stage: a response read from a file (or given from memory) is kept,
// resampled to the running rate, normalised and convolved; gliding cut filters and a ramped
// level follow. Buffer replacement happens only with processing suspended.
class IRLoaderProcessor
{
public:
    explicit IRLoaderProcessor (IRDataLoadListener* listener);
    ~IRLoaderProcessor();

    void setParameter (int index, float value);   // 0 low-pass Hz, 1 high-pass Hz, 2 level dB
    void setEnabled (bool shouldBeEnabled);
    bool isEnabled() const noexcept;
    void prepare (const juce::dsp::ProcessSpec& spec);
    void updateSampleRate (float sampleRate, int blockSize);
    // False (and nothing changes) when the response cannot be used.
    bool setImpulseResponse (const juce::AudioBuffer<float>& response, float sampleRate, int bitWidth);
    // False (and the previous response keeps playing) when the file cannot be read or used.
    bool loadImpulseResponseFile (const juce::File& file);

    // The same in two steps, so that the reading, conversion and partitioning run while the old
    // response keeps playing and only the swap needs processing stopped.
    struct Prepared;
    struct PreparedDeleter { void operator() (Prepared*) const; };
    using PreparedResponse = std::unique_ptr<Prepared, PreparedDeleter>;
    // Null when the response cannot be used. Only regular files are read (a FIFO or a device
    // would block the reader or never end).
    PreparedResponse prepareResponse (const juce::AudioBuffer<float>& response, float sampleRate, int bitWidth) const;
    PreparedResponse prepareFile (const juce::File& file) const;
    // Swaps a prepared response in (processing stopped; no allocation when it was prepared for
    // the running rate and block size): prepared then holds what it replaced, for deleting
    // outside. Returns false, changing nothing, for a null one.
    bool install (PreparedResponse& prepared);
    // Tells the listener about the response last installed from a file.
    void notifyLoaded (const juce::String& fileName);

    // Clears the convolution and filter histories in place, lands the cut-off glides and the
    // level ramp on their targets (processing stopped; no allocation).
    void clearState() noexcept;

    void convolve (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept;
    void processFilters (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    // The response as last read or given (never normalised), or null; its rate and bit depth.
    const juce::AudioBuffer<float>* getLoadedImpulseResponse() const noexcept;
    int getIRSampleRate() const noexcept;
    int getIRBitWidth() const noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
