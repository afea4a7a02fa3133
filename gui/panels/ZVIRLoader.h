#pragma once

#include "core/ChainState.h"
#include "gui/widgets/ZVKnob.h"
#include "gui/widgets/ZVSwitch.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The waveform of the loaded impulse response with its file name and format, drawn over the
// panel's own image.
class WavInfoComponent : public juce::Component
{
public:
    WavInfoComponent();
    ~WavInfoComponent() override;

    // Shows a response held in memory (no file is read).
    void show (const juce::AudioBuffer<float>& samples, const juce::String& fileName, float sampleRate, int bitWidth);

    juce::AudioThumbnail& getThumbnail() noexcept { return *thumbnail; }
    juce::String getFileNameText() const { return fileNameLabel.getText(); }
    juce::String getFormatText() const { return formatLabel.getText(); }

    // "44100Hz, 24bit": the rate without a fraction when it has none.
    static juce::String formatText (float sampleRate, int bitWidth);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    // The thumbnail refers to the format manager and the cache: they are declared first so they
    // outlive it.
    juce::AudioFormatManager formatManager;
    juce::AudioThumbnailCache thumbnailCache { 5 };
    std::unique_ptr<juce::AudioThumbnail> thumbnail;
    juce::Label fileNameLabel, formatLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavInfoComponent)
};

// The cabinet stage when it plays a user impulse-response file: "Load..." button, power switch,
// low-pass, high-pass and level knobs with captions, and the response's waveform.
class ZVIRLoader : public juce::Component
{
public:
    // Either listener may be null (buttons first).
    ZVIRLoader (juce::Button::Listener*, juce::Slider::Listener*);
    ~ZVIRLoader() override;

    // Low-pass Hz (0), high-pass Hz (1), level dB (2); a missing entry shows 0 (clamped).
    void setKnobValues (const KnobMap& values);
    void showImpulseResponseInfo (const juce::AudioBuffer<float>& samples, const juce::String& fileName, float sampleRate,
                                  int bitWidth);

    ZVSwitch& getPowerSwitch() noexcept { return *powerSwitch; }
    WavInfoComponent& getWaveformView() noexcept { return waveformView; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::unique_ptr<ZVSwitch> powerSwitch;
    juce::TextButton loadButton;
    WavInfoComponent waveformView;
    std::unique_ptr<ZVKnob> lpfKnob, hpfKnob, levelKnob;
    juce::Label lpfLabel, hpfLabel, levelLabel;
    juce::Image panelImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZVIRLoader)
};
