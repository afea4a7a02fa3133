#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A flat button that shows its component name with a small arrow after it and, when clicked,
// pops up a list of models or presets; the chosen item's id goes to its listeners. It remembers
// no selection: its owner sets the name it shows and decides what a chosen id means.
class DropdownButton : public juce::TextButton, private juce::Button::Listener
{
public:
    // What the popup lists.
    enum ListType
    {
        ampList = 1,      // a submenu per amplifier category
        cabinetList = 2,  // submenu "Cabinets", then "IR Loader"
        presetList = 3,   // a submenu per preset category
        pedalList = 4,    // every pedal, directly in the menu
    };

    // The id of "IR Loader" in a cabinet popup; no model id can take it.
    static constexpr int IR_LOADER_MENU_ITEM_ID = 6164;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void dropdownItemSelected (DropdownButton* source, int itemId) = 0;
    };

    DropdownButton();
    explicit DropdownButton (const juce::String& name);
    ~DropdownButton() override;

    // Adds a listener unless it is null or already present.
    void addListener (Listener*);
    void removeListener (Listener*);

    // The popup this button shows now (built afresh at every click).
    juce::PopupMenu createMenu() const;

    int listType = 0;

    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

private:
    void buttonClicked (juce::Button*) override;

    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DropdownButton)
};
