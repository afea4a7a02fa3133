#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <memory>

// Turns the plug-in processor into a program: creates it as the standalone wrapper would, opens
// an audio device, plays the device's audio and the enabled MIDI inputs through it, and keeps the
// processor state and the device set-up in the standalone settings file between runs.
class StandalonePluginHolder : public juce::AudioIODeviceCallback
{
public:
    // Preferred channel counts; an empty list means the processor's main buses decide.
    struct PluginInOuts
    {
        short numIns, numOuts;
    };

    class SettingsComponent;

    // settings is borrowed and may be null (then nothing is restored or saved).
    StandalonePluginHolder (juce::PropertySet* settings,
                            const juce::String& preferredDefaultDeviceName,
                            const juce::Array<PluginInOuts>& channelConfiguration);
    ~StandalonePluginHolder() override;

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs,
                                           float* const* outputs, int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

    virtual void createPlugin();
    virtual void deletePlugin();

    void init (bool enableAudioInput, const juce::String& preferredDefaultDeviceName);
    void reloadAudioDeviceState (bool enableAudioInput, const juce::String& preferredDefaultDeviceName);
    void reloadPluginState();
    void savePluginState();
    void saveAudioDeviceState();
    void startPlaying();
    void stopPlaying();
    void showAudioSettingsDialog();

    juce::PropertySet* const settings;
    std::unique_ptr<juce::AudioProcessor> processor;
    juce::AudioDeviceManager deviceManager;
    juce::AudioProcessorPlayer player;
    const juce::Array<PluginInOuts> channelConfiguration;
    bool processorHasPotentialFeedbackLoop = false;
    juce::Value shouldMuteInput { juce::var (false) };

private:
    // The audio thread reads the mute flag from here, never from the Value itself.
    struct MuteFollower : juce::Value::Listener
    {
        void valueChanged (juce::Value& v) override { muted.store ((bool) v.getValue(), std::memory_order_relaxed); }
        std::atomic<bool> muted { false };
    };

    MuteFollower muteFollower;
    juce::AudioBuffer<float> emptyBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandalonePluginHolder)
};
