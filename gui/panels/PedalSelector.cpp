/*
 * Builds the pedal call-out's content once from the chain record: catalogue element, panel, knob
 * values and power state, then a fixed size within which the panel stays centred.
 */
#include "PedalSelector.h"

#include "core/ChainState.h"
#include "core/EffectsManager.h"

PedalSelector::PedalSelector (ChainState& state, juce::Slider::Listener* sliders, juce::Button::Listener* buttons)
    : sliderListener (sliders), buttonListener (buttons)
{
    if (const auto* element = EffectsManager::getInstance()->getEffectXml (state.pedalId))
    {
        pedalPanel = std::make_unique<PedalComponent> (*element, sliderListener, buttonListener);
        addAndMakeVisible (*pedalPanel);
        pedalPanel->updateFromProcessor (state.pedalKnobs);
        // Bypass off means power on, so the flag is inverted.
        pedalPanel->setPowerOn (! state.pedalBypass);
    }
    setSize (width, height);
}

PedalSelector::~PedalSelector() = default;

void PedalSelector::resized()
{
    if (pedalPanel != nullptr)
        pedalPanel->setCentrePosition (getWidth() / 2, getHeight() / 2);
}
