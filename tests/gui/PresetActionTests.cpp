// The editor's preset and impulse-response file actions as a user meets them: the save box (its
// name filter, its categories, OK and Cancel), saving, overwriting and deleting with their
// questions and messages, recalling presets by the arrows and the menu, the pedal call-out, and
// loading an impulse-response file through the chooser (answered by the test).
#include "EditorWindow.h"
#include "GuiHarness.h"
#include "MenuDriver.h"
#include "PanelSupport.h"

#include "core/Constants.h"
#include "core/EffectsManager.h"
#include "core/MIDIConfig.h"
#include "core/PresetsManager.h"
#include "core/UserFolders.h"
#include "core/UserNotices.h"
#include "gui/dialogs/PresetSavingWindow.h"
#include "gui/panels/PedalSelector.h"
#include "support/HostNotices.h"

#include <gtest/gtest.h>

#include <vector>

using namespace guitest;
using namespace QuarvoConstants;

namespace
{
using PresetActionTest = GeneratedArtTest;

PresetsManager& store() { return *PresetsManager::getInstance(); }

PresetSavingWindow* savingWindow (juce::Component& editor)
{
    for (auto* c : editor.getChildren())
        if (auto* w = dynamic_cast<PresetSavingWindow*> (c))
            return w;
    return nullptr;
}

// The id of the preset of this name in this catalog, 0 when there is none.
int presetNamed (const juce::String& catalog, const juce::String& name)
{
    for (const auto& entry : store().getPresetsInCatalog (catalog))
        if (entry.name == name)
            return entry.id;
    return 0;
}

// What a message box said, and the box itself.
struct Alert
{
    juce::AlertWindow* box = nullptr;
    juce::String title, text;
    juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
};

Alert waitForMessage()
{
    Alert a;
    if ((a.box = waitForAlert()) != nullptr)
    {
        a.title = a.box->getName();
        // The box describes itself to accessibility as "<title>. <text>".
        a.text = a.box->getDescription().substring (a.title.length() + 2);
        a.icon = a.box->getAlertType();
    }
    return a;
}

// Waits for a message box, checks what it says and closes it with the reply button.
void answerMessage (const juce::String& title, const juce::String& text, juce::MessageBoxIconType icon,
                    const juce::String& reply = "OK")
{
    const auto a = waitForMessage();
    ASSERT_NE (a.box, nullptr) << text;
    EXPECT_EQ (a.title, title);
    EXPECT_EQ (a.text, text);
    EXPECT_EQ (a.icon, icon);
    EXPECT_TRUE (clickAlertButton (*a.box, reply));
}

// The editor window with the steps a user takes in these tests.
struct Editor : EditorWindow
{
    void clickBar (const juce::String& id)
    {
        auto* button = findById (*editor, id);
        ASSERT_NE (button, nullptr) << id;
        mouse.click (*button);
        pump (30);
    }
    // Clicks the button and answers the question it asks with the button of that text.
    void answer (const juce::String& barButton, const juce::String& expectedText, const juce::String& reply)
    {
        clickBar (barButton);
        answerMessage ("Warning", expectedText, juce::MessageBoxIconType::QuestionIcon, reply);
        pump (30);
    }
    // Opens the save box with "SAVE AS"; null when it did not open.
    PresetSavingWindow* openSaveBox()
    {
        clickBar (ID_BTN_PRESET_SAVE_AS);
        return savingWindow (*editor);
    }
    void typeName (PresetSavingWindow& w, const juce::String& name)
    {
        mouse.click (w.dialog.nameEditor);
        typeCharacters (window, name);
    }
    // Types a category into the box's editable text.
    void typeCategory (PresetSavingWindow& w, const juce::String& category)
    {
        mouse.click (juce::Point<int> (Mouse::centreOf (w.dialog.categoryBox, window).x - 40,
                                       Mouse::centreOf (w.dialog.categoryBox, window).y));
        pump (30);
        typeCharacters (window, category);
    }
    // Opens a menu with a click at a window position and picks the entry at the end of path.
    void chooseFromMenu (juce::Point<int> opener, const juce::StringArray& path)
    {
        auto driver = MenuDriver::choose (path);
        mouse.click (opener);
        pumpUntil ([&] { return driver->finished(); });
        ASSERT_TRUE (driver->finished() && driver->error().isEmpty()) << driver->error();
        pump (50);
    }
    void chooseFromMenu (juce::Component& opener, const juce::StringArray& path) { chooseFromMenu (centreOf (opener), path); }
    // Picks a category from the box's list (its arrow opens it) as a user does.
    void chooseCategory (PresetSavingWindow& w, const juce::String& category)
    {
        const auto box = w.dialog.categoryBox.getScreenBounds();
        chooseFromMenu (window.getLocalPoint (nullptr, juce::Point<int> (box.getRight() - 10, box.getCentreY())), { category });
    }
    // The user impulse response as the cabinet, from the cabinet tile's menu: its panel.
    ZVIRLoader* chooseImpulseResponseCabinet()
    {
        chooseFromMenu (editor->getCabTile().dropdown, { "IR Loader" });
        return editor->getIRLoaderPanel();
    }
    // "SAVE AS", a name typed and a category typed or chosen from the list (each when not
    // empty), then OK.
    enum class Category { typed, chosen };
    void saveAs (const juce::String& name, const juce::String& category, Category how)
    {
        auto* box = openSaveBox();
        ASSERT_NE (box, nullptr);
        if (name.isNotEmpty())
            typeName (*box, name);
        if (category.isNotEmpty() && how == Category::typed)
            typeCategory (*box, category);
        if (category.isNotEmpty() && how == Category::chosen)
            chooseCategory (*box, category);
        // A typed category is committed when the field loses the focus to OK.
        if (how == Category::chosen)
            EXPECT_EQ (box->dialog.categoryBox.getText(), category);
        mouse.click (box->dialog.okButton);
        pump (30);
        // The box closes whatever the editor made of it.
        EXPECT_EQ (savingWindow (*editor), nullptr);
    }
    // A MIDI program change through the processor's audio block, mapped to a preset.
    void programChange (int presetId)
    {
        constexpr int program = 9;
        MIDIConfig::programChanges()[program].presetId = presetId;
        juce::AudioBuffer<float> audio (2, 256);
        audio.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::programChange (1, program), 0);
        processor.processBlock (audio, midi);
        pumpUntil ([this, presetId] { return state().currentPresetIndex.get() == presetId; });
        pump (30);
        MIDIConfig::programChanges()[program].presetId = 0;
    }
    void loadPresetFromMenu (const juce::String& catalog, const juce::String& name)
    {
        chooseFromMenu (editor->getTopBar().presetButton, { catalog, name });
    }
};

