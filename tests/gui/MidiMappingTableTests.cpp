// The MIDI mapping tables in a real window: the program rows and their preset cells, a preset
// chosen from its category's menu, row selection, and the control-change cells edited by their
// buttons and by typing. Every edit is checked in the live MIDI map.
#include "GuiHarness.h"

#include "core/Constants.h"
#include "core/MIDIConfig.h"
#include "core/PresetsManager.h"
#include "gui/dialogs/MidiMappingTables.h"

#include <gtest/gtest.h>

using namespace guitest;

namespace
{
// Compared exactly against pixels read from a snapshot taken at scale 1: the fill of the selected
// row and of a row that is not selected.
const juce::Colour selectedRowColour { 0xff90671f };
const juce::Colour plainRowColour { 0xff16181c };

// Each test starts from the default MIDI map and the opened presets catalogue, and ends with no
// menu left open.
class MidiTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MIDIConfig::getInstance();
        // The config instance exists before its map is reset, so each test sees the same default
        // program and control-change entries.
        MIDIConfig::setDefaults();
        presets = PresetsManager::getInstance();
        // An ASSERT here stops the test, since every test takes its presets from this catalogue.
        ASSERT_TRUE (presets->isOpen());
    }
    void TearDown() override
    {
        // A menu left open by a failed test is closed, and the pointer parked, before the defaults
        // are restored for the next test.
        juce::PopupMenu::dismissAllActiveMenus();
        parkPointer();
        pump (50);
        MIDIConfig::setDefaults();
    }

    // A table of the dialog's size in a window; the window deletes it, the models outlive it.
    juce::TableListBox& showTable (juce::TableListBoxModel& model, bool programChange)
    {
        auto* table = new juce::TableListBox();
        // Which model sets up the table follows programChange alone.
        if (programChange)
            programModel.setUpTable (*table);
        else
            ccModel.setUpTable (*table);
        juce::ignoreUnused (model);
        table->setTopLeftPosition (20, 20);
        window->addAndMakeVisible (table);
        // Lets the table lay out and create its cell components before the tests ask for them with
        // getCellComponent.
        pump (100);
        return *table;
    }

    // Window coordinates of a cell's centre: from the live cell component when there is one,
    // otherwise from the table's own cell rectangle, so rows without a created cell still get a
    // point.
    juce::Point<int> cellCentre (juce::TableListBox& table, int row, int column)
    {
        auto* cell = table.getCellComponent (column, row);
        if (cell != nullptr)
            return Mouse::centreOf (*cell, *window);
        const auto area = table.getCellPosition (column, row, true);
        return window->getLocalPoint (&table, area.getCentre());
    }

    MidiProgramChangeSettingTable programModel;
    MidiControlChangeSettingTable ccModel;
    PresetsManager* presets = nullptr;
    std::unique_ptr<TestWindow> window { std::make_unique<TestWindow> (420, 380) };
};
}

TEST_F (MidiTables, ProgramRowsShowTheirPresetsAndAPlainClickSelectsTheRow)
{
    const auto categories = presets->getCatalogs();
    ASSERT_FALSE (categories.isEmpty());
    // The first preset of the first category, so row 3's cell must show its name.
    const auto mapped = presets->getPresetsInCatalog (categories[0])[0];
    MIDIConfig::programChanges()[3].presetId = mapped.id;
    MIDIConfig::programChanges()[4].presetId = -1;     // cleared
    MIDIConfig::programChanges()[6].presetId = 99999;  // a preset that no longer exists

    auto& table = showTable (programModel, true);
    // One row for each program number, 0 to 127.
    EXPECT_EQ (table.getModel()->getNumRows(), 128);
    auto& header = table.getHeader();
    ASSERT_EQ (header.getNumColumns (true), 2);
    EXPECT_EQ (header.getColumnName (1), "PC");
    EXPECT_EQ (header.getColumnWidth (1), 50);
    EXPECT_EQ (header.getColumnName (2), "Preset");
    // Depends on the viewport's scroll bar thickness, so the expectation follows the platform's
    // value.
    EXPECT_EQ (header.getColumnWidth (2), 356 - table.getViewport()->getScrollBarThickness());
    EXPECT_EQ (table.getBounds(), juce::Rectangle<int> (20, 20, 380, 321));

    // A cell that is missing or of another type reads "<no cell>", so it fails the comparisons
    // with "" instead of passing them.
    auto nameOfCell = [&] (int row)
    {
        auto* cell = dynamic_cast<PresetSelectComponent*> (table.getCellComponent (2, row));
        return cell != nullptr ? cell->getName() : juce::String ("<no cell>");
    };
    // Row 0 keeps the default entry and, like the cleared and unknown ids, shows no name.
    EXPECT_EQ (nameOfCell (0), "");
    EXPECT_EQ (nameOfCell (3), mapped.name);
    EXPECT_EQ (nameOfCell (4), "");
    EXPECT_EQ (nameOfCell (6), "");

    // A press and release without movement on a preset cell selects its row and opens nothing.
    Mouse mouse (*window);
    // The system pointer goes to the same spot as the click.
    warpPointer (*window, cellCentre (table, 5, 2));
    mouse.click (cellCentre (table, 5, 2));
    pump (100);
    parkPointer();
    EXPECT_EQ (table.getSelectedRow(), 5);
    // No modal component means no menu opened.
    EXPECT_EQ (topModalComponent(), nullptr);

    const auto shot = window->snapshot (1.0f, "midi-program-table");
    // A point 3 pixels inside the top-left of a row's PC cell, in window coordinates, where the
    // probe reads the row's fill.
    const auto inPcColumn = [&] (int row) { return window->getLocalPoint (&table, table.getCellPosition (1, row, true).getTopLeft() + juce::Point<int> (3, 3)); };
    EXPECT_EQ (probe (shot, 1.0f, inPcColumn (5)), selectedRowColour);
    EXPECT_EQ (probe (shot, 1.0f, inPcColumn (4)), plainRowColour);

    // The last rows are there, their cells empty.
    table.scrollToEnsureRowIsOnscreen (127);
    pump (50);
    EXPECT_EQ (nameOfCell (127), "");
}

