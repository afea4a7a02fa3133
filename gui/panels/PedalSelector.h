#pragma once

#include "gui/panels/PedalComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ChainState;

// What the pedal tile opens in a call-out box: the current pedal's front panel with its knobs,
// switches and power switch showing the chain record as it was when the box opened. Its controls
// report to the editor's listeners like any other.
class PedalSelector : public juce::Component
{
public:
    static constexpr int width = 300, height = 365;

    // Reads the record only here. Pedal knob entries the record lacks are added with 0, as the
    // panel shows them. A pedal the catalogue does not hold leaves the box empty.
    PedalSelector (ChainState& state, juce::Slider::Listener* sliderListener, juce::Button::Listener* buttonListener);
    ~PedalSelector() override;

    // The panel shown; null when the record names no pedal of the catalogue.
    PedalComponent* getPedalPanel() const noexcept { return pedalPanel.get(); }

    void paint (juce::Graphics&) override {}
    void resized() override;

private:
    std::unique_ptr<PedalComponent> pedalPanel;
    juce::Slider::Listener* sliderListener;
    juce::Button::Listener* buttonListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalSelector)
};