juce::String oneLine (const juce::XmlElement& e)
{
    return e.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

juce::String soundOf (const ZorvekAmpPluginAudioProcessor& p) { return oneLine (*p.createPresetXml()); }

bool isOneLinePresetText (const juce::String& text)
{
    return text.startsWith ("<Preset") && ! text.containsAnyOf ("\r\n") && ! text.contains ("<?xml");
}

// Two user presets of a catalog of the test's own, made through the store.
struct TwoPresets
{
    explicit TwoPresets (const juce::String& catalog)
    {
        const auto text = oneLine (*ChainState().createXml (true));
        store().insertPreset ("First", catalog, text);
        a = store().getLastInsertedId();
        store().insertPreset ("Second", catalog, text);
        b = store().getLastInsertedId();
    }
    ~TwoPresets()
    {
        store().deletePreset (a);
        store().deletePreset (b);
    }
    int a = 0, b = 0;
};
}

TEST_F (PresetActionTest, TheSaveBoxKeepsOnlyAllowedNameCharactersAndCancelSavesNothing)
{
    Editor w;
    auto* box = w.openSaveBox();
    ASSERT_NE (box, nullptr);
    juce::Component::SafePointer<juce::Component> alive (box);
    auto& d = box->dialog;
    EXPECT_EQ (box->getBounds(), w.editor->getLocalBounds());
    EXPECT_EQ (d.getBounds(), juce::Rectangle<int> (440, 191, 320, 237));
    EXPECT_EQ (d.nameEditor.getBounds(), juce::Rectangle<int> (100, 65, 200, 34));
    EXPECT_EQ (d.categoryBox.getBounds(), juce::Rectangle<int> (100, 119, 200, 34));
    EXPECT_EQ (d.okButton.getBounds(), juce::Rectangle<int> (252, 207, 58, 19));
    EXPECT_EQ (d.cancelButton.getBounds(), juce::Rectangle<int> (184, 207, 58, 19));
    EXPECT_EQ (d.categoryBox.getNumItems(), store().getCatalogs().size());
    EXPECT_EQ (d.categoryBox.getText(), "");
    EXPECT_EQ (d.nameEditor.getTextToShowWhenEmpty(), "Please enter a preset name");

    // The empty box as drawn, at both image sets; looked at by eye.
    for (float scale : { 1.0f, 2.0f })
        w.window.snapshot (scale, scale == 1.0f ? "preset-save@1x" : "preset-save@2x");

    // Typed: the forbidden characters go, the others stay in order.
    w.typeName (*box, juce::String::fromUTF8 ("My 'Crunch'/Lead_2-\xc3\xa9x"));
    EXPECT_EQ (d.nameEditor.getText(), "My CrunchLead_2-x");

    // Pasted into an empty field: the first 128 characters.
    d.nameEditor.selectAll();
    pressKey (w.window, juce::KeyPress::deleteKey);
    juce::String long200;
    for (int i = 0; i < 200; ++i)
        long200 << juce::String::charToString ((juce::juce_wchar) ('a' + i % 26));
    juce::SystemClipboard::copyTextToClipboard (long200);
    w.window.peer().handleKeyPress (juce::KeyPress ('v', juce::ModifierKeys::commandModifier, 0));
    pump (30);
    EXPECT_EQ (d.nameEditor.getText(), long200.substring (0, MAX_NAME_LENGTH));
    // And typing past the end adds nothing.
    typeCharacters (w.window, "zz");
    EXPECT_EQ (d.nameEditor.getText().length(), MAX_NAME_LENGTH);
    w.window.snapshot (1.0f, "preset-save-typed@1x");

    const int before = store().getPresetsInCatalog ("Clean").size();
    const auto labelBefore = w.presetLabel();
    w.mouse.click (d.cancelButton);
    pump (30);
    EXPECT_EQ (alive.getComponent(), nullptr);
    EXPECT_EQ (savingWindow (*w.editor), nullptr);
    EXPECT_EQ (store().getPresetsInCatalog ("Clean").size(), before);
    EXPECT_EQ (w.presetLabel(), labelBefore);
    EXPECT_EQ (waitForAlert (200), nullptr);
}

