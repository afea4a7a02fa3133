#pragma once

#include "gui/widgets/DropdownButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The strip across the top of the editor: the preset dropdown with its previous and next
// arrows, "SAVE", "SAVE AS", "DELETE", and at the right end "MIDI" and "INFO". The bar decides
// nothing: the buttons report to the editor's button listener (told apart by component ID) and
// the dropdown reports the chosen preset id. The shown preset name is the dropdown's name.
class TopToolBar : public juce::Component
{
public:
    TopToolBar (DropdownButton::Listener* dropdownListener, juce::Button::Listener* buttonListener,
                const juce::String& presetName);
    ~TopToolBar() override;

    // Its component name is the preset name it shows; the editor sets and reads it.
    DropdownButton presetButton;

    // An arrow drawn as a triangle (apex up or down) that fills the button; the caller owns it.
    static juce::DrawableButton* createArrowButton (bool up);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::TextButton saveButton, saveAsButton, deleteButton, infoButton, midiButton;
    std::unique_ptr<juce::DrawableButton> previousButton, nextButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopToolBar)
};
