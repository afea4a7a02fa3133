#pragma once

#include "StandalonePluginHolder.h"
#include "StereoAudioDeviceSelectorComponent.h"

// The content of the "Audio Settings" dialog: the device selector in a scrolling view above an
// "OK" button. Every change goes straight into the holder's device manager.
class StandalonePluginHolder::SettingsComponent : public juce::Component,
                                                  private juce::Button::Listener
{
public:
    static constexpr juce::uint32 backgroundColour = 0xff2e2e31;
    static constexpr juce::uint32 scrollThumbColour = 0xff696969;

    SettingsComponent (StandalonePluginHolder& owner, juce::AudioDeviceManager& deviceManager);
    ~SettingsComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void buttonClicked (juce::Button*) override;

    StandalonePluginHolder& owner;
    StereoAudioDeviceSelectorComponent deviceSelector;
    juce::Viewport viewport;
    juce::Label shouldMuteLabel { "Feedback Loop:", "Feedback Loop:" };
    juce::ToggleButton shouldMuteButton { "Mute audio input" };
    juce::TextButton okButton { "OK" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsComponent)
};