TEST_F (PresetActionTest, SaveAsStoresTheStateUnderATypedCategoryAndTheMenuRecallsIt)
{
    Editor w;
    auto& s = w.state();
    w.processor.setDelayParameter (0, 0.25f);   // a sound of its own, marked edited
    pump (30);

    w.saveAs ("Tone Of Mine", "Zz My Sounds", Editor::Category::typed);
    EXPECT_EQ (waitForAlert (200), nullptr);

    const int id = presetNamed ("Zz My Sounds", "Tone Of Mine");
    ASSERT_GT (id, 0);
    const auto text = store().getPresetContent (id);
    EXPECT_TRUE (isOneLinePresetText (text)) << text;
    EXPECT_EQ (text, soundOf (w.processor));
    // The new preset is the current one, unedited, its name on the label.
    EXPECT_EQ (w.presetLabel(), "Tone Of Mine");
    EXPECT_EQ (s.currentPresetIndex.get(), id);
    EXPECT_FALSE (s.edited.get());

    // The row as the database holds it.
    {
        std::unique_ptr<SqliteResultset> rows (store().getDatabase().query ("SELECT catalog, name, content FROM presets WHERE id = ?", {},
                                                                             { id }));
        ASSERT_TRUE (rows->next());
        EXPECT_EQ (rows->getString (0), "Zz My Sounds");
        EXPECT_EQ (rows->getString (1), "Tone Of Mine");
        EXPECT_EQ (rows->getString (2), text);
    }

    // Another preset, then the new one from the menu: its delay setting comes back.
    w.processor.setDelayParameter (0, 0.75f);
    w.loadPresetFromMenu ("Zz My Sounds", "Tone Of Mine");
    EXPECT_EQ (w.state().currentPresetIndex.get(), id);
    EXPECT_EQ (w.state().delayKnobs[0], 0.25f);
    EXPECT_EQ (w.presetLabel(), "Tone Of Mine");
    EXPECT_FALSE (w.state().edited.get());
    EXPECT_TRUE (store().deletePreset (id));
}

// After "SAVE AS" the label, "SAVE", "DELETE" and the host's state all mean the new preset: the
// preset loaded before is never overwritten or deleted through the new one's name.
TEST_F (PresetActionTest, SaveAndDeleteAfterSaveAsActOnThePresetTheLabelNames)
{
    Editor w;
    TwoPresets presets ("Zz Lead");
    w.loadPresetFromMenu ("Zz Lead", "First");
    const auto textOfFirst = store().getPresetContent (presets.a);
    w.processor.setDelayParameter (1, 0.3125f);
    pump (300);
    const HostNotices notices (w.processor);
    w.saveAs ("My Lead Tone", "Zz Lead", Editor::Category::chosen);
    const int id = presetNamed ("Zz Lead", "My Lead Tone");
    ASSERT_GT (id, 0);
    EXPECT_EQ (w.presetLabel(), "My Lead Tone");
    // The host's copy of the state still names the earlier preset as edited: it is told.
    EXPECT_TRUE (pumpUntil ([&] { return notices.count() == 1; }));

    // A project saved now reopens on the new preset.
    {
        juce::MemoryBlock chunk;
        w.processor.getStateInformation (chunk);
        ZorvekAmpPluginAudioProcessor reopened;
        reopened.setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_EQ (reopened.getState()->currentPresetIndex.get(), id);
        EXPECT_FALSE (reopened.getState()->edited.get());
    }

    // A change marks the new name; "SAVE" overwrites the new preset.
    w.processor.setDelayParameter (1, 0.6875f);
    pump (30);
    EXPECT_EQ (w.presetLabel(), "My Lead Tone *");
    w.answer (ID_BTN_PRESET_SAVE, "Are you sure to overwrite this preset?", "OK");
    EXPECT_EQ (store().getPresetContent (id), soundOf (w.processor));
    EXPECT_EQ (store().getPresetContent (presets.a), textOfFirst);
    EXPECT_EQ (w.presetLabel(), "My Lead Tone");

    // "DELETE" removes the new preset.
    w.answer (ID_BTN_PRESET_DELETE, "Are you sure to delete this preset?", "OK");
    EXPECT_FALSE (store().presetExists (id));
    EXPECT_TRUE (store().presetExists (presets.a));
    EXPECT_EQ (store().getPresetContent (presets.a), textOfFirst);
}

