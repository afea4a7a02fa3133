/*
 * Builds a pedal's face from its catalogue element: its size, model ID and background image, then
 * a knob or switch for each child of "Parameters". The power switch reports to the pedal itself as
 * well as to the editor, and buttonClicked copies its state to the power lamps so that lamp and
 * switch agree. setPowerOn does the same from outside, without notifying anyone.
 */
#include "PedalComponent.h"

#include "CatalogueControls.h"
#include "core/Constants.h"
#include "core/ResLoader.h"

PedalComponent::PedalComponent (const juce::XmlElement& pedal, juce::Slider::Listener* sliderListener,
                                juce::Button::Listener* buttonListener)
{
    backgroundName = pedal.getStringAttribute ("Bkgd");
    // A missing "SizeW" or "SizeH" gives a size of zero.
    setBounds (0, 0, pedal.getIntAttribute ("SizeW", 0), pedal.getIntAttribute ("SizeH", 0));
    modelId = pedal.getIntAttribute ("ID", 0);

    // An element without "Parameters" is a bare face: the background alone.
    auto* parameters = pedal.getChildByName ("Parameters");
    if (parameters == nullptr)
        return;

    for (auto* child : parameters->getChildIterator())
    {
        if (child->hasTagName ("Knob"))
        {
            // Mode 5 is none of the knob's own formats: the slider's default text.
            panelKnobs.add (catalogue::addKnob (*child, *this, 5, sliderListener));
        }
        else if (child->hasTagName ("Switch"))
        {
            // The last of these roles that matches "SubType" wins, and only the "Power" switch
            // takes the stomp power ID.
            panelSwitches.add (catalogue::addSwitch (*child, *this,
                                                     { { "Power", ZVSwitch::Kind::power },
                                                       { "PowerIndicator", ZVSwitch::Kind::powerIndicator },
                                                       { "Param", ZVSwitch::Kind::pedalParam } },
                                                     QuarvoConstants::ID_BTN_STOMP_POWER, this, buttonListener));
        }
    }
}

PedalComponent::~PedalComponent()
{
    panelSwitches.clear();
    panelKnobs.clear();
}

void PedalComponent::setPowerOn (bool on)
{
    // Matches the power switch by its ID and each lamp by its kind; neither change notifies
    // listeners.
    for (auto* s : panelSwitches)
        if (s->getComponentID() == QuarvoConstants::ID_BTN_STOMP_POWER || s->kind == ZVSwitch::Kind::powerIndicator)
            s->setToggleState (on, juce::dontSendNotification);
}

bool PedalComponent::isPowerOn() const
{
    for (auto* s : panelSwitches)
        if (s->getComponentID() == QuarvoConstants::ID_BTN_STOMP_POWER)
            return s->getToggleState();
    // A pedal without a power switch reads as off.
    return false;
}

void PedalComponent::updateFromProcessor (KnobMap& values)
{
    // May add missing indices to values, which is why values is not const.
    catalogue::showValues (panelKnobs, panelSwitches, ZVSwitch::Kind::pedalParam, values);
}

void PedalComponent::buttonClicked (juce::Button* button)
{
    // Only the power switch reports here, so every lamp follows its new state.
    for (auto* s : panelSwitches)
        if (s->kind == ZVSwitch::Kind::powerIndicator)
            s->setToggleState (button->getToggleState(), juce::dontSendNotification);
}

void PedalComponent::paint (juce::Graphics& g)
{
    g.drawImage (ResLoader::getInstance()->getImage (backgroundName), getLocalBounds().toFloat());
}
