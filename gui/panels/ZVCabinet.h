#pragma once

#include "core/ChainState.h"
#include "gui/widgets/ZVKnob.h"
#include "gui/widgets/ZVSwitch.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The built-in cabinet stage: power switch, presence, low-pass and high-pass knobs with their
// captions at fixed places, over the background of the cabinet model chosen with setCabinet.
class ZVCabinet : public juce::Component
{
public:
    // Either listener may be null.
    ZVCabinet (juce::Slider::Listener*, juce::Button::Listener*);
    ~ZVCabinet() override;

    // Background, size and caption colour from the cabinet's catalogue element.
    void setCabinet (const juce::XmlElement& cabinet);
    // Presence dB (0), low-pass Hz (1), high-pass Hz (2); a missing entry shows 0 (clamped).
    void setKnobValues (const KnobMap& values);

    ZVSwitch& getPowerSwitch() noexcept { return *powerSwitch; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::unique_ptr<ZVSwitch> powerSwitch;
    juce::String backgroundName;
    juce::Label lpfLabel, hpfLabel, presenceLabel;
    std::unique_ptr<ZVKnob> presenceKnob, lpfKnob, hpfKnob;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZVCabinet)
};
