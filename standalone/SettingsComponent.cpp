#include "SettingsComponent.h"

StandalonePluginHolder::SettingsComponent::SettingsComponent (StandalonePluginHolder& ownerToUse,
                                                              juce::AudioDeviceManager& deviceManager)
    : owner (ownerToUse), deviceSelector (deviceManager)
{
    setOpaque (true);

    // Fixed colours on the button itself, whatever the look and feel says.
    okButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffd3d3d3));
    okButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff696969));
    okButton.addListener (this);
    addAndMakeVisible (okButton);

    shouldMuteButton.setClickingTogglesState (true);
    shouldMuteButton.getToggleStateValue().referTo (owner.shouldMuteInput);

    addAndMakeVisible (viewport);
    viewport.setViewedComponent (&deviceSelector, false);
    viewport.setScrollBarsShown (true, false);
    // The look and feel's thumb is all but the colour of this background; the selector is taller
    // than the dialog, so its scroll bar must stand out for a user to find the MIDI inputs.
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (scrollThumbColour));

    if (owner.processorHasPotentialFeedbackLoop)
    {
        addAndMakeVisible (shouldMuteButton);
        addAndMakeVisible (shouldMuteLabel);
        shouldMuteLabel.attachToComponent (&shouldMuteButton, true);
    }
}

StandalonePluginHolder::SettingsComponent::~SettingsComponent()
{
    okButton.removeListener (this);
}

void StandalonePluginHolder::SettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void StandalonePluginHolder::SettingsComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // The selector sets its own height to fit its controls; the view scrolls it when taller.
    deviceSelector.setBounds (-20, 0, w, h);
    okButton.setBounds (w - 70, h - 45, 50, 25);
    viewport.setBounds (-20, 0, w, okButton.getY() - 10);
}

void StandalonePluginHolder::SettingsComponent::buttonClicked (juce::Button* button)
{
    if (button != &okButton)
        return;

    // The dialog closes on escape, so this dismisses it (and it deletes itself with this content).
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->escapeKeyPressed();
}
