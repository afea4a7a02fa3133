// The processor's own editor, made the way a host asks for it, over a processor that an audio
// thread is playing: MIDI program changes recalled there show in the open editor.
#include "GuiHarness.h"
#include "PanelSupport.h"

#include "core/EffectsManager.h"
#include "core/MIDIConfig.h"
#include "core/PresetsManager.h"
#include "gui/ProcessorEditorFactory.h"
#include "gui/ZorvekAmpPluginAudioProcessorEditor.h"
#include "support/PacedAudioThread.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <memory>

using namespace guitest;

namespace
{
using ProcessorEditorTest = GeneratedArtTest;

// Puts the MIDI configuration back to its defaults both when made and when destroyed, so the
// program-change mapping this test writes cannot reach later tests, even when an ASSERT ends the
// test early.
struct MidiMapReset
{
    MidiMapReset() { MIDIConfig::setDefaults(); }
    ~MidiMapReset() { MIDIConfig::setDefaults(); }
};
}

TEST_F (ProcessorEditorTest, AProgramChangeWhileTheEditorIsOpenShowsTheRecalledPreset)
{
    installProcessorEditor();
    ZorvekAmpPluginAudioProcessor processor;
    // The guard comes before the mapping on the next line, so program change 5 is pointed at
    // preset 17 on top of the defaults.
    MidiMapReset midiMap;
    MIDIConfig::programChanges()[5].presetId = 17;
    // Same rate and block size as the paced audio thread made below.
    processor.prepareToPlay (48000.0, 256);
    ASSERT_TRUE (processor.hasEditor());
    // The unique_ptr owns the editor from here on. The dynamic_cast gives null if a different
    // editor type was made, and ASSERT_NE stops the test on that.
    std::unique_ptr<ZorvekAmpPluginAudioProcessorEditor> editor (
        dynamic_cast<ZorvekAmpPluginAudioProcessorEditor*> (processor.createEditorIfNeeded()));
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1200, 620));

    TestWindow window (ZorvekAmpPluginAudioProcessorEditor::editorWidth, ZorvekAmpPluginAudioProcessorEditor::editorHeight);
    window.addAndMakeVisible (*editor);
    pump (50);

    const auto noise = testsig::noise (48000, 0.2f, 11);
    testsig::PacedAudioThread audio (processor, 48000.0, 256, noise);

    // An edit first, so the label carries the edited mark that the recall must take away.
    processor.setAmpParameter (0, 0.25f);
    // Reads the name the top bar's preset button carries, which is the text it shows.
    const auto label = [&] { return editor->getTopBar().presetButton.getName(); };
    ASSERT_TRUE (pumpUntil ([&] { return label().endsWith (" *"); })) << label();
    // Kept so the recall can be shown to change the amplifier.
    const int ampBefore = processor.getState()->ampId;

    // Sent through the audio thread, as a host would deliver it; the mapping above turns program 5
    // into preset 17.
    audio.sendProgramChange (5);
    const auto recalledName = PresetsManager::getInstance()->getPresetName (17).name;
    // Only an exact match ends the wait, so the edited mark " *" must also be gone.
    ASSERT_TRUE (pumpUntil ([&] { return label() == recalledName; })) << label() << " / " << recalledName;
    // Stopped before the state is read, so no further block can change it during the checks.
    audio.stop();

    const auto& state = *processor.getState();
    EXPECT_EQ (state.currentPresetIndex, 17);
    EXPECT_NE (state.ampId.get(), ampBefore);
    auto* catalogue = EffectsManager::getInstance();
    EXPECT_EQ (editor->getAmpTile().effect, catalogue->getEffect (state.ampId));
    EXPECT_EQ (editor->getCabTile().effect, catalogue->getEffect (state.cabId));
    ASSERT_NE (editor->getAmpPanel(), nullptr);
    EXPECT_EQ (editor->getAmpPanel()->getModelId(), state.ampId.get());
    EXPECT_TRUE (editor->getAmpPanel()->isShowing());

    // The editor leaves the window before it is destroyed. Afterwards the processor must report no
    // active editor.
    window.removeChildComponent (editor.get());
    editor = nullptr;
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}
