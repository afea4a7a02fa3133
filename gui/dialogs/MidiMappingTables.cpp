/*
 * Models for the two MIDI map tables and the cell components those tables create. The models read
 * the map from the MIDIConfig arrays whenever a cell is painted or refreshed, and the cell
 * components store edits into the same atomics with relaxed ordering, so the table shows the live
 * map. The table recycles cells: refreshComponentForCell reuses a component of the right type and
 * rebinds it to its row and column, or deletes what it was offered and returns null where a cell
 * has no component. A range edit posts an asynchronous updateContent so that the row's other end
 * is shown again.
 */
#include "MidiMappingTables.h"

#include "core/Constants.h"
#include "core/MIDIConfig.h"
#include "core/PresetsManager.h"

using namespace QuarvoConstants;

namespace
{
const juce::Colour tableOutline { 0xffe0a638 };
const juce::Colour selectedRow { 0xff90671f };
const juce::Colour plainRow { 0xff16181c };
const juce::Colour cellLine { 0xff808080 };
// One height serves both the rows and the header.
constexpr int rowHeight = 24;

// The vertical scroll bar appears only when needed, and there is no horizontal bar or sideways
// scrolling. The model is attached last, after the colours and scrolling are in place.
void setUpCommon (juce::TableListBox& table, juce::TableListBoxModel& model)
{
    table.setColour (juce::ListBox::outlineColourId, tableOutline);
    table.setOutlineThickness (1);
    table.getViewport()->setScrollBarsShown (true, false, false, false);
    auto& header = table.getHeader();
    header.setColour (juce::TableHeaderComponent::backgroundColourId, tableOutline);
    header.setColour (juce::TableHeaderComponent::textColourId, juce::Colours::black);
    table.setModel (&model);
}

// Size and heights shared by both tables, applied after the columns are added.
void finishSetUp (juce::TableListBox& table)
{
    table.setSize (380, 321);
    table.setRowHeight (rowHeight);
    table.setHeaderHeight (rowHeight);
}

// Fixed columns: no resizing, dragging or sorting.
void addColumn (juce::TableListBox& table, const juce::String& text, int id, int width)
{
    table.getHeader().addColumn (text, id, width, width, width, juce::TableHeaderComponent::visible);
}

// A 0.5-pixel line on the cell's own edges. Painted cells and the cell components both draw it, so
// together they form the grid.
void outlineCell (juce::Graphics& g, int width, int height)
{
    g.setColour (cellLine);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 0.5f);
}

// Text is drawn only in column 1. The other columns are covered by cell components, so here they
// get only the outline, whatever text is passed.
void paintCellText (juce::Graphics& g, const juce::String& text, int columnId, int width, int height)
{
    g.setColour (juce::Colours::white);
    if (columnId == 1)
        g.drawText (text, 0, 0, width, height, juce::Justification::centred, true);
    outlineCell (g, width, height);
}

juce::String presetNameOf (int presetId)
{
    // 0 (never set) and -1 (cleared) have no row and show nothing, as does a deleted preset.
    const auto entry = PresetsManager::getInstance()->getPresetName (presetId);
    return entry.id != 0 ? entry.name : juce::String();
}

// Returns null for rows outside 0..numActions-1, so one pointer test covers both range and
// existence. getInstance runs before the static array is read, and its result is unused, as at
// every map access in these files.
ControlChangeAction* actionOfRow (int row)
{
    if (! juce::isPositiveAndBelow (row, MIDIConfig::numActions))
        return nullptr;
    MIDIConfig::getInstance();
    return &MIDIConfig::controlChangeActions()[(size_t) row];
}
}

//==============================================================================
void MidiMappingTableModel::paintRowBackground (juce::Graphics& g, int, int, int, bool rowIsSelected)
{
    // Only the selection chooses the colour; the row number and size are ignored.
    g.fillAll (rowIsSelected ? selectedRow : plainRow);
}

