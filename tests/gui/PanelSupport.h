#pragma once

// What the panel tests share: the generated artwork and catalogue as the resource folder, and a
// stand-in for the editor that records what the panels report.

#include "GuiHarness.h"

#include "core/EffectsManager.h"
#include "gui/panels/EffectSelectListener.h"

#include <vector>

namespace guitest
{
juce::File artFolder();
// Points ResLoader and the catalogue at the generated resource folder, images at this scale.
void useRealArt (float scale);

// The editor's side of the panels: every knob change, button click and model choice, in order.
struct StandInEditor : juce::Slider::Listener, juce::Button::Listener, EffectSelectListener
{
    struct SliderEvent { juce::Slider* slider; double value; };
    struct ButtonEvent { juce::Button* button; juce::String id; bool state; };

    void sliderValueChanged (juce::Slider* s) override { sliders.push_back ({ s, s->getValue() }); }
    void buttonClicked (juce::Button* b) override { buttons.push_back ({ b, b->getComponentID(), b->getToggleState() }); }
    void effectSelected (const EffectInfo& info) override { chosen.push_back (info.id); }

    void clear() { sliders.clear(); buttons.clear(); chosen.clear(); }
    bool quiet() const { return sliders.empty() && buttons.empty() && chosen.empty(); }

    std::vector<SliderEvent> sliders;
    std::vector<ButtonEvent> buttons;
    std::vector<int> chosen;
};

// The real catalogue's element of a model; fails the test when it is missing.
const juce::XmlElement& modelElement (int id);
}