TEST_F (MidiTables, APresetChosenFromItsCategoryMenuMapsTheProgramAtOnce)
{
    auto& table = showTable (programModel, true);
    focusWindow (*window);
    const auto categories = presets->getCatalogs();
    ASSERT_GE (categories.size(), 2);
    const auto wanted = presets->getPresetsInCatalog (categories[1])[1];

    Mouse mouse (*window);
    // True when the drag over the cell leaves a popup as the top modal component.
    auto openCellMenu = [&] (int row)
    {
        return openPopup ([&]
        {
            // The button asks where the pointer is while it is dragged over it.
            const auto centre = cellCentre (table, row, 2);
            warpPointer (*window, centre + juce::Point<int> (6, 0));
            mouse.press (centre);
            // A 6-pixel drag, unlike the plain click of the previous test, opens the category
            // menu.
            mouse.dragTo (centre + juce::Point<int> (6, 0));
            mouse.release();
            parkPointer();
        }) != nullptr;
    };

    // Dismissed without a choice: nothing changes.
    ASSERT_TRUE (openCellMenu (7));
    pressKey (*topModalComponent(), juce::KeyPress::escapeKey);
    ASSERT_TRUE (pumpUntil ([] { return topModalComponent() == nullptr; }));
    // Escape left program 7 at its default of 0.
    EXPECT_EQ (MIDIConfig::programChanges()[7].presetId.load(), 0);

    // Second category, its second preset.
    ASSERT_TRUE (openCellMenu (7));
    // A SafePointer, because the top-level menu window can be deleted while the wait below still
    // reads it.
    juce::Component::SafePointer<juce::Component> top (topModalComponent());
    pressKey (*top, juce::KeyPress::downKey, 2);
    pressKey (*top, juce::KeyPress::rightKey);
    // Done once the submenu window, not the top level, is the top modal component: the sign that
    // Right opened it.
    ASSERT_TRUE (pumpUntil ([top] { return top != nullptr && topModalComponent() != top.getComponent(); }));
    auto* sub = topModalComponent();
    ASSERT_NE (sub, nullptr);
    pressKey (*sub, juce::KeyPress::downKey);
    pressKey (*sub, juce::KeyPress::returnKey);
    ASSERT_TRUE (pumpUntil ([] { return topModalComponent() == nullptr; }));

    EXPECT_EQ (MIDIConfig::programChanges()[7].presetId.load(), wanted.id);
    auto* cell = dynamic_cast<PresetSelectComponent*> (table.getCellComponent (2, 7));
    ASSERT_NE (cell, nullptr);
    EXPECT_EQ (cell->getName(), wanted.name);
    // The edit of program 7 did not reach program 6.
    EXPECT_EQ (MIDIConfig::programChanges()[6].presetId.load(), 0);
    window->snapshot (1.0f, "midi-program-table-chosen");
}

