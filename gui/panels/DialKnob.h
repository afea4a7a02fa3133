#pragma once

#include "gui/widgets/ZVKnob.h"

// The dial-and-pointer knob of the cabinet and impulse-response panels: a read-only value box
// beside or below the dial, dragged vertically.
namespace dialknob
{
struct Spec
{
    double minimum, maximum, step, doubleClickValue;
    int parameter;
};

ZVKnob* make (const Spec&, int textMode, juce::Slider::TextEntryBoxPosition, juce::Slider::Listener*);
}
