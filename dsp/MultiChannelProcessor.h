#pragma once

#include "IAudioProcessor.h"

#include <atomic>
#include <memory>
#include <vector>

// An amplifier built from several complete channels of which one sounds at a time. The set-up
// operations reach every channel; processing and the getters reach the current one.
//
// The audio thread reads the current channel once per block; a switch stores it with release
// order after any knob copy, so the audio thread sees the copied values of the channel it takes.
class MultiChannelProcessor : public IAudioProcessor
{
public:
    ~MultiChannelProcessor() override;

    void prepare (float rate, const float* init, std::uint8_t mode, int word, std::uint8_t flags) override;
    void processStereo (const float* inL, const float* inR, float* outL, float* outR, int n) override;
    void setSampleRate (float rate) override;
    float getSampleRate() const override { return current()->getSampleRate(); }
    void setChannelMode (std::uint8_t m) override;
    std::uint8_t getChannelMode() const override { return current()->getChannelMode(); }
    void setStateWord (int word) override;
    std::uint8_t getStateByte() const override { return current()->getStateByte(); }
    void setFlagByte (std::uint8_t flags) override;
    std::uint8_t getFlagByte() const override { return current()->getFlagByte(); }

    bool copyAudioStateFrom (const IAudioProcessor& other) noexcept override;
    bool hasAudioStateOf (const IAudioProcessor& other) const noexcept override;

    bool isMultiChannel() const override { return true; }
    int getNumChannels() const override { return static_cast<int> (channels.size()); }
    void selectChannel (int index) override;
    void clearState() noexcept override; // every channel, not only the one sounding

    int getCurrentChannelIndex() const noexcept { return currentChannelIndex.load (std::memory_order_relaxed); }
    IAudioProcessor* getChannel (int i) const noexcept { return channels[static_cast<std::size_t> (i)].get(); }

protected:
    MultiChannelProcessor() = default;

    // Appends the channels in index order and selects channel 0 (called by the constructors).
    void addChannel (IAudioProcessor* channel);
    void selectFirstChannel();

    // Whether a switch first hands the current channel's knob values to the new one.
    virtual bool copiesKnobsOnSwitch() const { return false; }

    IAudioProcessor* current() const noexcept { return currentChannel.load (std::memory_order_acquire); }

    std::vector<std::unique_ptr<IAudioProcessor>> channels;
    std::atomic<IAudioProcessor*> currentChannel { nullptr };
    std::atomic<int> currentChannelIndex { 0 };
};

// Routing of the two-channel amplifiers whose channels keep their own knobs: indices below
// channel 0's count go to channel 0, the rest to channel 1 shifted down by that count.
class SplitIndexMultiChannelProcessor : public MultiChannelProcessor
{
public:
    void setParameter (int index, float value) override;
    float getParameter (int index) const override;
    void getParameterName (int index, char* out) const override;
    void getParameterShortName (int index, char* out) const override;

private:
    IAudioProcessor* route (int index, int& channelIndex) const noexcept;
};

// Routing of the amplifiers with one shared knob set: every index goes to the current channel.
class SharedKnobMultiChannelProcessor : public MultiChannelProcessor
{
public:
    void setParameter (int index, float value) override { current()->setParameter (index, value); }
    float getParameter (int index) const override { return current()->getParameter (index); }
    void getParameterName (int index, char* out) const override { current()->getParameterName (index, out); }
    void getParameterShortName (int index, char* out) const override { current()->getParameterShortName (index, out); }

protected:
    bool copiesKnobsOnSwitch() const override { return true; }
};
