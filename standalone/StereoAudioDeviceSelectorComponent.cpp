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

juce::String StereoAudioDeviceSelectorComponent::noMidiInputsText()
{
    return "(" + TRANS ("No MIDI inputs available") + ")";
}

void StereoAudioDeviceSelectorComponent::paintOverChildren (juce::Graphics& g)
{
    // The framework's MIDI input list paints its "none" text beneath its own inner view, which is
    // opaque whenever the list's background is, so the text never shows: it is drawn here over
    // the list instead, where and as the list would draw it.
    auto* list = getMidiInputSelectorListBox();
    if (list == nullptr || ! list->isVisible() || list->getModel() == nullptr || list->getModel()->getNumRows() > 0)
        return;

    g.setColour (juce::Colours::grey);
    g.setFont (0.5f * (float) list->getRowHeight());
    g.drawText (noMidiInputsText(), list->getBounds().withHeight (list->getHeight() / 2),
                juce::Justification::centred, true);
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
