/*
 * Builds the fixed cabinet stage. The constructor makes a power switch and three dial knobs with
 * captions once. setCabinet later swaps background, size and caption colour for the chosen model,
 * and setKnobValues shows the record's values without notifying listeners. Layout uses fixed pixel
 * positions whatever the cabinet's size.
 */
#include "ZVCabinet.h"

#include "DialKnob.h"
#include "core/Constants.h"
#include "core/ResLoader.h"

ZVCabinet::ZVCabinet (juce::Slider::Listener* sliderListener, juce::Button::Listener* buttonListener)
{
    powerSwitch = std::make_unique<ZVSwitch> ("Switch/switch-h-on.png", "Switch/switch-h-off.png");
    // This switch carries the same component ID as the IR loader's power switch.
    powerSwitch->setComponentID (QuarvoConstants::ID_BTN_IRLOADER_POWER);
    if (buttonListener != nullptr)
        powerSwitch->addListener (buttonListener);
    addAndMakeVisible (*powerSwitch);

    auto make = [&] (const dialknob::Spec& spec)
    {
        auto* knob = dialknob::make (spec, ZVKnob::dbHzHz, juce::Slider::TextBoxRight, sliderListener);
        knob->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff555555));
        return std::unique_ptr<ZVKnob> (knob);
    };
    // Each fourth value is the one the knob returns to: 0 dB for presence, the top of the low-pass
    // range and the bottom of the high-pass range.
    presenceKnob = make ({ -12.0, 12.0, 0.01, 0.0, 0 });
    lpfKnob = make ({ 1000.0, 20000.0, 100.0, 20000.0, 1 });
    hpfKnob = make ({ 20.0, 1000.0, 0.1, 20.0, 2 });

    for (auto [label, text] : { std::pair { &presenceLabel, "Presence" }, { &lpfLabel, "LPF" }, { &hpfLabel, "HPF" } })
    {
        label->setText (text, juce::dontSendNotification);
        label->setFont (juce::Font ("Arial", "Bold", 14.0f));
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, juce::Colour (0xff000000));
    }

    for (auto* knob : { presenceKnob.get(), lpfKnob.get(), hpfKnob.get() })
        addAndMakeVisible (knob);
    for (auto* label : { &presenceLabel, &lpfLabel, &hpfLabel })
        addAndMakeVisible (label);
    // The texts are refreshed only after every knob has been made and added, so each box shows its
    // starting value.
    for (auto* knob : { presenceKnob.get(), lpfKnob.get(), hpfKnob.get() })
        knob->updateText();
}

ZVCabinet::~ZVCabinet()
{
    presenceKnob.reset();
    lpfKnob.reset();
    hpfKnob.reset();
}

void ZVCabinet::setCabinet (const juce::XmlElement& cabinet)
{
    backgroundName = cabinet.getStringAttribute ("Bkgd");
    setBounds (0, 0, cabinet.getIntAttribute ("SizeW", 0), cabinet.getIntAttribute ("SizeH", 0));
    // Any caption colour the catalogue names means light captions; only its absence means dark.
    const auto colour = cabinet.getStringAttribute ("LabelColor").isNotEmpty() ? juce::Colour (0xffffffff)
                                                                                : juce::Colour (0xff000000);
    for (auto* label : { &presenceLabel, &lpfLabel, &hpfLabel })
        label->setColour (juce::Label::textColourId, colour);
    // setBounds calls resized when the size changes, but the positions there are fixed. On screen
    // only the background and captions change, and repaint covers a swap that keeps the same size.
    repaint();
}

void ZVCabinet::setKnobValues (const KnobMap& values)
{
    // A record without entries shows presence 0 dB, low-pass 1000 Hz and high-pass 20 Hz, since 0
    // is clamped into each range.
    presenceKnob->setValue (values[0], juce::dontSendNotification);
    lpfKnob->setValue (values[1], juce::dontSendNotification);
    hpfKnob->setValue (values[2], juce::dontSendNotification);
}

void ZVCabinet::paint (juce::Graphics& g)
{
    g.drawImage (ResLoader::getInstance()->getImage (backgroundName), getLocalBounds().toFloat());
}

void ZVCabinet::resized()
{
    presenceKnob->setBounds (280, 25, 120, 70);
    lpfKnob->setBounds (420, 25, 117, 70);
    hpfKnob->setBounds (550, 25, 117, 70);
    presenceLabel.setBounds (337, 68, 75, 16);
    lpfLabel.setBounds (494, 68, 35, 16);
    hpfLabel.setBounds (625, 68, 35, 16);
    powerSwitch->setBounds (717, 45, 39, 24);
}