// Another program holds the preset database: "DELETE", "SAVE" and "SAVE AS" say at once that they
// failed; the editor tells once why; all work again once the other program lets go.
TEST_F (PresetActionTest, ADeleteOrSaveTheDatabaseRefusesSaysSo)
{
    UserNotices::resetForTests();
    Editor w;
    TwoPresets presets ("Zz Held");
    w.loadPresetFromMenu ("Zz Held", "First");
    const auto file = PresetsManager::getDefaultDatabaseFile();
    SqliteDatabase other;
    ASSERT_TRUE (other.open (file.getFullPathName()).isEmpty());
    ASSERT_EQ (other.exec ("BEGIN EXCLUSIVE"), "");

    w.answer (ID_BTN_PRESET_DELETE, "Are you sure to delete this preset?", "OK");
    answerMessage ("Error", "Preset delete failed", juce::MessageBoxIconType::WarningIcon);
    // The database staying out of reach is told once, a moment later.
    answerMessage ("Error", "The preset file \"" + file.getFullPathName() + "\" cannot be used at the moment (another "
                   "program may be holding it). Until it can, presets cannot be saved or deleted, and the preset list "
                   "may be incomplete.", juce::MessageBoxIconType::WarningIcon);

    w.processor.setDelayParameter (1, 0.5625f);
    pump (30);
    w.answer (ID_BTN_PRESET_SAVE, "Are you sure to overwrite this preset?", "OK");
    answerMessage ("Error", "Preset save failed", juce::MessageBoxIconType::WarningIcon);
    w.saveAs ("Held Back", "Zz Held", Editor::Category::chosen);
    answerMessage ("Error", "Preset save failed", juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (waitForAlert (300), nullptr);
    EXPECT_EQ (w.presetLabel(), "First *");
    EXPECT_EQ (w.state().currentPresetIndex.get(), presets.a);

    ASSERT_EQ (other.exec ("ROLLBACK"), "");
    EXPECT_TRUE (store().presetExists (presets.a));
    EXPECT_EQ (presetNamed ("Zz Held", "Held Back"), 0);
    w.answer (ID_BTN_PRESET_DELETE, "Are you sure to delete this preset?", "OK");
    EXPECT_EQ (waitForAlert (300), nullptr);
    EXPECT_FALSE (store().presetExists (presets.a));
    UserNotices::resetForTests();
}

// A preset file that cannot be read: the editor says once, in the user's terms, where the old
// file was kept, and the factory presets are there to play.
TEST_F (PresetActionTest, ADamagedPresetFileIsToldOnceWithWhereItWasKept)
{
    delete PresetsManager::getInstanceWithoutCreating(); // the next processor opens the file afresh
    const auto file = PresetsManager::getDefaultDatabaseFile();
    const auto folder = file.getParentDirectory();
    for (const auto& old : folder.findChildFiles (juce::File::findFiles, false, "Presets.db.damaged*"))
        old.deleteFile();
    ASSERT_TRUE (file.replaceWithText ("My notes, not a database."));
    UserNotices::resetForTests();
    {
        Editor w;
        const auto a = waitForMessage();
        ASSERT_NE (a.box, nullptr);
        EXPECT_EQ (a.title, "Error");
        EXPECT_EQ (a.text, "The preset file could not be read, so a new one with the factory presets was made. "
                           "The old file was kept as \"Presets.db.damaged\" in \"" + folder.getFullPathName() + "\".");
        EXPECT_EQ (a.icon, juce::MessageBoxIconType::WarningIcon);
        for (float scale : { 1.0f, 2.0f })
            saveSnapshot (a.box->createComponentSnapshot (a.box->getLocalBounds(), true, scale),
                          scale == 1.0f ? "notice-damaged-preset-file@1x" : "notice-damaged-preset-file@2x");
        EXPECT_TRUE (clickAlertButton (*a.box, "OK"));
        EXPECT_EQ (waitForAlert (300), nullptr);
        EXPECT_EQ (folder.getChildFile ("Presets.db.damaged").loadFileAsString(), "My notes, not a database.");
        w.loadPresetFromMenu ("Crunch", "Brit 800");
        EXPECT_EQ (w.state().currentPresetIndex.get(), 11);
    }
    {
        Editor w;
        EXPECT_EQ (waitForAlert (300), nullptr);
    }
}

TEST_F (PresetActionTest, SaveAsWithoutANameOrCategoryIsRefusedWithAMessage)
{
    Editor w;
    const struct { const char* name; const char* category; } cases[] = {
        { "", "HiGain" },
        { "Nameless Category", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const int before = store().getPresetsInCatalog ("HiGain").size();
        w.saveAs (c.name, c.category, Editor::Category::chosen);
        answerMessage ("", "Please enter a preset name and choose a category.", juce::MessageBoxIconType::InfoIcon);
        // Nothing stored.
        EXPECT_EQ (store().getPresetsInCatalog ("HiGain").size(), before);
        EXPECT_EQ (presetNamed ("", "Nameless Category"), 0);
    }

    // Both given, the category chosen from the list: one more row in that catalog.
    w.saveAs ("Chosen Category", "HiGain", Editor::Category::chosen);
    const int id = presetNamed ("HiGain", "Chosen Category");
    EXPECT_GT (id, 0);
    EXPECT_EQ (w.presetLabel(), "Chosen Category");
    store().deletePreset (id);
}

TEST_F (PresetActionTest, SaveOverwritesAndDeleteRemovesTheCurrentPresetAfterTheQuestion)
{
    Editor w;
    TwoPresets presets ("Zz Overwrite");
    w.loadPresetFromMenu ("Zz Overwrite", "First");
    ASSERT_EQ (w.state().currentPresetIndex.get(), presets.a);
    const auto stored = store().getPresetContent (presets.a);

    w.processor.setDelayParameter (1, 0.625f);
    pump (30);
    ASSERT_EQ (w.presetLabel(), "First *");

    // Cancel changes nothing.
    w.answer (ID_BTN_PRESET_SAVE, "Are you sure to overwrite this preset?", "Cancel");
    EXPECT_EQ (store().getPresetContent (presets.a), stored);
    EXPECT_TRUE (w.state().edited.get());
    EXPECT_EQ (w.presetLabel(), "First *");

    // OK writes the one-line text into the row, clears the mark and the label's " *", and tells
    // the host, whose copy of the state still has the mark.
    pump (300);
    const HostNotices notices (w.processor);
    w.answer (ID_BTN_PRESET_SAVE, "Are you sure to overwrite this preset?", "OK");
    EXPECT_TRUE (pumpUntil ([&] { return notices.count() == 1; }));
    const auto written = store().getPresetContent (presets.a);
    EXPECT_TRUE (isOneLinePresetText (written)) << written;
    EXPECT_NE (written, stored);
    EXPECT_EQ (written, soundOf (w.processor));
    EXPECT_FALSE (w.state().edited.get());
    EXPECT_EQ (w.presetLabel(), "First");
    EXPECT_EQ (store().getPresetContent (presets.b).contains ("0.625"), false);

    // Delete: Cancel keeps the preset, OK removes it; label and current id stay.
    w.answer (ID_BTN_PRESET_DELETE, "Are you sure to delete this preset?", "Cancel");
    EXPECT_TRUE (store().presetExists (presets.a));
    w.answer (ID_BTN_PRESET_DELETE, "Are you sure to delete this preset?", "OK");
    EXPECT_FALSE (store().presetExists (presets.a));
    EXPECT_TRUE (store().presetExists (presets.b));
    EXPECT_EQ (w.presetLabel(), "First");
    EXPECT_EQ (w.state().currentPresetIndex.get(), presets.a);

    // The menu no longer lists it.
    {
        auto driver = MenuDriver::readAll();
        w.mouse.click (w.editor->getTopBar().presetButton);
        pumpUntil ([&] { return driver->finished(); });
        ASSERT_TRUE (driver->finished() && driver->error().isEmpty()) << driver->error();
        ASSERT_EQ (driver->submenus.count ("Zz Overwrite"), 1u);
        const auto& entries = driver->submenus["Zz Overwrite"];
        ASSERT_EQ (entries.size(), 1u);
        EXPECT_EQ (entries[0].text, "Second");
        pump (50);
    }

    // "SAVE" on the deleted preset opens the save box without a question.
    w.clickBar (ID_BTN_PRESET_SAVE);
    EXPECT_EQ (waitForAlert (200), nullptr);
    auto* box = savingWindow (*w.editor);
    ASSERT_NE (box, nullptr);
    w.mouse.click (box->dialog.cancelButton);
    pump (30);

    // With no current preset, "DELETE" says so and "SAVE" opens the box.
    w.state().currentPresetIndex = 0;
    w.clickBar (ID_BTN_PRESET_DELETE);
    answerMessage ("", "Please select a preset to delete.", juce::MessageBoxIconType::InfoIcon);
    w.clickBar (ID_BTN_PRESET_SAVE);
    EXPECT_EQ (waitForAlert (200), nullptr);
    ASSERT_NE (savingWindow (*w.editor), nullptr);
    w.mouse.click (savingWindow (*w.editor)->dialog.cancelButton);
    pump (30);
}

// A program change may load another preset while a question is open: the answer still acts on
// the preset that was current when the question was asked.
TEST_F (PresetActionTest, AnAnswerActsOnThePresetCurrentWhenAsked)
{
    Editor w;
    TwoPresets presets ("Zz Answered");
    const auto textOfB = store().getPresetContent (presets.b);

    // Overwrite asked on A (with its own sound), B loaded by MIDI, then OK.
    w.loadPresetFromMenu ("Zz Answered", "First");
    w.processor.setReverbMix (0.4375f);
    pump (30);
    const auto soundOfA = soundOf (w.processor);
    w.clickBar (ID_BTN_PRESET_SAVE);
    auto question = waitForMessage();
    ASSERT_NE (question.box, nullptr);
    w.programChange (presets.b);
    ASSERT_EQ (w.state().currentPresetIndex.get(), presets.b);
    EXPECT_EQ (w.presetLabel(), "Second");   // the editor follows the program change
    EXPECT_TRUE (clickAlertButton (*question.box, "OK"));
    pump (30);
    EXPECT_EQ (store().getPresetContent (presets.a), soundOfA);
    EXPECT_EQ (store().getPresetContent (presets.b), textOfB);
    EXPECT_EQ (w.presetLabel(), "Second");

    // Delete asked on A, B loaded by MIDI, then OK: A goes, B stays.
    w.loadPresetFromMenu ("Zz Answered", "First");
    ASSERT_EQ (w.state().currentPresetIndex.get(), presets.a);
    w.clickBar (ID_BTN_PRESET_DELETE);
    question = waitForMessage();
    ASSERT_NE (question.box, nullptr);
    w.programChange (presets.b);
    ASSERT_EQ (w.state().currentPresetIndex.get(), presets.b);
    EXPECT_TRUE (clickAlertButton (*question.box, "OK"));
    pump (30);
    EXPECT_FALSE (store().presetExists (presets.a));
    EXPECT_TRUE (store().presetExists (presets.b));
    EXPECT_EQ (store().getPresetContent (presets.b), textOfB);
}

TEST_F (PresetActionTest, AQuestionLeftOpenWhenTheEditorClosesAnswersNobody)
{
    TwoPresets presets ("Zz Closed");
    juce::AlertWindow* question = nullptr;
    {
        Editor w;
        w.loadPresetFromMenu ("Zz Closed", "First");
        w.clickBar (ID_BTN_PRESET_DELETE);
        question = waitForAlert();
        ASSERT_NE (question, nullptr);
        w.editor.reset();
    }
    EXPECT_TRUE (clickAlertButton (*question, "OK"));
    EXPECT_TRUE (store().presetExists (presets.a));
}

// A host's window closed while the save box is open: the box goes with the editor. Left behind, it
// would keep its text box's cursor, which the framework then shows on the X connection of the
// next editor, where that cursor does not exist: an X error for the host.
TEST_F (PresetActionTest, AnEditorClosedWithTheSaveBoxOpenTakesTheBoxWithIt)
{
    Editor w;
    juce::Component::SafePointer<PresetSavingWindow> box (w.openSaveBox());
    ASSERT_NE (box.getComponent(), nullptr);
    w.editor.reset();
    EXPECT_EQ (box.getComponent(), nullptr);
}

TEST_F (PresetActionTest, ArrowsStepThroughTheListAndStopAtBothEnds)
{
    Editor w;
    std::vector<int> ids;
    for (int id = store().getNeighbourPresetId (0, true); id > 0; id = store().getNeighbourPresetId (id, true))
        ids.push_back (id);
    ASSERT_GE (ids.size(), 3u);

    const struct { int start; const char* arrow; int expected; } cases[] = {
        { ids.front(), ID_BTN_PRESET_PREVIOUS.toRawUTF8(), ids.front() },   // the first: nothing before it
        { ids.front(), ID_BTN_PRESET_NEXT.toRawUTF8(), ids[1] },
        { ids[1], ID_BTN_PRESET_PREVIOUS.toRawUTF8(), ids.front() },
        { ids.back(), ID_BTN_PRESET_NEXT.toRawUTF8(), ids.back() },         // the last: nothing after it
        { ids.back(), ID_BTN_PRESET_PREVIOUS.toRawUTF8(), ids[ids.size() - 2] },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + " " + c.arrow);
        // Start from a fresh load of the starting preset.
        juce::MemoryBlock block;
        auto element = juce::parseXML (store().getPresetContent (c.start));
        ASSERT_NE (element, nullptr);
        juce::AudioProcessor::copyXmlToBinary (*element, block);
        ASSERT_TRUE (w.processor.loadState (block.getData(), (int) block.getSize(), c.start));
        pump (30);
        const auto* record = w.processor.getState();
        w.clickBar (c.arrow);
        pump (30);
        EXPECT_EQ (w.state().currentPresetIndex.get(), c.expected);
        EXPECT_EQ (w.presetLabel(), store().getPresetName (c.expected).name);
        if (c.expected == c.start)
            EXPECT_EQ (w.processor.getState(), record);   // nothing was loaded
    }
}

TEST_F (PresetActionTest, AFactoryPresetPickedFromTheMenuIsLoaded)
{
    Editor w;
    const auto catalogs = store().getCatalogs();
    ASSERT_FALSE (catalogs.isEmpty());
    const auto entries = store().getPresetsInCatalog (catalogs[catalogs.size() - 1]);
    ASSERT_FALSE (entries.isEmpty());
    const auto& pick = entries.getReference (entries.size() - 1);
    ASSERT_NE (w.state().currentPresetIndex.get(), pick.id);

    w.processor.setReverbMix (0.123f);
    pump (30);
    w.loadPresetFromMenu (catalogs[catalogs.size() - 1], pick.name);
    auto& s = w.state();
    EXPECT_EQ (s.currentPresetIndex.get(), pick.id);
    EXPECT_FALSE (s.edited.get());
    EXPECT_EQ (w.presetLabel(), pick.name);
    // The record is the preset's: the same preset text comes back out of it.
    auto stored = juce::parseXML (store().getPresetContent (pick.id));
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (s.ampId.get(), stored->getChildByName ("AmpEffectID")->getIntAttribute ("Value"));
    EXPECT_EQ (w.editor->getAmpTile().effect, EffectsManager::getInstance()->getEffect (s.ampId));
}

TEST_F (PresetActionTest, ThePedalCallOutAndThePedalMenuDriveTheProcessorsPedal)
{
    Editor w;
    auto& e = *w.editor;
    auto& s = w.state();

    // A pedal from the tile's menu becomes the processor's pedal.
    const EffectInfo* other = nullptr;
    for (int id : { 3, 29, 1002 })
        if (id != s.pedalId.get() && (other = EffectsManager::getInstance()->getEffect (id)) != nullptr)
            break;
    ASSERT_NE (other, nullptr);
    w.chooseFromMenu (e.getPedalTile().dropdown, { other->name });
    EXPECT_EQ (s.pedalId.get(), other->id);
    EXPECT_EQ (e.getPedalTile().effect, other);

    // The tile's picture opens the call-out with that pedal; its power switch and a knob there
    // reach the processor.
    w.mouse.click (w.centreOf (e.getPedalTile()) - juce::Point<int> (0, 15));
    juce::CallOutBox* callOut = nullptr;
    ASSERT_TRUE (pumpUntil ([&]
    {
        for (auto* c : e.getChildren())
            if ((callOut = dynamic_cast<juce::CallOutBox*> (c)) != nullptr)
                return true;
        return false;
    }));
    pump (100);
    auto* selector = dynamic_cast<PedalSelector*> (callOut->getChildComponent (0));
    ASSERT_NE (selector, nullptr);
    auto* panel = selector->getPedalPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getModelId(), other->id);
    w.window.snapshot (1.0f, "pedal-callout@1x");

    auto* power = dynamic_cast<juce::Button*> (findById (*panel, ID_BTN_STOMP_POWER));
    ASSERT_NE (power, nullptr);
    const bool wasBypassed = s.pedalBypass.get();
    w.mouse.click (*power);
    pump (30);
    EXPECT_EQ (s.pedalBypass.get(), ! wasBypassed);
    EXPECT_EQ (e.getPedalTileSwitch().getToggleState(), wasBypassed);

    auto* knob = firstParameterKnob (*panel);
    ASSERT_NE (knob, nullptr);
    const double before = knob->getValue();
    dragKnob (w.window, *knob, -40);
    pump (30);
    ASSERT_NE (knob->getValue(), before);
    EXPECT_EQ (s.pedalKnobs[knob->getParameterId()], (float) knob->getValue());
    EXPECT_EQ (w.processor.getPedalModule()->getParameter (knob->getParameterId()), (float) knob->getValue());
    callOut->dismiss();
    pump (50);
}

