// The MIDI settings dialog in a real window: its tabs, the receive channel kept by OK only (the
// host told of a new one), Remove, learn completed by a control change played through the
// processor (and cancelled), OK saving the map into the settings file and Cancel bringing the
// saved map back.
#include "EditorWindow.h"
#include "GuiHarness.h"
#include "PanelSupport.h"
#include "support/HostNotices.h"
#include "support/MidiBlocks.h"

#include "core/Constants.h"
#include "core/MIDIConfig.h"
#include "core/PluginProcessor.h"
#include "core/PresetsManager.h"
#include "core/Settings.h"
#include "gui/dialogs/MidiSettingsComponent.h"

#include <gtest/gtest.h>

#include <thread>

using namespace guitest;
using namespace QuarvoConstants;

namespace
{
void clickCell (Mouse& mouse, TestWindow& window, juce::TableListBox& table, int row, int column)
{
    const auto area = table.getCellPosition (column, row, true);
    // Near the cell's left edge: off the cell's own controls.
    mouse.click (window.getLocalPoint (&table, area.getTopLeft() + juce::Point<int> (4, area.getHeight() / 2)));
    pump (50);
}

// What the settings file keeps of the MIDI map: in a section, the attribute of the entry whose
// key attribute has the value; "none" when there is none.
juce::String savedMapEntry (const char* section, const char* key, int value, const char* attribute)
{
    auto settings = createSettingsFile();
    auto xml = settings->getUserSettings()->getXmlValue ("MIDISettings");
    auto* entries = xml != nullptr ? xml->getChildByName (section) : nullptr;
    if (entries == nullptr)
        return "none";
    for (auto* e : entries->getChildIterator())
        if (e->getIntAttribute (key) == value)
            return e->getStringAttribute (attribute);
    return "none";
}

class MidiDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MIDIConfig::getInstance();
        MIDIConfig::setDefaults();
        MIDIConfig::saveSettings();
        processor.prepareToPlay (48000.0, 128);
        open();
    }
    void TearDown() override
    {
        window.reset();
        MIDIConfig::setDefaults();
        MIDIConfig::saveSettings();
    }

    void open()
    {
        dialog = new MidiSettingsComponent (processor);
        dialog->setTopLeftPosition (10, 10);
        closed = false;
        dialog->onClose = [this] { closed = true; };
        window->addAndMakeVisible (dialog);
        pump (100);
    }

    void playMidi (std::initializer_list<juce::MidiMessage> messages) { ::playMidi (processor, messages); }

    void showTab (int index)
    {
        mouse.click (*dialog->getContainer().getTabbedButtonBar().getTabButton (index));
        pump (50);
    }

    void clickRow (juce::TableListBox& table, int row, int column) { clickCell (mouse, *window, table, row, column); }
    void clickButton (const juce::String& text) { clickButtonNamed (mouse, *dialog, text); }

    juce::String savedPreset (int program) { return savedMapEntry ("ProgramChangeSettings", "Number", program, "Preset"); }

    ZorvekAmpPluginAudioProcessor processor;
    std::unique_ptr<TestWindow> window { std::make_unique<TestWindow> (460, 480) };
    Mouse mouse { *window };
    MidiSettingsComponent* dialog = nullptr;
    bool closed = false;
};
}