//==============================================================================
void MidiProgramChangeSettingTable::setUpTable (juce::TableListBox& table)
{
    // Must come before the Preset column is sized, because that width reads the outline thickness
    // set here.
    setUpCommon (table, *this);
    addColumn (table, "PC", programColumn, 50);
    const int scrollBar = table.getViewport()->getScrollBarThickness();
    // With the outline of 1 set by setUpCommon, this is 4 * 89 = 356 pixels less the scroll bar's
    // thickness.
    addColumn (table, "Preset", presetColumn, 4 * (90 - table.getOutlineThickness()) - scrollBar);
    finishSetUp (table);
}

int MidiProgramChangeSettingTable::getNumRows()
{
    return MIDIConfig::numPrograms;
}

void MidiProgramChangeSettingTable::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    // Row 7 gives "007". The preset column gets only its outline here; its name is drawn by the
    // cell component.
    paintCellText (g, juce::String::formatted ("%03d", row), columnId, width, height);
}

// The PC column and out-of-range rows get no component: whatever the table offers is deleted and
// null is returned. Otherwise an existing PresetSelectComponent is rebound to this row, and
// anything else is replaced by a new one.
juce::Component* MidiProgramChangeSettingTable::refreshComponentForCell (int row, int columnId, bool,
                                                                         juce::Component* existing)
{
    if (columnId != presetColumn || ! juce::isPositiveAndBelow (row, MIDIConfig::numPrograms))
    {
        delete existing;
        return nullptr;
    }
    MIDIConfig::getInstance();
    // A program mapped to 0 or -1, or to a preset that no longer exists, shows an empty name.
    const auto text = presetNameOf (MIDIConfig::programChanges()[(size_t) row].presetId.load (std::memory_order_relaxed));
    auto* cell = dynamic_cast<PresetSelectComponent*> (existing);
    if (cell == nullptr)
    {
        delete existing;
        cell = new PresetSelectComponent();
    }
    cell->setRow (row);
    // The name is kept as the component's name, because paintButton draws getName() and not the
    // button text.
    cell->setName (text);
    // Redrawn so that a recycled cell shows the name for its new row.
    cell->repaint();
    return cell;
}

int MidiProgramChangeSettingTable::getColumnAutoSizeWidth (int columnId)
{
    return columnId == programColumn ? 50 : 330;
}

//==============================================================================
void MidiControlChangeSettingTable::setUpTable (juce::TableListBox& table)
{
    setUpCommon (table, *this);
    addColumn (table, "Parameter", parameterColumn, 130);
    addColumn (table, "CC#", ccColumn, 93);
    addColumn (table, "Min", minColumn, 93);
    addColumn (table, "Max", maxColumn, 93);
    finishSetUp (table);
}

int MidiControlChangeSettingTable::getNumRows()
{
    return MIDIConfig::numActions;
}

void MidiControlChangeSettingTable::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    // Rows past the actions get no name, so they draw only the outline.
    const auto* action = actionOfRow (row);
    paintCellText (g, action != nullptr ? action->name : juce::String(), columnId, width, height);
}

