/*
 * Builds the bottom strip's knobs, switches and meters from fixed setups, places them at fixed
 * pixel positions, and copies a chain record into them. makeKnob and makeSwitch give each control
 * the identity the editor's listeners route by: a text mode plus a PARAM_ID property for knobs,
 * and a component ID for switches. updateFromState only sets values without notification, so
 * mirroring the record is never reported back as a user change.
 */
#include "BottomBar.h"

#include "core/ChainState.h"
#include "core/Constants.h"
#include "core/ResLoader.h"

using namespace QuarvoConstants;

namespace
{
    const juce::String knobImage { "Knob/Bottom/bottom.png" };
    const juce::String switchOnImage { "Switch/bottom-switch-on.png" };
    const juce::String switchOffImage { "Switch/bottom-switch-off.png" };

    // The fields one knob of the bar differs by. The constructor fills them in declaration order,
    // so its brace lists read as minimum, maximum, initial value, double-click flag and value,
    // bubble, text mode and PARAM_ID.
    struct KnobSetup
    {
        double minimum, maximum;
        double initial;
        bool returnsOnDoubleClick;   // to doubleClickValue
        double doubleClickValue;
        bool bubble;
        int textMode;
        int parameterId;
    };

    ZVKnob* makeKnob (const KnobSetup& s, juce::Slider::Listener* listener, juce::Component* popupParent)
    {
        auto* knob = new ZVKnob (knobImage);
        knob->getProperties().set (PARAM_ID, s.parameterId);
        // Every knob steps by 0.01. The range is set before the value so that the initial value
        // lands inside it.
        knob->setRange (s.minimum, s.maximum, 0.01);
        if (s.returnsOnDoubleClick)
            knob->setDoubleClickReturnValue (true, s.doubleClickValue);
        if (s.bubble)
            knob->enablePopupDisplay (popupParent);
        knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        // Set without notification, so building the bar reports nothing to the listener.
        knob->setValue (s.initial, juce::dontSendNotification);
        knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob->setScrollWheelEnabled (true);
        if (listener != nullptr)
            knob->addListener (listener);
        knob->textMode = s.textMode;
        return knob;
    }

    ZVSwitch* makeSwitch (const juce::String& id, juce::Button::Listener* listener)
    {
        auto* s = new ZVSwitch (switchOnImage, switchOffImage);
        s->setComponentID (id);
        if (listener != nullptr)
            s->addListener (listener);
        return s;
    }

    // Reads without inserting: a delay parameter missing from the record shows as 0, and the
    // record stays unchanged.
    float valueOr0 (const KnobMap& map, int index)
    {
        return map.contains (index) ? map[index] : 0.0f;
    }
}

BottomBar::BottomBar (const std::atomic<float>* inputLevel, const std::atomic<float>* outputLevel,
                      juce::Slider::Listener* sliderListener, juce::Button::Listener* buttonListener,
                      juce::Component* popupParent)
{
    inputMeter = std::make_unique<ZVLevelMeter> (inputLevel);
    addAndMakeVisible (*inputMeter);
    outputMeter = std::make_unique<ZVLevelMeter> (outputLevel);
    addAndMakeVisible (*outputMeter);

    // Input gain runs from -15 to 15 dB, starts at 0.5 and double-clicks back to 0. It is PARAM_ID
    // 0 of gain mode; output gain is PARAM_ID 1.
    inputGainKnob.reset (makeKnob ({ -15.0, 15.0, 0.5, true, 0.0, true, gainMode, 0 }, sliderListener, popupParent));
    addAndMakeVisible (*inputGainKnob);
    outputGainKnob.reset (makeKnob ({ -100.0, 15.0, 0.0, true, 0.0, true, gainMode, 1 }, sliderListener, popupParent));
    // 0 dB at mid travel; the lower half of the travel covers -100 .. 0 dB.
    outputGainKnob->setSkewFactorFromMidPoint (0.0);
    addAndMakeVisible (*outputGainKnob);

    noiseGateSwitch.reset (makeSwitch (ID_BTN_NOISE_GATE_SWITCH, buttonListener));
    addAndMakeVisible (*noiseGateSwitch);
    delayPowerSwitch.reset (makeSwitch (ID_BTN_DELAY_POWER, buttonListener));
    addAndMakeVisible (*delayPowerSwitch);
    reverbPowerSwitch.reset (makeSwitch (ID_BTN_REVERB_POWER, buttonListener));
    addAndMakeVisible (*reverbPowerSwitch);

    // The gate knob is the only one with neither a double-click return nor a value bubble.
    noiseGateKnob.reset (makeKnob ({ 0.0, 1.0, 0.0, false, 0.0, false, noiseGateMode, 0 }, sliderListener, popupParent));
    addAndMakeVisible (*noiseGateKnob);

    // Three delay knobs with PARAM_IDs 0, 1 and 2, each starting at and returning to 0.5.
    for (int i = 0; i < 3; ++i)
        addAndMakeVisible (delayKnobs.add (makeKnob ({ 0.0, 1.0, 0.5, true, 0.5, true, delayMode, i }, sliderListener, popupParent)));

    reverbMixKnob.reset (makeKnob ({ 0.0, 1.0, 0.5, true, 0.5, true, reverbMode, 0 }, sliderListener, popupParent));
    addAndMakeVisible (*reverbMixKnob);
}