//==============================================================================
namespace
{
// A WAV file of the given frames (a short decaying click), 16-bit mono at 48 kHz.
juce::File writeWav (const juce::File& file, int frames)
{
    file.deleteFile();
    juce::AudioBuffer<float> samples (1, frames);
    samples.clear();
    for (int i = 0; i < juce::jmin (frames, 64); ++i)
        samples.setSample (0, i, 0.9f * std::pow (0.9f, (float) i));
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 16, {}, 0));
    if (writer != nullptr && frames > 0)
        writer->writeFromAudioSampleBuffer (samples, 0, frames);
    return file;
}

// A WAV file of exactly this many bytes: the header's size found by writing one first.
juce::File writeWavOfSize (const juce::File& file, juce::int64 bytes)
{
    const auto header = writeWav (file, 1000).getSize() - 2000;
    writeWav (file, (int) ((bytes - header) / 2));
    // An odd size: one byte after the samples.
    if (file.getSize() < bytes)
        juce::FileOutputStream (file).writeByte (0);
    return file;
}

// The chooser as the test answers it: records each request and answers with the next file.
struct ChooserAnswers
{
    void attach (ZorvekAmpPluginAudioProcessorEditor& editor)
    {
        editor.setFileChooserLauncher ([this] (const ZorvekAmpPluginAudioProcessorEditor::FileRequest& r,
                                               std::function<void (const juce::File&)> chosen)
        {
            requests.push_back (r);
            const auto file = next;
            // Answered later, as the real chooser answers from the message loop.
            juce::MessageManager::callAsync ([chosen, file] { chosen (file); });
        });
    }
    juce::File next;
    std::vector<ZorvekAmpPluginAudioProcessorEditor::FileRequest> requests;
};
}

