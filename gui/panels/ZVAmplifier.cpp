/*
 * Builds an amplifier face from its catalogue element and animates its power look. The constructor
 * turns Knob, Switch and RadioGroup children into controls, and the panel hands itself to
 * addSwitch so that a click it hears starts the fade. setPowerOn and such clicks start a timer
 * whose fadeStep moves powerFade one step per tick toward the power switch's state. paint then
 * draws the off background over the on one.
 */
#include "ZVAmplifier.h"

#include "CatalogueControls.h"
#include "core/Constants.h"
#include "core/ResLoader.h"

ZVAmplifier::ZVAmplifier (const juce::XmlElement& model, juce::Slider::Listener* sliderListener,
                          juce::Button::Listener* buttonListener)
{
    backgroundName = model.getStringAttribute ("Bkgd");
    backgroundOnName = model.getStringAttribute ("BkgdOn");
    setBounds (0, 0, model.getIntAttribute ("SizeW", 0), model.getIntAttribute ("SizeH", 0));
    modelId = model.getIntAttribute ("ID", 0);

    // An element without "Parameters" is a bare face: the backgrounds alone.
    if (auto* parameters = model.getChildByName ("Parameters"))
    {
        for (auto* child : parameters->getChildIterator())
        {
            if (child->hasTagName ("Knob"))
            {
                panelKnobs.add (catalogue::addKnob (*child, *this, ZVKnob::mappedRange, sliderListener));
            }
            else if (child->hasTagName ("Switch"))
            {
                // The map turns a switch's SubType into its kind. setPowerOn and fadeStep find the
                // power switch by ID_BTN_AMP_POWER, so the ID handed here must be the one they
                // search for.
                panelSwitches.add (catalogue::addSwitch (*child, *this,
                                                         { { "Power", ZVSwitch::Kind::power },
                                                           { "Param", ZVSwitch::Kind::ampParam },
                                                           { "Channel", ZVSwitch::Kind::channel },
                                                           { "ChannelIndicator", ZVSwitch::Kind::channelIndicator } },
                                                         QuarvoConstants::ID_BTN_AMP_POWER, this, buttonListener));
            }
            else if (child->hasTagName ("RadioGroup"))
            {
                // In JUCE a radio group ID of 0 means no group, so a RadioGroup element without an
                // ID gives switches that do not exclude one another.
                const int group = child->getIntAttribute ("ID", 0);
                for (auto* member : child->getChildWithTagNameIterator ("Switch"))
                {
                    auto* s = catalogue::makeSwitch (*member);
                    // Joined before it has a parent, so no member is turned off now: all start as
                    // their elements say until the editor selects the channel.
                    s->setRadioGroupId (group, juce::dontSendNotification);
                    // Only channel members are wired to the editor's listener; every other member
                    // keeps the kind makeSwitch gave it.
                    if (member->getStringAttribute ("SubType") == "Channel")
                    {
                        s->kind = ZVSwitch::Kind::channel;
                        if (buttonListener != nullptr)
                            s->addListener (buttonListener);
                    }
                    panelSwitches.add (s);
                    addAndMakeVisible (s);
                }
            }
        }
    }

    // Starting the timer here settles the face at once. With the switch off, the first tick takes
    // powerFade below 0, resets it to 0 and stops; with the switch on, the face fades in over 62
    // ticks.
    if (backgroundOnName.isNotEmpty())
        startTimer (fadeIntervalMs);
}

ZVAmplifier::~ZVAmplifier()
{
    stopTimer();
    panelSwitches.clear();
    panelKnobs.clear();
}

void ZVAmplifier::selectChannel (int channelToShow)
{
    // Lamps light when their own channel matches, and channel buttons when the channel they select
    // matches; switches of other kinds are left alone.
    for (auto* s : panelSwitches)
    {
        if (s->kind == ZVSwitch::Kind::channelIndicator)
            s->setToggleState (channelToShow == s->channel, juce::dontSendNotification);
        else if (s->kind == ZVSwitch::Kind::channel)
            s->setToggleState (channelToShow == s->onChannel, juce::dontSendNotification);
    }
}

void ZVAmplifier::setPowerOn (bool on)
{
    // Only a real change restarts the fade, so setting the state the switch already has does not
    // touch the timer.
    bool changed = false;
    for (auto* s : panelSwitches)
        if (s->getComponentID() == QuarvoConstants::ID_BTN_AMP_POWER && s->getToggleState() != on)
        {
            s->setToggleState (on, juce::dontSendNotification);
            changed = true;
        }

    // The amplifier tile's switch also lands here: the face follows it as it follows a click.
    if (changed)
        startFade();
}

void ZVAmplifier::setKnobValues (KnobMap& values)
{
    catalogue::showValues (panelKnobs, panelSwitches, ZVSwitch::Kind::ampParam, values);
}

void ZVAmplifier::buttonClicked (juce::Button*)
{
    startFade();
}

void ZVAmplifier::startFade()
{
    if (backgroundOnName.isNotEmpty())
        startTimer (fadeIntervalMs);
}

// Worked example: from 0 with the switch on, each tick adds 1/62, so a full fade takes 62 ticks,
// about a second at 16 ms each. Turning the switch off mid-fade reverses the direction from
// wherever powerFade stands.
void ZVAmplifier::fadeStep()
{
    juce::Button* power = nullptr;
    for (auto* child : getChildren())
        if (child->getComponentID() == QuarvoConstants::ID_BTN_AMP_POWER)
            if ((power = dynamic_cast<juce::Button*> (child)) != nullptr)
                break;

    if (power != nullptr)
    {
        constexpr float step = 1.0f / (float) fadeSteps;
        powerFade += power->getToggleState() ? step : -step;
        // Sixty-two float steps of 1/62 add up to just under 1: an end within a hundredth of a
        // step counts as reached, so a whole fade is 62 ticks, not 63.
        constexpr float slack = step * 0.01f;
        if (powerFade >= 1.0f - slack)
        {
            powerFade = 1.0f;
            stopTimer();
        }
        else if (powerFade <= slack)
        {
            powerFade = 0.0f;
            stopTimer();
        }
    }
    else
    {
        // Nothing could ever end the fade: draw the face once and stop.
        stopTimer();
    }
    repaint();
}

void ZVAmplifier::paint (juce::Graphics& g)
{
    auto* loader = ResLoader::getInstance();
    const auto area = getLocalBounds().toFloat();
    const auto off = loader->getImage (backgroundName);
    // Without an on background, the off image is drawn plainly and powerFade has no effect.
    if (backgroundOnName.isEmpty())
    {
        g.drawImage (off, area);
        return;
    }

    // At powerFade 0 the off image covers the on one completely. At 0.25 the off image is drawn at
    // 75 % opacity, so a quarter of the on image shows through.
    g.drawImage (loader->getImage (backgroundOnName), area);
    g.setOpacity (1.0f - powerFade);
    g.drawImage (off, area);
}
