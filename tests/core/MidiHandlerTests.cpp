// The MIDI handler and the processor's setters: preset recalls from program changes and
// previous/next controllers, the output-volume law, learn, the receive channel, editor
// notifications, and that a recall never stalls the audio thread.
#include "CoreTestHelpers.h"
#include "core/MIDIConfig.h"
#include "core/PluginProcessor.h"
#include "core/PresetsManager.h"
#include "support/MessagePump.h"
#include "support/MidiBlocks.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
// Stands in for the editor: records the commands the processor posts.
class StandInEditor : public juce::AudioProcessorEditor, public ImpulseResponseDisplay
{
public:
    explicit StandInEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) { setSize (100, 100); }
    // Records each command id in the order delivered, for the tests to compare.
    void handleCommandMessage (int id) override { commands.add (id); }
    // Answers the processor's query from the flag a test sets.
    bool isShowingImpulseResponsePanel() const override { return showsImpulseResponsePanel; }
    juce::Array<int> commands;
    bool showsImpulseResponsePanel = false;
};

class ProcessorWithEditor : public ZorvekAmpPluginAudioProcessor
{
public:
    bool hasEditor() const override { return true; }
    // Makes createEditorIfNeeded build a StandInEditor, so the tests can read the commands that
    // the processor posts.
    juce::AudioProcessorEditor* createEditor() override { return new StandInEditor (*this); }
};

class LearnTarget : public juce::Component
{
public:
    // Receives the command that reports a finished learn.
    void handleCommandMessage (int id) override { commands.add (id); }
    juce::Array<int> commands;
};

using testsig::pump;
using testsig::pumpUntil;

struct MidiFixture : ::testing::Test
{
    // The GUI initialiser is declared before the processor, so it is built first and destroyed
    // last, around the processor's timers and posted messages.
    juce::ScopedJuceInitialiser_GUI gui;
    ProcessorWithEditor p;
    StandInEditor* editor = nullptr;

    void SetUp() override
    {
        MIDIConfig::setDefaults();
        p.prepareToPlay (48000.0, 128);
        // The cast yields the StandInEditor made by createEditor above.
        editor = dynamic_cast<StandInEditor*> (p.createEditorIfNeeded());
        pump();
        // Commands posted while preparing are delivered by the pump, then cleared, so each test
        // sees only its own.
        editor->commands.clear();
    }
    void TearDown() override
    {
        // The editor is deleted before the processor it refers to.
        delete p.getActiveEditor();
        MIDIConfig::setDefaults();
    }

    void playMidi (std::initializer_list<juce::MidiMessage> messages) { ::playMidi (p, messages); }

    // Reads the preset index the processor reports as loaded.
    int current() const { return p.getState()->currentPresetIndex; }
};
}

TEST_F (MidiFixture, ProgramChangeRecallsItsMappedPresetAndTellsTheEditor)
{
    p.getState()->inputGainDb = -3.0f;
    MIDIConfig::programChanges()[5].presetId = 17;
    // Program 6 maps to a preset that does not exist, so the current preset stays 1 and the editor
    // is told nothing.
    MIDIConfig::programChanges()[6].presetId = 30; // no such row

    playMidi ({ juce::MidiMessage::programChange (1, 6) });
    pump();
    EXPECT_EQ (current(), 1);
    EXPECT_TRUE (editor->commands.isEmpty());

    playMidi ({ juce::MidiMessage::programChange (1, 5) });
    ASSERT_TRUE (pumpUntil ([&] { return current() == 17; }));
    EXPECT_EQ (p.getState()->ampId.get(), 919);
    // A recall leaves the input gain as it was.
    EXPECT_EQ (p.getState()->inputGainDb.get(), -3.0f); // kept from before the recall
    ASSERT_TRUE (pumpUntil ([&] { return editor->commands.contains (EditorCommand::refreshAllCommand); }));

    // The receive channel: only channel 10 reaches the handler, the preset's own channel counts.
    p.getState()->midiChannel = 10;
    MIDIConfig::programChanges()[7].presetId = 2;
    playMidi ({ juce::MidiMessage::programChange (1, 7) });
    pump();
    // On receive channel 10, a program change on channel 1 is ignored and preset 17 stays.
    EXPECT_EQ (current(), 17);
    playMidi ({ juce::MidiMessage::programChange (10, 7) });
    EXPECT_TRUE (pumpUntil ([&] { return current() == 2; }));
}