juce::Component* MidiControlChangeSettingTable::refreshComponentForCell (int row, int columnId, bool,
                                                                         juce::Component* existing)
{
    // Only columns 2 to 4 hold sliders. The Parameter column is painted text, and rows with no
    // action get nothing.
    auto* action = actionOfRow (row);
    if (action == nullptr || columnId < ccColumn || columnId > maxColumn)
    {
        delete existing;
        return nullptr;
    }
    // A new slider takes its style, range and enabled state from its column and action. A reused
    // one is only rebound by setCell below.
    auto* slider = dynamic_cast<MidiSettingSlider*> (existing);
    if (slider == nullptr)
    {
        delete existing;
        slider = new MidiSettingSlider (columnId, row);
        slider->setComponentID (SLIDER_ID_MIDI_SETTINGS);
        slider->setScrollWheelEnabled (true);
        slider->setSliderStyle (juce::Slider::IncDecButtons);
        slider->setIncDecButtonsMode (juce::Slider::incDecButtonsDraggable_Horizontal);
        if (columnId == ccColumn)
        {
            // -1 is the OFF setting, which getTextFromValue shows as "OFF"; 0..127 are the
            // controller numbers.
            slider->setRange (-1.0, 127.0, 1.0);
        }
        else
        {
            slider->setTextValueSuffix ("%");
            slider->setRange (0.0, 100.0, 1.0);
            // A trigger has no range; a reused cell keeps its state.
            if (! action->continuous)
                slider->setEnabled (false);
        }
    }
    slider->setCell (columnId, row);
    // Range ends are stored as fractions and shown as whole percent: a max of 0.8 shows 80.
    const double value = columnId == ccColumn ? action->ccNumber.load (std::memory_order_relaxed)
                       : columnId == minColumn ? juce::roundToInt (action->min.load (std::memory_order_relaxed) * 100.0f)
                                               : juce::roundToInt (action->max.load (std::memory_order_relaxed) * 100.0f);
    // If the value differs from what the slider held, sliderValueChanged runs later and stores
    // this value back into the map, rounded as it is shown here.
    slider->setValue (value, juce::sendNotificationAsync);
    // The text depends on the row's action and on the column, which setCell may have changed while
    // the value stayed the same, so the text is rebuilt explicitly.
    slider->updateText();
    return slider;
}

int MidiControlChangeSettingTable::getColumnAutoSizeWidth (int)
{
    return 50;
}

//==============================================================================
PresetSelectComponent::PresetSelectComponent()
{
    // The button listens to itself, so a completed click opens the menu in buttonClicked.
    addListener (this);
    // Taking the focus on a press would put the button down (the pointer is over it), so a plain
    // click would open the menu instead of only selecting the row.
    setWantsKeyboardFocus (false);
}

void PresetSelectComponent::mouseDown (const juce::MouseEvent& e)
{
    // The row takes the press (and selects itself); the button goes down only when dragged.
    if (auto* parent = getParentComponent())
        parent->mouseDown (e.getEventRelativeTo (parent));
}

void PresetSelectComponent::paintButton (juce::Graphics& g, bool, bool)
{
    const int w = getWidth(), h = getHeight();
    const auto font = getLookAndFeel().getTextButtonFont (*this, h);
    const auto name = getName();
    const int textWidth = font.getStringWidth (name);
    // Centres a block of a quarter of the height, plus the text, plus 10 pixels. For w 356, h 24
    // and text 100 wide: block 6 + 100 + 10 = 116, x = 120.
    const int blockWidth = juce::roundToInt (0.25 * h) + textWidth + 10;
    const int x = juce::roundToInt ((w - blockWidth) * 0.5);
    // At most 4 pixels: for h 24, 0.3 * h rounds to 7, so the indent is 4 and the text band is 16
    // pixels high.
    const int indent = juce::jmin (4, juce::roundToInt (0.3 * h));
    g.setFont (font);
    g.setColour (juce::Colours::white);
    g.drawText (name, x, indent, blockWidth, h - 2 * indent, juce::Justification::centredLeft, true);
    outlineCell (g, w, h);
}

void PresetSelectComponent::buttonClicked (juce::Button*)
{
    // Item ids are preset ids, so the menu's result is the chosen preset's id, or 0 when the menu
    // is dismissed without a choice.
    auto* presets = PresetsManager::getInstance();
    juce::PopupMenu menu;
    for (const auto& category : presets->getCatalogs())
    {
        juce::PopupMenu sub;
        for (const auto& entry : presets->getPresetsInCatalog (category))
            sub.addItem (entry.id, entry.name, true, false);
        menu.addSubMenu (category, sub);
    }
    // Shown without a nested modal loop; the cell may be gone when the choice arrives.
    juce::Component::SafePointer<PresetSelectComponent> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [self] (int chosen)
    {
        if (auto* cell = self.getComponent())
        {
            cell->presetChosen (chosen);
            // The menu took the mouse, so the button's state is set again from where the pointer
            // is now.
            cell->setState (cell->isMouseOver (true) ? juce::Button::buttonOver : juce::Button::buttonNormal);
            cell->repaint();
        }
    });
}

