#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

class ZorvekAmpPluginAudioProcessor;

// Applies incoming MIDI: program changes and previous/next steps recall presets, a controller
// sets the output volume, and a MIDI learn captures a controller number.
//
// handleMessage runs on the audio thread and never blocks, allocates or touches files: preset
// recalls are handed to the processor as requests that the message thread serves. The learn
// target is a component of the MIDI dialog; it is touched only on the message thread, so the
// dialog may close at any time.
class MidiInputHandler
{
public:
    // The command posted to the learn target when a learn completes.
    static constexpr int learnFinishedCommand = 1;

    explicit MidiInputHandler (ZorvekAmpPluginAudioProcessor& owner) noexcept : processor (owner) {}

    // Message thread.
    void armLearn (int actionId, juce::Component* target);
    void cancelLearn();
    // Tells the learn target about a completed learn (message thread; called by the processor).
    void dispatchLearnResult();

    bool isLearnArmed() const noexcept { return learnArmed.load (std::memory_order_acquire); }
    int getLearnActionId() const noexcept { return learnActionId.load (std::memory_order_relaxed); }

    // Audio thread.
    void handleMessage (const juce::MidiMessage& message);

    // Output gain in dB for a controller position in 0..1: -100 dB at 0, 0 dB at the middle, +15 dB at 1.
    static float ccValueToOutputGain (float v) noexcept;
    // The binary state block of an element (the processor's own writer).
    static void xmlToBinaryState (const juce::XmlElement& element, juce::MemoryBlock& dest);

private:
    void completeLearn (int controller) noexcept;

    ZorvekAmpPluginAudioProcessor& processor;
    std::atomic<bool> learnArmed { false };
    std::atomic<int> learnActionId { -1 };
    std::atomic<bool> hasLearnTarget { false };
    std::atomic<bool> learnFinished { false };
    juce::Component::SafePointer<juce::Component> learnTarget; // message thread only
};
