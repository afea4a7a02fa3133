#pragma once

#include "core/ChainState.h"
#include "gui/widgets/ZVKnob.h"
#include "gui/widgets/ZVSwitch.h"

#include <juce_gui_basics/juce_gui_basics.h>

// What the amplifier and pedal panels share: knobs and switches built from the catalogue's model
// element, and the chain record's knob map pushed into them.
namespace catalogue
{
// A knob of the element, a visible child of panel with its value bubble there; double-click
// returns it to the middle of its travel.
ZVKnob* addKnob (const juce::XmlElement& element, juce::Component& panel, int textMode, juce::Slider::Listener*);

// A switch of the element (it starts on; "InitState" "Off" turns it off), not yet a child.
ZVSwitch* makeSwitch (const juce::XmlElement& element);

// What a panel's "SubType" words make of a switch.
struct SwitchRole
{
    const char* subType;
    int kind;
};

// A switch of the element, a visible child of panel, with the role its "SubType" names among
// roles (none when it names none). The power switch takes powerId and reports to the panel
// itself too; lamps (indicator kinds) ignore clicks. Every switch reports to buttonListener.
ZVSwitch* addSwitch (const juce::XmlElement& element, juce::Component& panel, std::initializer_list<SwitchRole> roles,
                     const juce::String& powerId, juce::Button::Listener* panelListener, juce::Button::Listener* buttonListener);

// Knobs with a parameter index take values[index]; switches of paramKind take (values[index] ==
// onValue), compared exactly. Nothing is notified. An index missing from the map is added to it
// with 0, as the processor would read it.
void showValues (juce::OwnedArray<ZVKnob>& knobs, juce::OwnedArray<ZVSwitch>& switches, int paramKind, KnobMap& values);
}