TEST_F (MidiTables, ControlChangeCellsEditTheMapByButtonsAndTyping)
{
    auto& table = showTable (ccModel, false);
    auto& header = table.getHeader();
    // Columns are expected in this order under ids 1 to 4.
    const char* names[] = { "Parameter", "CC#", "Min", "Max" };
    const int widths[] = { 130, 93, 93, 93 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (header.getColumnName (i + 1), names[i]);
        EXPECT_EQ (header.getColumnWidth (i + 1), widths[i]);
    }
    // Rows 0 and 1 are the triggers, row 2 the level action.
    EXPECT_EQ (table.getModel()->getNumRows(), 3);

    auto slider = [&] (int row, int column) { return dynamic_cast<MidiSettingSlider*> (table.getCellComponent (column, row)); };
    for (int row = 0; row < 3; ++row)
        for (int column = 2; column <= 4; ++column)
        {
            ASSERT_NE (slider (row, column), nullptr) << row << ", " << column;
            // Every CC#, Min and Max cell carries this one component ID.
            EXPECT_EQ (slider (row, column)->getComponentID(), QuarvoConstants::SLIDER_ID_MIDI_SETTINGS);
        }

    // Triggers have no range: empty, disabled range cells; the level action reads 0% to 100%.
    for (int row : { 0, 1 })
        for (int column : { 3, 4 })
        {
            EXPECT_FALSE (slider (row, column)->isEnabled());
            EXPECT_EQ (slider (row, column)->getTextFromValue (slider (row, column)->getValue()), "");
        }
    EXPECT_TRUE (slider (2, 3)->isEnabled());
    EXPECT_EQ (slider (2, 3)->getTextFromValue (slider (2, 3)->getValue()), "0%");
    EXPECT_EQ (slider (2, 4)->getTextFromValue (slider (2, 4)->getValue()), "100%");
    // A CC# of -1 reads "OFF", as the two decrements below show.
    EXPECT_EQ (slider (1, 2)->getTextFromValue (slider (1, 2)->getValue()), "OFF");

    // The increment button of "Next Preset"'s CC# steps from OFF to 0, then 1.
    Mouse mouse (*window);
    // The framework adds the increment button first, then the decrement button.
    auto button = [&] (MidiSettingSlider& s, bool increment) -> juce::Component&
    {
        juce::Array<juce::Component*> buttons;
        for (auto* child : s.getChildren())
            if (dynamic_cast<juce::Button*> (child) != nullptr)
                buttons.add (child);
        // EXPECT rather than ASSERT: the lambda must still return a reference.
        EXPECT_EQ (buttons.size(), 2);
        return *buttons[increment ? 0 : 1];
    };
    mouse.click (button (*slider (1, 2), true));
    pump (50);
    EXPECT_EQ (MIDIConfig::controlChangeActions()[1].ccNumber.load(), 0);
    EXPECT_EQ (slider (1, 2)->getTextFromValue (slider (1, 2)->getValue()), "0");
    mouse.click (button (*slider (1, 2), true));
    pump (50);
    EXPECT_EQ (MIDIConfig::controlChangeActions()[1].ccNumber.load(), 1);
    mouse.click (button (*slider (1, 2), false));
    // Two decrements from 1: 1 to 0, then 0 to -1, which is OFF again.
    mouse.click (button (*slider (1, 2), false));
    pump (50);
    EXPECT_EQ (MIDIConfig::controlChangeActions()[1].ccNumber.load(), -1);

    // Typed values: Min 80 while Max is 50 lifts Max to 80; Max 30 pulls Min down to 30.
    auto typeInto = [&] (int row, int column, const juce::String& text)
    {
        auto* s = slider (row, column);
        juce::Label* box = nullptr;
        for (auto* child : s->getChildren())
            if (auto* l = dynamic_cast<juce::Label*> (child))
                box = l;
        ASSERT_NE (box, nullptr);
        mouse.click (*box);
        // The click needs up to 2000 ms to open the label's editor before text can be typed.
        ASSERT_TRUE (pumpUntil ([box] { return box->isBeingEdited(); }, 2000));
        typeText (*window, text);
    };
    auto& volume = MIDIConfig::controlChangeActions()[2];
    typeInto (2, 4, "50");
    // A typed percentage is kept as a fraction: "50" becomes 0.5.
    EXPECT_FLOAT_EQ (volume.max.load(), 0.5f);
    typeInto (2, 3, "80");
    EXPECT_FLOAT_EQ (volume.min.load(), 0.8f);
    // Min 0.8 above Max 0.5 lifts Max to 0.8 as well.
    EXPECT_FLOAT_EQ (volume.max.load(), 0.8f);
    // The Max slider's display follows the map only after messages are pumped, hence the wait.
    ASSERT_TRUE (pumpUntil ([&] { return juce::roundToInt (slider (2, 4)->getValue()) == 80; }, 2000));
    typeInto (2, 4, "30");
    EXPECT_FLOAT_EQ (volume.min.load(), 0.3f);
    // Max 0.3 below Min 0.8 pulls Min down to 0.3.
    EXPECT_FLOAT_EQ (volume.max.load(), 0.3f);
    ASSERT_TRUE (pumpUntil ([&] { return juce::roundToInt (slider (2, 3)->getValue()) == 30; }, 2000));
    // The CC# cell takes a plain controller number, not a percentage.
    typeInto (2, 2, "74");
    EXPECT_EQ (volume.ccNumber.load(), 74);
    window->snapshot (1.0f, "midi-cc-table");
}
