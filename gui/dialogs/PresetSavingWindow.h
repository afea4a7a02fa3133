#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The 320 x 237 box that asks for a new preset's name and category.
class SavePresetDialogBox : public juce::Component
{
public:
    static constexpr int width = 320, height = 237;

    SavePresetDialogBox();

    void paint (juce::Graphics&) override;
    void resized() override;

    // Read by the window that holds the box.
    juce::TextEditor nameEditor;
    juce::ComboBox categoryBox;
    juce::Label nameLabel, categoryLabel, titleLabel;
    juce::TextButton cancelButton, okButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePresetDialogBox)
};

// Darkens the whole editor under the save box. OK hands the name and category to the editor
// that holds the window (which checks and stores them); OK and Cancel both close the window,
// which then deletes itself: nobody else keeps a pointer to it.
class PresetSavingWindow : public juce::Component,
                           private juce::Button::Listener
{
public:
    PresetSavingWindow();
    ~PresetSavingWindow() override;

    // Covers parent from the window's own position on and puts it in front of every other child.
    void showIn (juce::Component& parent);

    void paint (juce::Graphics&) override;
    void resized() override;

    SavePresetDialogBox dialog;

private:
    void buttonClicked (juce::Button*) override;
    void close();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSavingWindow)
};
