#pragma once

#include "core/ChainState.h"
#include "gui/widgets/ZVKnob.h"
#include "gui/widgets/ZVSwitch.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The front panel of an amplifier model, built from its catalogue element: backgrounds, size,
// knobs, switches and radio groups of channel buttons. With a power-on background ("BkgdOn") it
// cross-fades between the two backgrounds as the power switch changes, one step a timer tick.
class ZVAmplifier : public juce::Component, private juce::Timer, private juce::Button::Listener
{
public:
    static constexpr int fadeIntervalMs = 16;
    static constexpr int fadeSteps = 62;

    // Either listener may be null.
    ZVAmplifier (const juce::XmlElement& model, juce::Slider::Listener*, juce::Button::Listener*);
    ~ZVAmplifier() override;

    // Channel buttons and lamps show this channel, without notification.
    void selectChannel (int channel);
    // The power switch ("ID_BTN_AMP_POWER"), without notification; the background follows.
    void setPowerOn (bool on);
    // The chain record's amplifier knob map (an index it lacks is added with 0).
    void setKnobValues (KnobMap& values);

    int getModelId() const noexcept { return modelId; }
    float getPowerFade() const noexcept { return powerFade; }
    bool isFading() const { return isTimerRunning(); }
    // One tick of the fade timer: a 1/62 step toward the power switch's state.
    void fadeStep();

    void paint (juce::Graphics&) override;
    void resized() override {}

private:
    void buttonClicked (juce::Button*) override;
    void timerCallback() override { fadeStep(); }
    void startFade();

    juce::String backgroundName;
    juce::String backgroundOnName;
    int modelId = 0;
    juce::OwnedArray<ZVKnob> panelKnobs;
    juce::OwnedArray<ZVSwitch> panelSwitches;
    float powerFade = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZVAmplifier)
};
