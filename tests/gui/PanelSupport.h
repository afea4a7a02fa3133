#pragma once

// What the panel and bar tests share: the generated artwork and catalogue as the resource
// folder, and stand-ins for the editor that record what the panels, bars and menus report.

#include "GuiHarness.h"

#include "core/EffectsManager.h"
#include "gui/panels/EffectSelectListener.h"
#include "gui/widgets/DropdownButton.h"
#include "gui/widgets/ZVKnob.h"
#include "gui/widgets/ZVSwitch.h"

#include <utility>
#include <vector>

namespace guitest
{
juce::File artFolder();
// Points ResLoader and the catalogue at the generated resource folder, images at this scale.
void useRealArt (float scale);

// Tests drawing from the generated artwork at scale 1; they leave the fixture images selected.
class GeneratedArtTest : public ::testing::Test
{
protected:
    void SetUp() override { useRealArt (1.0f); }
    void TearDown() override;
};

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
    // The buttons clicked, in order.
    std::vector<juce::Button*> clicked() const
    {
        std::vector<juce::Button*> result;
        for (const auto& e : buttons)
            result.push_back (e.button);
        return result;
    }

    std::vector<SliderEvent> sliders;
    std::vector<ButtonEvent> buttons;
    std::vector<int> chosen;
};

// The editor's side of a dropdown: each chosen item with its button; a shared log, when given,
// records the order in which several listeners heard of a choice.
struct DropdownRecorder : DropdownButton::Listener
{
    explicit DropdownRecorder (std::vector<std::pair<DropdownRecorder*, int>>* sharedLog = nullptr) : log (sharedLog) {}
    void dropdownItemSelected (DropdownButton* source, int itemId) override
    {
        chosen.push_back ({ source, itemId });
        if (log != nullptr)
            log->push_back ({ this, itemId });
    }
    std::vector<std::pair<DropdownButton*, int>> chosen;
    std::vector<std::pair<DropdownRecorder*, int>>* log;
};
// The switches among panel's children that have this role, in child order.
std::vector<ZVSwitch*> switchesOfKind (juce::Component& panel, int kind);

// Drags a knob by the mouse from its centre, dy pixels down (negative: up), and releases it;
// returns the text its value bubble showed during the drag ("<no bubble>" when none showed).
juce::String dragKnob (TestWindow& window, ZVKnob& knob, int dy);

// The real catalogue's element of a model; fails the test when it is missing.
const juce::XmlElement& modelElement (int id);

// "name@1x" or "name@2x".
juce::String scaled (const juce::String& name, float scale);
}
