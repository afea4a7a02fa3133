#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The two tables of the MIDI settings dialog. They show the MIDI map and edit it in place: every
// edit goes into the live map at once (and so acts on incoming MIDI at once); the dialog's OK
// saves the map and its Cancel reloads it.

// What both tables share: the row colours; a click on a cell does nothing of its own.
class MidiMappingTableModel : public juce::TableListBoxModel
{
public:
    void paintRowBackground (juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override;
    void cellClicked (int, int, const juce::MouseEvent&) override {}
};

// One row per program number 0..127; column 2 picks the preset the program recalls.
class MidiProgramChangeSettingTable : public MidiMappingTableModel
{
public:
    enum ColumnIds { programColumn = 1, presetColumn = 2 };

    // Colours, columns, sizes and this model, as the dialog sets the table up.
    void setUpTable (juce::TableListBox& table);

    int getNumRows() override;
    void paintCell (juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected,
                                              juce::Component* existingComponentToUpdate) override;
    int getColumnAutoSizeWidth (int columnId) override;
};

// One row per controller action (previous preset, next preset, output volume): the controller
// number and, for the level action, its range in percent.
class MidiControlChangeSettingTable : public MidiMappingTableModel
{
public:
    enum ColumnIds { parameterColumn = 1, ccColumn = 2, minColumn = 3, maxColumn = 4 };

    void setUpTable (juce::TableListBox& table);

    int getNumRows() override;
    void paintCell (juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected,
                                              juce::Component* existingComponentToUpdate) override;
    int getColumnAutoSizeWidth (int columnId) override;
};

// The preset cell of a program row: shows the mapped preset's name (its component name) and
// offers every preset, by category, in a menu. A plain click selects the row; the menu opens
// when the pointer moves while the cell is held and is released over it.
class PresetSelectComponent : public juce::TextButton,
                              public juce::Button::Listener
{
public:
    PresetSelectComponent();

    void setRow (int newRow) noexcept { row = newRow; }
    int getRow() const noexcept { return row; }

    void mouseDown (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;
    void buttonClicked (juce::Button*) override;

    // Maps this cell's program to the preset (the menu's choice; 0 changes nothing).
    void presetChosen (int presetId);

private:
    int row = -1;
};

// A number cell of the control-change table: controller number (-1 reads "OFF") or a range end
// in percent.
class MidiSettingSlider : public juce::Slider,
                          public juce::Slider::Listener
{
public:
    MidiSettingSlider (int columnId, int row);

    void setCell (int newColumnId, int newRow) noexcept { columnId = newColumnId; row = newRow; }

    void paint (juce::Graphics&) override;
    juce::String getTextFromValue (double value) override;
    void sliderValueChanged (juce::Slider*) override;

private:
    int columnId = 0;
    int row = 0;
};