TEST_F (MidiFixture, PreviousAndNextStepThroughTheListAndStopAtItsEnds)
{
    MIDIConfig::findAction (MIDIConfig::nextPreset)->ccNumber = 80;
    MIDIConfig::findAction (MIDIConfig::previousPreset)->ccNumber = 81;
    const auto next = juce::MidiMessage::controllerEvent (1, 80, 127);
    const auto previous = juce::MidiMessage::controllerEvent (1, 81, 127);

    playMidi ({ previous }); // before the first preset: nothing
    pump();
    EXPECT_EQ (current(), 1);
    // Value 127 steps; value 0 is a release and does not.
    playMidi ({ next, juce::MidiMessage::controllerEvent (1, 80, 0) }); // a release does not step
    EXPECT_TRUE (pumpUntil ([&] { return current() == 2; }));

    ASSERT_TRUE (p.loadPresetFromStore (22));
    playMidi ({ next });
    // Stepping follows catalog order, not id order: 22, 34, 23, then back to 34.
    EXPECT_TRUE (pumpUntil ([&] { return current() == 34; }));
    playMidi ({ next });
    EXPECT_TRUE (pumpUntil ([&] { return current() == 23; }));
    playMidi ({ previous });
    EXPECT_TRUE (pumpUntil ([&] { return current() == 34; }));

    ASSERT_TRUE (p.loadPresetFromStore (33));
    pump();
    editor->commands.clear();
    playMidi ({ next }); // after the last preset: nothing, no wrap-around
    pump();
    EXPECT_EQ (current(), 33);
    EXPECT_FALSE (editor->commands.contains (EditorCommand::refreshAllCommand));
}

TEST (MidiHandler, OutputVolumeLawAtItsEndsAndMiddle)
{
    struct Case { float v, dB, tolerance; };
    // The law maps 0 to a -100 dB floor, 0.5 to 0 dB and 1 to +15 dB. It is not linear in dB: 0.25
    // gives -13.04 but 0.75 only +8.52.
    for (const auto c : { Case { 0.0f, -100.0f, 0.0f }, Case { 0.5f, 0.0f, 1.0e-4f }, Case { 1.0f, 15.0f, 1.0e-4f },
                          Case { 0.25f, -13.04f, 0.01f }, Case { 0.75f, 8.52f, 0.01f } })
        EXPECT_NEAR (MidiInputHandler::ccValueToOutputGain (c.v), c.dB, c.tolerance) << c.v;
    // NaN falls to the same -100 dB floor as 0.
    EXPECT_EQ (MidiInputHandler::ccValueToOutputGain (std::nanf ("")), -100.0f);
}

TEST_F (MidiFixture, OutputVolumeControllerFollowsItsRangeAndTellsTheEditor)
{
    auto* volume = MIDIConfig::findAction (MIDIConfig::outputVolume);
    volume->ccNumber = 7;
    struct Case { float min, max; int value; float dB; };
    // Value 0 maps to the range's min and 127 to its max. So 0.2 to 0.8 gives -16.87 and +9.94 dB,
    // matching the law at 0.2 and 0.8. Value 64 is just above the middle of 0 to 127, so just
    // above 0 dB.
    for (const auto c : { Case { 0.0f, 1.0f, 0, -100.0f }, Case { 0.0f, 1.0f, 127, 15.0f }, Case { 0.0f, 1.0f, 64, 0.16f },
                          Case { 0.2f, 0.8f, 0, -16.87f }, Case { 0.2f, 0.8f, 127, 9.94f } })
    {
        volume->setRange (c.min, c.max);
        playMidi ({ juce::MidiMessage::controllerEvent (1, 7, c.value) });
        // No pump is needed: the gain is set while the MIDI is handled, and only the editor's
        // refresh waits for the message loop.
        EXPECT_NEAR (p.getState()->outputGainDb.get(), c.dB, 0.01f) << c.min << ".." << c.max << " @" << c.value;
    }
    EXPECT_TRUE (pumpUntil ([&] { return editor->commands.contains (EditorCommand::refreshBottomBarCommand); }));
    // A volume set by MIDI does not mark the preset as edited.
    EXPECT_FALSE (p.getState()->edited.get());
}

