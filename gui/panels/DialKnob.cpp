/*
 * Makes the dial knob with a read-only 50 by 18 value box at the given position, the spec's range,
 * step and double-click value, and the spec's parameter stored under PARAM_ID.
 */
#include "DialKnob.h"

#include "core/Constants.h"

namespace dialknob
{
ZVKnob* make (const Spec& spec, int textMode, juce::Slider::TextEntryBoxPosition box, juce::Slider::Listener* listener)
{
    auto* knob = new ZVKnob (juce::String ("Knob/IRLoader/background.png"), juce::String ("Knob/IRLoader/knob.png"));
    knob->textMode = textMode;
    knob->setTextBoxStyle (box, true, 50, 18);
    knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    if (listener != nullptr)
        knob->addListener (listener);
    knob->setRange (spec.minimum, spec.maximum, spec.step);
    knob->setDoubleClickReturnValue (true, spec.doubleClickValue);
    knob->getProperties().set (QuarvoConstants::PARAM_ID, spec.parameter);
    return knob;
}
}