BottomBar::~BottomBar()
{
    // Reverse declaration order, as the members would go.
    noiseGateKnob.reset();
    reverbPowerSwitch.reset();
    delayPowerSwitch.reset();
    noiseGateSwitch.reset();
    reverbMixKnob.reset();
    delayKnobs.clear();
    outputMeter.reset();
    inputMeter.reset();
    outputGainKnob.reset();
    inputGainKnob.reset();
}

void BottomBar::paint (juce::Graphics& g)
{
    const auto image = ResLoader::getInstance()->getImage ("Panel/bottom.png");
    // A missing image leaves the bar unpainted rather than failing.
    if (image.isValid())
        g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void BottomBar::resized()
{
    const int w = getWidth();
    inputMeter->setBounds (55, 25, 102, 17);
    inputGainKnob->setBounds (74, 50, 64, 64);
    // Every knob of the strip shares the input gain knob's top edge, 50.
    const int knobY = inputGainKnob->getY();
    noiseGateSwitch->setBounds (176, 25, 39, 67);
    noiseGateKnob->setBounds (232, knobY, 64, 64);
    delayPowerSwitch->setBounds (320, 25, 39, 67);
    // Delay columns are 81 pixels apart: PARAM_ID 0 sits at x 368, 1 at 449 and 2 at 530.
    for (auto* knob : delayKnobs)
        if (const int p = knob->getParameterId(); p != -1)
            knob->setBounds (368 + 81 * p, knobY, 64, 64);
    reverbPowerSwitch->setBounds (602, 25, 39, 67);
    reverbMixKnob->setBounds (660, knobY, 64, 64);
    // The output pair hangs from the right edge: at a width of 1000 the knob sits at x 862 and the
    // meter at 843.
    outputGainKnob->setBounds (w - 138, knobY, 64, 64);
    outputMeter->setBounds (w - 157, 25, 102, 17);
}

void BottomBar::updateFromState (const ChainState& state)
{
    inputGainKnob->setValue (state.inputGainDb, juce::dontSendNotification);
    outputGainKnob->setValue (state.outputGainDb, juce::dontSendNotification);
    noiseGateKnob->setValue (state.noiseGateReduction, juce::dontSendNotification);
    noiseGateSwitch->setToggleState (state.noiseGateOn, juce::dontSendNotification);
    // A power switch shows on when the record's bypass flag is false, the reverse of what the
    // record stores.
    delayPowerSwitch->setToggleState (! state.delayBypass, juce::dontSendNotification);
    for (auto* knob : delayKnobs)
        if (const int p = knob->getParameterId(); p != -1)
            knob->setValue (valueOr0 (state.delayKnobs, p), juce::dontSendNotification);
    reverbPowerSwitch->setToggleState (! state.reverbBypass, juce::dontSendNotification);
    reverbMixKnob->setValue (state.reverbMix, juce::dontSendNotification);
}
