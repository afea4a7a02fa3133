#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// A signal level shown as one frame of the 23-frame strip "Meter/level.png" (frame 0 empty,
// frame 22 full; each frame as wide as the image and a sixth of its width high). The meter polls
// the processor's level every 50 ms while it is showing; it rises at once and falls by 5 percent
// a paint.
class ZVLevelMeter : public juce::Component, private juce::Timer
{
public:
    static constexpr int numFrames = 23;

    // The level (linear amplitude, 1 = full scale) is written by the audio thread; it must
    // outlive the meter.
    explicit ZVLevelMeter (const std::atomic<float>* levelSource);
    ~ZVLevelMeter() override;

    // The frame the last paint drew, 0..22.
    int getShownFrame() const noexcept { return juce::roundToInt (shownLevel * (float) (numFrames - 1)); }
    float getShownLevel() const noexcept { return shownLevel; }

    // The meter position (0..1) for a level: ((dB + 100) / 100) squared, dB clamped to -100..0.
    static float positionForLevel (float level);

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;

    const std::atomic<float>* levelSource;
    float shownLevel = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZVLevelMeter)
};
