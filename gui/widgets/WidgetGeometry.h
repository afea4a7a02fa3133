#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the image-drawn controls read alike from a catalogue element and their properties.

// "PosX", "PosY", "SizeW", "SizeH" (0 when absent): the control's bounds in its panel.
inline juce::Rectangle<int> widgetBounds (const juce::XmlElement& element)
{
    return { element.getIntAttribute ("PosX", 0), element.getIntAttribute ("PosY", 0),
             element.getIntAttribute ("SizeW", 0), element.getIntAttribute ("SizeH", 0) };
}

// The control's parameter index (component property PARAM_ID); -1 when it has none.
int parameterIdOf (const juce::Component&);
