/*
 * Turns catalogue elements into knobs and switches for the amplifier and pedal panels, and pushes
 * knob-map values into them. addSwitch builds on makeSwitch and then sets the switch's kind, ID
 * and listeners; showValues later writes values by each control's parameter ID.
 */
#include "CatalogueControls.h"

namespace catalogue
{
ZVKnob* addKnob (const juce::XmlElement& element, juce::Component& panel, int textMode, juce::Slider::Listener* listener)
{
    auto* knob = new ZVKnob (element);
    knob->textMode = textMode;
    panel.addAndMakeVisible (knob);
    knob->setDoubleClickReturnValue (true, 0.5);
    // The bubble shows inside the panel the knob was just added to.
    knob->enablePopupDisplay (&panel);
    if (listener != nullptr)
        knob->addListener (listener);
    return knob;
}

ZVSwitch* makeSwitch (const juce::XmlElement& element)
{
    auto* s = new ZVSwitch (element);
    // Only the exact text "Off" changes the state; any other value, or no attribute, leaves the
    // switch as it was constructed.
    if (element.getStringAttribute ("InitState") == "Off")
        s->setToggleState (false, juce::dontSendNotification);
    return s;
}

ZVSwitch* addSwitch (const juce::XmlElement& element, juce::Component& panel, std::initializer_list<SwitchRole> roles,
                     const juce::String& powerId, juce::Button::Listener* panelListener, juce::Button::Listener* buttonListener)
{
    auto* s = makeSwitch (element);
    const auto subType = element.getStringAttribute ("SubType");
    // When several roles name the same subtype, the last one wins. With no match, the kind stays
    // as the switch was built.
    for (const auto& role : roles)
        if (subType == role.subType)
            s->kind = role.kind;

    if (s->kind == ZVSwitch::Kind::power)
    {
        s->setComponentID (powerId);
        s->addListener (panelListener);
    }
    else if (s->kind == ZVSwitch::Kind::channelIndicator || s->kind == ZVSwitch::Kind::powerIndicator)
    {
        s->setClickingTogglesState (false);
    }
    if (buttonListener != nullptr)
        s->addListener (buttonListener);
    panel.addAndMakeVisible (s);
    return s;
}

void showValues (juce::OwnedArray<ZVKnob>& knobs, juce::OwnedArray<ZVSwitch>& switches, int paramKind, KnobMap& values)
{
    for (auto* knob : knobs)
        if (const int index = knob->getParameterId(); index != -1)
            knob->setValue (values.getReference (index), juce::dontSendNotification);

    for (auto* s : switches)
        if (const int index = s->getParameterId(); s->kind == paramKind && index != -1)
            s->setToggleState (values.getReference (index) == s->onValue, juce::dontSendNotification);
}
}
