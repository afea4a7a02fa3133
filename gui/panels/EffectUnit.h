#pragma once

#include "gui/widgets/DropdownButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct EffectInfo;

// One slot of the chain (pedal, amplifier or cabinet) as a tile: the model's picture above a
// name strip. The tile is a toggle button, so a click on the picture selects the slot; the name
// strip is a dropdown from which another model of the same kind is picked. Which model it shows,
// and what a click does, is the owner's business.
class EffectUnit : public juce::ToggleButton
{
public:
    EffectUnit();
    ~EffectUnit() override;

    // Shows a model: its thumbnail scaled to fit with its aspect kept, its name on the strip.
    // Null is ignored. The entry must outlive the tile's use of it.
    void setEffect (const EffectInfo* info);

    DropdownButton dropdown;
    const EffectInfo* effect = nullptr;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void showThumbnail (const juce::Image&);

    juce::ImageButton thumbnail;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectUnit)
};
