#pragma once

#include "core/ChainState.h"
#include "gui/widgets/ZVKnob.h"
#include "gui/widgets/ZVSwitch.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The front panel of a stomp pedal, built from its catalogue element: background, size, and the
// knobs and switches the element places. Its power lamps follow its power switch.
class PedalComponent : public juce::Component, private juce::Button::Listener
{
public:
    // Either listener may be null.
    PedalComponent (const juce::XmlElement& pedal, juce::Slider::Listener*, juce::Button::Listener*);
    ~PedalComponent() override;

    // The power switch ("ID_BTN_STOMP_POWER") and every power lamp, without notification.
    void setPowerOn (bool on);
    // The first power switch's state; false when the pedal has none.
    bool isPowerOn() const;
    // The chain record's pedal knob map (an index it lacks is added with 0).
    void updateFromProcessor (KnobMap& values);

    int getModelId() const noexcept { return modelId; }

    void paint (juce::Graphics&) override;

private:
    void buttonClicked (juce::Button*) override;

    juce::String backgroundName;
    int modelId = 0;
    juce::OwnedArray<ZVKnob> panelKnobs;
    juce::OwnedArray<ZVSwitch> panelSwitches;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalComponent)
};