TEST_F (MidiDialog, TabsSwapRemoveAndLearnAndTheChannelIsKeptByOkOnlyAndANewOneTellsTheHost)
{
    EXPECT_EQ (dialog->getBounds().getWidth(), 430);
    EXPECT_EQ (dialog->getBounds().getHeight(), 456);
    EXPECT_EQ (dialog->getContainer().getCurrentTabIndex(), 0);
    EXPECT_TRUE (dialog->getRemoveButton().isVisible());
    EXPECT_FALSE (dialog->getLearnButton().isVisible());
    showTab (1);
    EXPECT_EQ (dialog->getContainer().getCurrentTabIndex(), 1);
    EXPECT_FALSE (dialog->getRemoveButton().isVisible());
    EXPECT_TRUE (dialog->getLearnButton().isVisible());
    window->snapshot (1.0f, "midi-dialog-control-change");
    showTab (0);
    EXPECT_TRUE (dialog->getRemoveButton().isVisible());

    // The stored channel -1 shows as "Omni"; "5" and Cancel keep -1; "Omni" again and OK keep -1;
    // "5" and OK keep channel 5. Only the new channel tells the host its state changed.
    processor.getState()->midiChannel = -1;
    HostNotices notices (processor);
    struct Case
    {
        const char* button;
        int picked;     // the channel chosen in the list
        int noticesBy;  // notices the host has had by then
    };
    for (const auto& c : { Case { "Cancel", 5, 0 }, Case { "OK", -1, 0 }, Case { "OK", 5, 1 } })
    {
        SCOPED_TRACE (testing::Message() << c.button << ", channel " << c.picked);
        const bool ok = juce::String (c.button) == "OK";
        window->removeChildComponent (dialog);
        delete dialog;
        open();
        auto& box = dialog->getChannelBox();
        EXPECT_EQ (box.getText(), "Omni");
        focusWindow (*window);
        // The list opens on "Omni", then 1 to 16: n steps down and return pick "n", none "Omni".
        auto* list = openPopup ([&] { mouse.click (box); });
        ASSERT_NE (list, nullptr);
        pressKey (*list, juce::KeyPress::downKey, juce::jmax (0, c.picked));
        pressKey (*list, juce::KeyPress::returnKey);
        ASSERT_TRUE (pumpUntil ([] { return topModalComponent() == nullptr; }));
        ASSERT_EQ (box.getSelectedId(), c.picked);
        ASSERT_NO_FATAL_FAILURE (clickButton (c.button));
        EXPECT_TRUE (closed);
        EXPECT_EQ (processor.getState()->midiChannel.get(), ok ? c.picked : -1);
        EXPECT_TRUE (notices.settlesAt (c.noticesBy)) << notices.count() << " notices, not " << c.noticesBy;
    }
    processor.getState()->midiChannel = -1;
}

TEST_F (MidiDialog, TabTextsKeepClearOfTheirTabsEndsAtBothScales)
{
    // Each tab's text leaves a few pixels of the tab's plain fill at both of its ends, so the two
    // texts side by side never run into each other.
    auto& bar = dialog->getContainer().getTabbedButtonBar();
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto shot = window->snapshot (scale, scale == 1.0f ? "midi-dialog@1x" : "midi-dialog@2x");
        for (int index = 0; index < 2; ++index)
            EXPECT_EQ (pixelsMarkedAtTabEnds (shot, scale, *window, *bar.getTabButton (index), 4), 0)
                << "scale " << scale << ", tab " << index;
    }
}

TEST_F (MidiDialog, RemoveClearsTheSelectedProgramAndOkSavesWhileCancelRestores)
{
    auto* presets = PresetsManager::getInstance();
    // A preset other than the one playing, so that a recall shows.
    const auto mapped = presets->getPresetsInCatalog (presets->getCatalogs()[1])[1];
    ASSERT_NE (mapped.id, processor.getState()->currentPresetIndex.get());
    MIDIConfig::programChanges()[5].presetId = mapped.id;
    MIDIConfig::programChanges()[6].presetId = mapped.id;
    MIDIConfig::saveSettings();
    auto& table = dialog->getContainer().getProgramChangeTable();
    table.updateContent();
    pump (50);

    // Remove without a selected row clears nothing; with row 5 selected it clears 5 only.
    clickButton ("Remove");
    EXPECT_EQ (MIDIConfig::programChanges()[5].presetId.load(), mapped.id);
    clickRow (table, 5, 1);
    ASSERT_EQ (table.getSelectedRow(), 5);
    clickButton ("Remove");
    EXPECT_EQ (MIDIConfig::programChanges()[5].presetId.load(), -1);
    EXPECT_EQ (MIDIConfig::programChanges()[6].presetId.load(), mapped.id);
    auto* cell = dynamic_cast<PresetSelectComponent*> (table.getCellComponent (2, 5));
    ASSERT_NE (cell, nullptr);
    EXPECT_EQ (cell->getName(), "");
    // The edit acts on MIDI at once: program change 5 recalls nothing now, 6 still recalls.
    const int before = processor.getState()->currentPresetIndex;
    playMidi ({ juce::MidiMessage::programChange (1, 5) });
    pump (200);
    EXPECT_EQ (processor.getState()->currentPresetIndex.get(), before);
    playMidi ({ juce::MidiMessage::programChange (1, 6) });
    EXPECT_TRUE (pumpUntil ([&] { return processor.getState()->currentPresetIndex.get() == mapped.id; }));

    // Cancel brings the saved map back.
    clickButton ("Cancel");
    EXPECT_TRUE (closed);
    EXPECT_EQ (MIDIConfig::programChanges()[5].presetId.load(), mapped.id);

    // Removed again, then OK: the settings file keeps the cleared program.
    window->removeChildComponent (dialog);
    delete dialog;
    open();
    auto& again = dialog->getContainer().getProgramChangeTable();
    clickRow (again, 5, 1);
    clickButton ("Remove");
    clickButton ("OK");
    EXPECT_TRUE (closed);
    EXPECT_EQ (savedPreset (5), "-1");
    EXPECT_EQ (savedPreset (6), juce::String (mapped.id));
    MIDIConfig::setDefaults();
    MIDIConfig::loadSettings();
    EXPECT_EQ (MIDIConfig::programChanges()[5].presetId.load(), -1);
}

