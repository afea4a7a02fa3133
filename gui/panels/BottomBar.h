#pragma once

#include "gui/widgets/ZVKnob.h"
#include "gui/widgets/ZVLevelMeter.h"
#include "gui/widgets/ZVSwitch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

class ChainState;

// The strip along the bottom of the editor with the controls of the whole chain: input and
// output meters and gains, noise gate, tape delay and reverb. It builds, places and mirrors
// them; user changes go to the editor's listeners, which route knobs by text mode and PARAM_ID
// and switches by component ID.
class BottomBar : public juce::Component
{
public:
    // Knob text modes as the editor's slider handler reads them.
    enum KnobTextMode
    {
        gainMode = 1,        // PARAM_ID 0 input, 1 output gain
        noiseGateMode = 2,
        delayMode = 6,       // PARAM_ID is the delay parameter
        reverbMode = 7,
    };

    // The level sources are the processor's meter levels; they must outlive the bar. Null
    // listeners are not registered; knob value bubbles go into popupParent.
    BottomBar (const std::atomic<float>* inputLevel, const std::atomic<float>* outputLevel,
               juce::Slider::Listener* sliderListener, juce::Button::Listener* buttonListener,
               juce::Component* popupParent);
    ~BottomBar() override;

    // Sets every control from the record without notifying any listener.
    void updateFromState (const ChainState& state);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::unique_ptr<ZVKnob> inputGainKnob, outputGainKnob;
    std::unique_ptr<ZVLevelMeter> inputMeter, outputMeter;
    juce::OwnedArray<ZVKnob> delayKnobs;
    std::unique_ptr<ZVKnob> reverbMixKnob;
    std::unique_ptr<ZVSwitch> noiseGateSwitch, delayPowerSwitch, reverbPowerSwitch;
    std::unique_ptr<ZVKnob> noiseGateKnob;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BottomBar)
};