TEST_F (PresetActionTest, AnImpulseResponseFileIsChosenCheckedAndShown)
{
    Editor w;
    auto& e = *w.editor;
    ChooserAnswers chooser;
    chooser.attach (e);
    auto* panel = w.chooseImpulseResponseCabinet();
    ASSERT_NE (panel, nullptr);
    ASSERT_TRUE (panel->isShowing());
    auto* load = findById (*panel, ID_BTN_LOAD_IR);
    ASSERT_NE (load, nullptr);
    ASSERT_TRUE (w.processor.irChooserAtFactoryFolder);

    const auto folder = juce::File::createTempFile ("irs");
    folder.createDirectory();
    const auto shownBefore = panel->getWaveformView().getFileNameText();
    const struct { juce::File file; const char* message; } refused[] = {
        { writeWavOfSize (folder.getChildFile ("big.wav"), 2097153), "Unable to load an IR file larger than 2MB." },
        { [&] { auto f = folder.getChildFile ("notes.wav"); f.replaceWithText ("not audio"); return f; }(), "Invalid audio file." },
        { writeWav (folder.getChildFile ("empty.wav"), 0), "Invalid audio file." },
        { folder.getChildFile ("missing.wav"), "Invalid audio file." },
    };
    ASSERT_EQ (refused[0].file.getSize(), 2097153);
    for (const auto& r : refused)
    {
        SCOPED_TRACE (r.file.getFileName());
        chooser.next = r.file;
        w.mouse.click (*load);
        answerMessage ("Error", r.message, juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (panel->getWaveformView().getFileNameText(), shownBefore);
        EXPECT_TRUE (w.processor.irChooserAtFactoryFolder);
    }
    // Until a file loads, every chooser starts in the impulse-response folder, for audio files.
    ASSERT_EQ (chooser.requests.size(), std::size (refused));
    for (const auto& request : chooser.requests)
    {
        EXPECT_EQ (request.title, "Select an IR file...");
        EXPECT_EQ (request.initialLocation, juce::File (getImpulseResponsesFolder()));
        EXPECT_TRUE (request.patterns.contains ("*.wav"));
    }

    // Cancelled: nothing happens.
    chooser.next = juce::File();
    w.mouse.click (*load);
    pump (50);
    EXPECT_EQ (waitForAlert (200), nullptr);

    // A file of exactly 2097152 bytes loads and is shown; the next chooser starts at its default.
    const auto good = writeWavOfSize (folder.getChildFile ("Room Tone.wav"), 2097152);
    ASSERT_EQ (good.getSize(), 2097152);
    chooser.next = good;
    w.mouse.click (*load);
    ASSERT_TRUE (pumpUntil ([&] { return panel->getWaveformView().getFileNameText() == "Room Tone.wav"; }, 10000));
    EXPECT_EQ (waitForAlert (200), nullptr);
    EXPECT_EQ (panel->getWaveformView().getFormatText(), "48000Hz, 16bit");
    EXPECT_EQ (w.state().irFileName, "Room Tone.wav");
    EXPECT_FALSE (w.processor.irChooserAtFactoryFolder);
    w.window.snapshot (1.0f, "ir-loaded@1x");

    chooser.next = juce::File();
    w.mouse.click (*load);
    pump (50);
    ASSERT_EQ (chooser.requests.size(), std::size (refused) + 3);
    EXPECT_EQ (chooser.requests.back().initialLocation, juce::File());
    folder.deleteRecursively();
}

TEST_F (PresetActionTest, AWriteThatFailsSaysSoInsteadOfShowingTheNameAsSaved)
{
    Editor w;
    TwoPresets presets ("Zz Failing");
    w.loadPresetFromMenu ("Zz Failing", "First");
    w.processor.setDelayParameter (0, 0.5f);
    pump (30);

    // The preset is deleted elsewhere while the overwrite question is open.
    w.clickBar (ID_BTN_PRESET_SAVE);
    auto question = waitForMessage();
    ASSERT_NE (question.box, nullptr);
    ASSERT_TRUE (store().deletePreset (presets.a));
    EXPECT_TRUE (clickAlertButton (*question.box, "OK"));
    answerMessage ("Error", "Preset save failed", juce::MessageBoxIconType::WarningIcon);
    EXPECT_FALSE (store().presetExists (presets.a));
    EXPECT_EQ (w.presetLabel(), "First *");
    EXPECT_TRUE (w.state().edited.get());

    // The database refuses new rows: save-as reports it and the label stays.
    ASSERT_EQ (store().getDatabase().exec ("CREATE TRIGGER refuse BEFORE INSERT ON presets BEGIN SELECT RAISE(FAIL, 'refused'); END;"), "");
    w.saveAs ("Never Stored", "Zz Failing", Editor::Category::chosen);
    answerMessage ("Error", "Preset save failed", juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (store().getDatabase().exec ("DROP TRIGGER refuse;"), "");
    EXPECT_EQ (presetNamed ("Zz Failing", "Never Stored"), 0);
    EXPECT_EQ (w.presetLabel(), "First *");
}

// Without a test's answer the editor shows the framework's own chooser (here, with no platform
// chooser program installed, its file browser box); a path typed there and "Open" load the file.
TEST_F (PresetActionTest, TheFrameworksChooserLoadsTheFileTypedIntoIt)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a platform chooser program would open outside this process";
    Editor w;
    auto* panel = w.chooseImpulseResponseCabinet();
    ASSERT_NE (panel, nullptr);
    const auto file = writeWav (juce::File::createTempFile ("Typed Room.wav"), 4800);

    w.mouse.click (*findById (*panel, ID_BTN_LOAD_IR));
    juce::FileChooserDialogBox* box = nullptr;
    ASSERT_TRUE (pumpUntil ([&box]
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if ((box = dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i))) != nullptr)
                return box->isShowing();
        return false;
    }));
    EXPECT_EQ (box->getName(), "Select an IR file...");

    auto inBox = [box] (juce::Component& c) { return box->getLocalPoint (&c, c.getLocalBounds().getCentre()); };
    auto click = [box] (juce::Point<int> at)
    {
        sendMouse (*box, at, false);
        sendMouse (*box, at, true);
        sendMouse (*box, at, false);
        pump (30);
    };
    juce::TextEditor* filename = nullptr;
    juce::TextButton* open = nullptr;
    juce::FileBrowserComponent* browser = nullptr;
    std::function<void (juce::Component&)> find = [&] (juce::Component& c)
    {
        if (auto* t = dynamic_cast<juce::TextEditor*> (&c); t != nullptr && ! t->isReadOnly() && t->isShowing())
            filename = t;
        if (auto* b = dynamic_cast<juce::TextButton*> (&c); b != nullptr && b->getButtonText() == "Open")
            open = b;
        if (auto* f = dynamic_cast<juce::FileBrowserComponent*> (&c))
            browser = f;
        for (auto* child : c.getChildren())
            find (*child);
    };
    find (*box);
    ASSERT_TRUE (filename != nullptr && open != nullptr && browser != nullptr);
    EXPECT_EQ (browser->getRoot(), juce::File (getImpulseResponsesFolder()));
    // The chooser's window has the X focus before the click, as a window manager gives it.
    focusWindow (*box);
    click (inBox (*filename));
    ASSERT_TRUE (filename->hasKeyboardFocus (true));
    typeCharacters (*box, file.getFullPathName());
    ASSERT_TRUE (pumpUntil ([open] { return open->isEnabled(); }));
    click (inBox (*open));

    ASSERT_TRUE (pumpUntil ([&] { return panel->getWaveformView().getFileNameText() == file.getFileName(); }));
    EXPECT_EQ (w.state().irFileName, file.getFileName());
    EXPECT_FALSE (w.processor.irChooserAtFactoryFolder);
    file.deleteFile();
}

