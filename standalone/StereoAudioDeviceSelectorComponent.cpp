#include "StereoAudioDeviceSelectorComponent.h"

StereoAudioDeviceSelectorComponent::StereoAudioDeviceSelectorComponent (juce::AudioDeviceManager& manager)
    : juce::AudioDeviceSelectorComponent (manager, 1, 2, 1, 2, true, false, false, false),
      knownMidiInputs (juce::MidiInput::getAvailableDevices())
{
    setItemHeight (24);
    startTimer (1000);
}

StereoAudioDeviceSelectorComponent::~StereoAudioDeviceSelectorComponent()
{
    stopTimer();
}

void StereoAudioDeviceSelectorComponent::timerCallback()
{
    auto inputs = juce::MidiInput::getAvailableDevices();
    if (inputs == knownMidiInputs)
        return;

    knownMidiInputs = std::move (inputs);
    // The selector rebuilds all its controls, the MIDI input list included, on the manager's
    // change message; this framework version sends none when MIDI devices come and go.
    deviceManager.sendChangeMessage();
}