void PresetSelectComponent::presetChosen (int presetId)
{
    // 0 is the dismissal result. A cell whose row is not a program changes nothing.
    if (presetId == 0 || ! juce::isPositiveAndBelow (row, MIDIConfig::numPrograms))
        return;
    MIDIConfig::getInstance();
    MIDIConfig::programChanges()[(size_t) row].presetId.store (presetId, std::memory_order_relaxed);
    // The name is taken from the store for the chosen id, so the cell shows it before any table
    // refresh.
    setName (PresetsManager::getInstance()->getPresetName (presetId).name);
    repaint();
}

//==============================================================================
MidiSettingSlider::MidiSettingSlider (int column, int r) : columnId (column), row (r)
{
    // The slider listens to itself, so each value change is written into the map by
    // sliderValueChanged.
    addListener (this);
}

void MidiSettingSlider::paint (juce::Graphics& g)
{
    // The base slider paints first, and the grid line is drawn on top of it.
    juce::Slider::paint (g);
    outlineCell (g, getWidth(), getHeight());
}

// Text comes from the row's action, so a row past the actions shows nothing, and the Min and Max
// cells of an action that is not continuous show blank.
juce::String MidiSettingSlider::getTextFromValue (double value)
{
    const auto* action = actionOfRow (row);
    if (action == nullptr)
        return {};
    switch (columnId)
    {
        case MidiControlChangeSettingTable::ccColumn:
            // -1 shows "OFF"; 64 shows "64".
            return value < 0.0 ? juce::String ("OFF") : juce::Slider::getTextFromValue (value);
        case MidiControlChangeSettingTable::minColumn:
        case MidiControlChangeSettingTable::maxColumn:
            return action->continuous ? juce::Slider::getTextFromValue (value) : juce::String();
        default:
            return juce::Slider::getTextFromValue (value);
    }
}

void MidiSettingSlider::sliderValueChanged (juce::Slider*)
{
    auto* action = actionOfRow (row);
    if (action == nullptr)
        return;
    const double v = getValue();
    switch (columnId)
    {
        case MidiControlChangeSettingTable::ccColumn:
            // The controller number is stored as an int, so OFF is stored as -1.
            action->ccNumber.store ((int) v, std::memory_order_relaxed);
            break;
        case MidiControlChangeSettingTable::minColumn:
        {
            const float newMin = (float) (v / 100.0);
            // The other end is pushed up if needed: with max 50%, a new min of 70% stores the
            // range 0.7 to 0.7.
            action->setRange (newMin, juce::jmax (newMin, action->max.load (std::memory_order_relaxed)));
            break;
        }
        case MidiControlChangeSettingTable::maxColumn:
        {
            const float newMax = (float) (v / 100.0);
            // The other end is pulled down if needed: with min 40%, a new max of 20% stores the
            // range 0.2 to 0.2.
            action->setRange (juce::jmin (newMax, action->min.load (std::memory_order_relaxed)), newMax);
            break;
        }
        default:
            return;
    }
    // A range end may have moved the other one: the row's cells show the map afresh.
    if (columnId != MidiControlChangeSettingTable::ccColumn)
        if (auto* table = findParentComponentOfClass<juce::TableListBox>())
            juce::MessageManager::callAsync ([safeTable = juce::Component::SafePointer<juce::TableListBox> (table)]
            {
                // Runs later on the message thread, outside this slider's callback. It is skipped
                // if the table has been deleted by then.
                if (auto* t = safeTable.getComponent())
                    t->updateContent();
            });
}
