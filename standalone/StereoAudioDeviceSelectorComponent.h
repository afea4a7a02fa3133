#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

// The framework's device selector with this program's fixed choices: one or two input and output
// channels, each its own row, MIDI inputs listed, no MIDI output, rates and sizes always shown.
// It also looks for newly plugged MIDI inputs once a second, so they appear while it is open.
class StereoAudioDeviceSelectorComponent : public juce::AudioDeviceSelectorComponent,
                                           private juce::Timer
{
public:
    explicit StereoAudioDeviceSelectorComponent (juce::AudioDeviceManager& manager);
    ~StereoAudioDeviceSelectorComponent() override;

    void paintOverChildren (juce::Graphics&) override;

    // What the MIDI input list says when there are no inputs.
    static juce::String noMidiInputsText();

private:
    void timerCallback() override;

    juce::Array<juce::MidiDeviceInfo> knownMidiInputs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoAudioDeviceSelectorComponent)
};