TEST_F (MidiFixture, LearnCapturesTheFirstControllerAndSurvivesItsTargetClosing)
{
    MIDIConfig::programChanges()[3].presetId = 5;
    auto& handler = p.getMidiInputHandler();
    {
        LearnTarget target;
        handler.armLearn (MIDIConfig::nextPreset, &target);
        // While the learn is armed, the program change is not acted on, and the first controller
        // is taken as the learnt one.
        playMidi ({ juce::MidiMessage::programChange (1, 3), juce::MidiMessage::controllerEvent (1, 42, 127) });
        // Capturing a controller disarms the learn at once, before any message is delivered.
        EXPECT_FALSE (handler.isLearnArmed());
        EXPECT_EQ (MIDIConfig::findAction (MIDIConfig::nextPreset)->ccNumber.load(), 42);
        EXPECT_TRUE (pumpUntil ([&] { return target.commands.contains (MidiInputHandler::learnFinishedCommand); }));
        EXPECT_EQ (current(), 1); // neither the program change nor the learnt controller acted
    }

    // The dialog closes while a learn is armed: the controller is still learnt, nobody is told.
    auto target = std::make_unique<LearnTarget>();
    handler.armLearn (MIDIConfig::previousPreset, target.get());
    // The target is destroyed while the learn is still armed.
    target.reset();
    std::atomic<bool> done { false };
    // The controller arrives on another thread, as it would on the audio thread.
    std::thread audio ([&] { playMidi ({ juce::MidiMessage::controllerEvent (1, 43, 127) }); done = true; });
    audio.join();
    // The pump delivers whatever was posted; nothing may reach the destroyed target.
    pump();
    EXPECT_EQ (MIDIConfig::findAction (MIDIConfig::previousPreset)->ccNumber.load(), 43);

    // A learn for an action that does not exist stays armed until cancelled.
    LearnTarget other;
    handler.armLearn (99, &other);
    // An unknown action id captures nothing, so the learn stays armed.
    playMidi ({ juce::MidiMessage::controllerEvent (1, 44, 127) });
    EXPECT_TRUE (handler.isLearnArmed());
    handler.cancelLearn();
    EXPECT_FALSE (handler.isLearnArmed());
}

TEST_F (MidiFixture, SettersMarkTheStateAndNotifyTheEditor)
{
    auto& s = *p.getState();
    p.setInputGain (-6.0f);
    p.setOutputGain (-3.0f, false);
    p.setNoiseGateEnabled (true);
    p.setNoiseGateReduction (0.3f);
    pump();
    // Input gain, output gain passed with false and the noise gate neither mark the preset as
    // edited nor post a command.
    EXPECT_FALSE (s.edited.get());
    EXPECT_TRUE (editor->commands.isEmpty());
    EXPECT_EQ (s.inputGainDb.get(), -6.0f);
    EXPECT_TRUE (s.noiseGateOn.get());

    p.setOutputGain (2.0f, true);
    // Output gain passed with true posts exactly one bottom-bar refresh.
    EXPECT_TRUE (pumpUntil ([&] { return editor->commands == juce::Array<int> { EditorCommand::refreshBottomBarCommand }; }));

    p.setAmpParameter (0, 0.9f);
    // A knob change marks the preset as edited at once, while the editor learns of it later
    // through the message loop.
    EXPECT_TRUE (s.edited.get());
    EXPECT_FLOAT_EQ (p.getAmpModule()->getParameter (0), 0.9f);
    EXPECT_TRUE (pumpUntil ([&] { return editor->commands.contains (EditorCommand::presetEditedCommand); }));

    p.setAmpEnabled (false);
    p.setAmpModel (901, nullptr);
    EXPECT_EQ (s.ampId.get(), 901);
    // The bypass set before the model change carries over, and the knobs reset to the new model's
    // defaults.
    EXPECT_TRUE (s.ampBypass.get()); // the bypass carries over to the new model
    EXPECT_EQ (s.ampKnobs.size(), p.getAmpModule()->getNumParameters());
    for (int i = 0; i < s.ampKnobs.size(); ++i)
        EXPECT_EQ (s.ampKnobs[i], p.getAmpModule()->getDefaultParameter (i)) << i;

    p.setPedalEnabled (true);
    p.setPedalModel (3);
    EXPECT_EQ (s.pedalId.get(), 3);
    // Enabling the pedal before the model change leaves the new pedal unbypassed.
    EXPECT_FALSE (s.pedalBypass.get());
    EXPECT_EQ (s.pedalKnobs.size(), p.getPedalModule()->getNumParameters());

    // Cabinet id -1 selects the user impulse response, and disabling the cabinet then disables the
    // impulse-response loader.
    p.setCabModel (-1);
    EXPECT_EQ (s.cabId.get(), -1);
    p.setCabEnabled (false);
    EXPECT_FALSE (p.getIRLoader().isEnabled());
    p.setDelayParameter (1, 0.4f);
    EXPECT_FLOAT_EQ (s.delayKnobs[1], 0.4f);
    p.setReverbMix (0.3f);
    EXPECT_FLOAT_EQ (s.reverbMix.get(), 0.3f);

    // An unreadable file returns false and leaves cabinet id -1 in place, while the preset stays
    // marked as edited.
    EXPECT_FALSE (p.loadImpulseResponseFile ("/nonexistent/dir\\cab.wav"));
    EXPECT_EQ (s.cabId.get(), -1);
    EXPECT_TRUE (s.edited.get());
}

// An audio thread paced like a device, taking the callback lock and skipping suspended blocks as
// the plug-in wrappers do, while the message thread serves program changes.