TEST_F (MidiDialog, LearnTakesTheNextControlChangeThatReachesTheProcessor)
{
    showTab (1);
    auto& table = dialog->getContainer().getControlChangeTable();
    auto& overlay = dialog->getLearnOverlay();

    // No row selected: Learn does nothing.
    clickButton ("Learn");
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (processor.getMidiInputHandler().isLearnArmed());

    // "Next Preset" selected: the veil waits; the next controller, whatever its number, is learnt.
    clickRow (table, 1, 1);
    ASSERT_EQ (table.getSelectedRow(), 1);
    clickButton ("Learn");
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (processor.getMidiInputHandler().isLearnArmed());
    window->snapshot (1.0f, "midi-dialog-learning");
    playMidi ({ juce::MidiMessage::programChange (1, 3), juce::MidiMessage::controllerEvent (1, 64, 127) });
    ASSERT_TRUE (pumpUntil ([&] { return ! overlay.isVisible(); }));
    EXPECT_EQ (MIDIConfig::findAction (MIDIConfig::nextPreset)->ccNumber.load(), 64);
    EXPECT_EQ (table.getSelectedRow(), -1);
    auto* cc = dynamic_cast<juce::Slider*> (table.getCellComponent (2, 1));
    ASSERT_NE (cc, nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return juce::roundToInt (cc->getValue()) == 64; }));

    // The veil's Cancel ends a learn and leaves the number as it was.
    clickRow (table, 2, 1);
    clickButton ("Learn");
    ASSERT_TRUE (overlay.isVisible());
    mouse.click (overlay.getCancelButton());
    pump (50);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (processor.getMidiInputHandler().isLearnArmed());
    playMidi ({ juce::MidiMessage::controllerEvent (1, 70, 100) });
    pump (50);
    EXPECT_EQ (MIDIConfig::findAction (MIDIConfig::outputVolume)->ccNumber.load(), -1);

    // OK keeps the learnt number in the settings file, and the handler acts on it.
    clickButton ("OK");
    MIDIConfig::setDefaults();
    MIDIConfig::loadSettings();
    EXPECT_EQ (MIDIConfig::findAction (MIDIConfig::nextPreset)->ccNumber.load(), 64);
}

TEST_F (MidiDialog, ALearnCompletedAfterTheDialogClosedReachesNobody)
{
    showTab (1);
    auto& table = dialog->getContainer().getControlChangeTable();
    clickRow (table, 0, 1);
    clickButton ("Learn");
    ASSERT_TRUE (processor.getMidiInputHandler().isLearnArmed());

    window->removeChildComponent (dialog);
    delete dialog;
    dialog = nullptr;
    // The controller arrives on an audio thread; the message side then has nobody to tell.
    std::thread audio ([this] { playMidi ({ juce::MidiMessage::controllerEvent (1, 21, 127) }); });
    audio.join();
    pump (100);
    EXPECT_EQ (MIDIConfig::findAction (MIDIConfig::previousPreset)->ccNumber.load(), 21);
    EXPECT_FALSE (processor.getMidiInputHandler().isLearnArmed());
}

