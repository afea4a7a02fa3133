/*
 * Two panels for an impulse response held in memory. WavInfoComponent draws the response's
 * waveform with a file-name and format caption. ZVIRLoader places it with the Load button, a power
 * switch and three knobs over a fixed panel image, and passes response info through to it.
 * Controls report only to the listeners given at construction; callers push values back through
 * setKnobValues and showImpulseResponseInfo.
 */
#include "ZVIRLoader.h"

#include "DialKnob.h"
#include "core/Constants.h"
#include "core/ResLoader.h"

//==============================================================================
WavInfoComponent::WavInfoComponent()
{
    formatManager.registerBasicFormats();
    // Each thumbnail point summarises 4 source samples, a fine resolution for short responses.
    thumbnail = std::make_unique<juce::AudioThumbnail> (4, formatManager, thumbnailCache);
    for (auto* label : { &fileNameLabel, &formatLabel })
    {
        label->setColour (juce::Label::textColourId, juce::Colour (0xffa19b94));
        label->setJustificationType (juce::Justification::topLeft);
        addAndMakeVisible (label);
    }
}

WavInfoComponent::~WavInfoComponent()
{
    thumbnail.reset();
}

juce::String WavInfoComponent::formatText (float sampleRate, int bitWidth)
{
    // No decimal places asked for: the standard library's shortest form ("44100", "44100.5").
    return juce::String ((double) sampleRate, 0) + "Hz, " + juce::String (bitWidth) + "bit";
}

void WavInfoComponent::show (const juce::AudioBuffer<float>& samples, const juce::String& fileName, float sampleRate,
                             int bitWidth)
{
    // The thumbnail is reset to the buffer's channel count and rate with length 0. The whole
    // buffer is then added as one block from sample 0, so an earlier response is replaced rather
    // than appended.
    thumbnail->reset (samples.getNumChannels(), sampleRate, 0);
    thumbnail->addBlock (0, samples, 0, samples.getNumSamples());
    fileNameLabel.setText (fileName, juce::dontSendNotification);
    formatLabel.setText (formatText (sampleRate, bitWidth), juce::dontSendNotification);
    repaint();
}

void WavInfoComponent::paint (juce::Graphics& g)
{
    // No background: the panel's image shows through.
    g.setColour (juce::Colour (0xffffffff));
    // The area is inset 25 pixels left and right and 30 top and bottom. All channels are drawn at
    // unit vertical zoom over the full length.
    thumbnail->drawChannels (g, getLocalBounds().reduced (25, 30), 0.0, thumbnail->getTotalLength(), 1.0f);
}

void WavInfoComponent::resized()
{
    // Captions stack up from the bottom: the format line in the last 25 pixels, the file name 20
    // pixels above it.
    formatLabel.setBounds (20, getHeight() - 25, 200, 20);
    fileNameLabel.setBounds (20, getHeight() - 45, 200, 20);
}

//==============================================================================
ZVIRLoader::ZVIRLoader (juce::Button::Listener* buttonListener, juce::Slider::Listener* sliderListener)
{
    addAndMakeVisible (waveformView);

    loadButton.setButtonText ("Load...");
    loadButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffd3d3d3));
    loadButton.setComponentID (QuarvoConstants::ID_BTN_LOAD_IR);
    if (buttonListener != nullptr)
        loadButton.addListener (buttonListener);
    addAndMakeVisible (loadButton);

    // This switch carries the same component ID as the cabinet stage's power switch.
    powerSwitch = std::make_unique<ZVSwitch> ("Switch/switch-ir-on.png", "Switch/switch-ir-off.png");
    powerSwitch->setComponentID (QuarvoConstants::ID_BTN_IRLOADER_POWER);
    if (buttonListener != nullptr)
        powerSwitch->addListener (buttonListener);
    addAndMakeVisible (*powerSwitch);

    auto make = [&] (const dialknob::Spec& spec)
    {
        return std::unique_ptr<ZVKnob> (dialknob::make (spec, ZVKnob::hzHzDb, juce::Slider::TextBoxBelow, sliderListener));
    };
    lpfKnob = make ({ 1000.0, 20000.0, 100.0, 20000.0, 0 });
    // Returns to its minimum, "OFF": the framework ignores a return value outside the range.
    hpfKnob = make ({ 20.0, 1000.0, 0.1, 20.0, 1 });
    // Level returns to -10 dB, inside its -20 to 5 range.
    levelKnob = make ({ -20.0, 5.0, 0.1, -10.0, 2 });

    for (auto [label, text] : { std::pair { &lpfLabel, "LPF" }, { &hpfLabel, "HPF" }, { &levelLabel, "Level" } })
    {
        label->setText (text, juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centredTop);
        label->setColour (juce::Label::textColourId, juce::Colour (0xffd3d3d3));
    }

    for (auto* knob : { lpfKnob.get(), hpfKnob.get(), levelKnob.get() })
        addAndMakeVisible (knob);
    for (auto* label : { &lpfLabel, &hpfLabel, &levelLabel })
        addAndMakeVisible (label);

    // The image is loaded once here; paint skips drawing while it is invalid.
    panelImage = ResLoader::getInstance()->getImage ("IRLoader/IRLoader.png");

    for (auto* knob : { lpfKnob.get(), hpfKnob.get(), levelKnob.get() })
        knob->updateText();
}

ZVIRLoader::~ZVIRLoader()
{
    lpfKnob.reset();
    hpfKnob.reset();
    levelKnob.reset();
}

void ZVIRLoader::setKnobValues (const KnobMap& values)
{
    // A record without entries shows 1000 Hz, 20 Hz and -20 dB, since 0 is clamped into each
    // range.
    lpfKnob->setValue (values[0], juce::dontSendNotification);
    hpfKnob->setValue (values[1], juce::dontSendNotification);
    levelKnob->setValue (values[2], juce::dontSendNotification);
}

void ZVIRLoader::showImpulseResponseInfo (const juce::AudioBuffer<float>& samples, const juce::String& fileName,
                                          float sampleRate, int bitWidth)
{
    waveformView.show (samples, fileName, sampleRate, bitWidth);
}

void ZVIRLoader::paint (juce::Graphics& g)
{
    if (panelImage.isValid())
        g.drawImage (panelImage, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void ZVIRLoader::resized()
{
    // Worked example: the waveform spans x 347 to 745 and y 40 to 180. Load therefore sits at
    // (645, 145) near its bottom-right corner, and the power switch at (700, 55) near its
    // top-right.
    waveformView.setBounds (347, 40, 398, 140);
    const auto w = waveformView.getBounds();
    loadButton.setBounds (w.getRight() - 100, w.getBottom() - 35, 70, 22);
    powerSwitch->setBounds (w.getRight() - 45, 55, 22, 22);

    lpfKnob->setBounds (367, 179, 92, 117);
    hpfKnob->setBounds (492, 179, 92, 117);
    levelKnob->setBounds (647, 179, 92, 117);
    // Each caption takes its knob's rectangle moved 110 down, so under knobs at y 179 every
    // caption starts at y 289, drawn from the top centre.
    for (auto [label, knob] : { std::pair { &lpfLabel, lpfKnob.get() }, { &hpfLabel, hpfKnob.get() }, { &levelLabel, levelKnob.get() } })
        label->setBounds (knob->getBounds().translated (0, 110));
}