TEST_F (PresetActionTest, OutsideTheEditorTheSaveBoxOnlyCloses)
{
    TestWindow window (600, 400);
    Mouse mouse (window);
    juce::Component::SafePointer<PresetSavingWindow> box (new PresetSavingWindow());
    box->showIn (window);
    pump (30);
    EXPECT_EQ (box->getBounds(), window.getLocalBounds());
    EXPECT_EQ (box->dialog.getPosition(), juce::Point<int> (140, 81));
    mouse.click (box->dialog.nameEditor);
    typeCharacters (window, "Stray");
    mouse.click (box->dialog.okButton);
    pump (30);
    ASSERT_NE (box.getComponent(), nullptr);   // OK has no editor to save through: the box stays
    mouse.click (box->dialog.cancelButton);
    pump (30);
    EXPECT_EQ (box.getComponent(), nullptr);
    EXPECT_EQ (window.getNumChildComponents(), 0);
}

// Problems with the user's data are told once each: one found before the editor opened when it
// opens, one found while it is open at once, a repeat of the same kind not again until cleared.
TEST_F (PresetActionTest, ProblemsWithTheUsersDataAreToldOnceInTheEditor)
{
    UserNotices::resetForTests();
    UserNotices::report ("early", "Found before the editor opened.");
    {
        Editor w;
        answerMessage ("Error", "Found before the editor opened.", juce::MessageBoxIconType::WarningIcon);

        UserNotices::report ("save", "A save failed.");
        UserNotices::report ("save", "A save failed.");
        answerMessage ("Error", "A save failed.", juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (waitForAlert (300), nullptr);

        UserNotices::clear ("save");
        UserNotices::report ("save", "A save failed again.");
        answerMessage ("Error", "A save failed again.", juce::MessageBoxIconType::WarningIcon);
    }
    // With no editor the report waits; nothing is shown meanwhile.
    UserNotices::report ("late", "Waits for an editor.");
    EXPECT_EQ (waitForAlert (300), nullptr);
    EXPECT_EQ (UserNotices::takePending(), juce::StringArray ("Waits for an editor."));
    UserNotices::resetForTests();
}