// The dialog as the editor shows it: from the top bar's MIDI button into the mask, edited by
// typing, kept by OK in the settings file and shown again by the next dialog; a learn still
// armed when the editor closes completes later without anybody to tell.
using MidiDialogInTheEditor = GeneratedArtTest;

TEST_F (MidiDialogInTheEditor, OpensFromTheTopBarAndOkKeepsTheEditForTheNextOpening)
{
    MIDIConfig::getInstance();
    MIDIConfig::setDefaults();
    MIDIConfig::saveSettings();
    EditorWindow w;
    auto open = [&] { return w.openDialog<MidiSettingsComponent> (ID_BTN_MIDI_SETTINGS); };
    auto controllerCell = [] (MidiSettingsComponent& d) { return d.getContainer().getControlChangeTable().getCellComponent (2, 2); };

    juce::Component::SafePointer<MidiSettingsComponent> dialog (open());
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (w.editor->getMask().isVisible());
    EXPECT_EQ (dialog->getBounds().getCentre(), juce::Point<int> (600, 310));
    w.mouse.click (*dialog->getContainer().getTabbedButtonBar().getTabButton (1));
    pump (50);
    w.window.snapshot (1.0f, "midi-dialog-in-editor");

    // "Output Volume" answers controller 74: typed into its CC# cell.
    auto* cell = controllerCell (*dialog);
    ASSERT_NE (cell, nullptr);
    juce::Label* text = nullptr;
    for (auto* child : cell->getChildren())
        if (auto* l = dynamic_cast<juce::Label*> (child))
            text = l;
    ASSERT_NE (text, nullptr);
    w.mouse.click (*text);
    ASSERT_TRUE (pumpUntil ([text] { return text->isBeingEdited(); }, 2000));
    typeText (w.window, "74");
    EXPECT_EQ (MIDIConfig::findAction (MIDIConfig::outputVolume)->ccNumber.load(), 74);

    clickButtonNamed (w.mouse, *dialog, "OK");
    EXPECT_EQ (dialog, nullptr);
    EXPECT_FALSE (w.editor->getMask().isVisible());
    EXPECT_EQ (savedMapEntry ("ControlChangeSettings", "ParamID", MIDIConfig::outputVolume, "Number"), "74");

    // The map as the settings file has it is what the next dialog shows.
    MIDIConfig::setDefaults();
    MIDIConfig::loadSettings();
    dialog = open();
    ASSERT_NE (dialog, nullptr);
    w.mouse.click (*dialog->getContainer().getTabbedButtonBar().getTabButton (1));
    pump (50);
    auto* again = dynamic_cast<juce::Slider*> (controllerCell (*dialog));
    ASSERT_NE (again, nullptr);
    EXPECT_TRUE (pumpUntil ([again] { return juce::roundToInt (again->getValue()) == 74; }));

    // A learn armed for "Previous Preset", then the editor closes with the dialog in its mask.
    clickCell (w.mouse, w.window, dialog->getContainer().getControlChangeTable(), 0, 1);
    clickButtonNamed (w.mouse, *dialog, "Learn");
    ASSERT_TRUE (w.processor.getMidiInputHandler().isLearnArmed());
    w.editor.reset();
    EXPECT_EQ (dialog, nullptr);
    std::thread audio ([&] { playMidi (w.processor, { juce::MidiMessage::controllerEvent (1, 21, 127) }); });
    audio.join();
    pump (100);
    EXPECT_EQ (MIDIConfig::findAction (MIDIConfig::previousPreset)->ccNumber.load(), 21);
    EXPECT_FALSE (w.processor.getMidiInputHandler().isLearnArmed());

    MIDIConfig::setDefaults();
    MIDIConfig::saveSettings();
}
