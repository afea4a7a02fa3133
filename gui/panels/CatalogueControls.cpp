#include "CatalogueControls.h"

namespace catalogue
{
ZVKnob* addKnob (const juce::XmlElement& element, juce::Component& panel, int textMode, juce::Slider::Listener* listener)
{
    auto* knob = new ZVKnob (element);
    knob->textMode = textMode;
    panel.addAndMakeVisible (knob);
    knob->setDoubleClickReturnValue (true, 0.5);
    knob->enablePopupDisplay (&panel);
    if (listener != nullptr)
        knob->addListener (listener);
    return knob;
}

ZVSwitch* makeSwitch (const juce::XmlElement& element)
{
    auto* s = new ZVSwitch (element);
    if (element.getStringAttribute ("InitState") == "Off")
        s->setToggleState (false, juce::dontSendNotification);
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
