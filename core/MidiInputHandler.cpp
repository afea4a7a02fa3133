/*
 * Turns raw MIDI bytes into preset requests, output gain changes and MIDI-learn captures. The
 * learn state is a set of atomics: armLearn and cancelLearn write them on the message thread,
 * completeLearn on the audio thread records the controller and raises learnFinished, and
 * dispatchLearnResult later consumes that flag on the message thread to notify the dialog. While a
 * learn is armed, no other message acts.
 */
#include "MidiInputHandler.h"

#include "ChainState.h"
#include "MIDIConfig.h"
#include "PluginProcessor.h"

#include <cmath>

void MidiInputHandler::armLearn (int actionId, juce::Component* target)
{
    learnTarget = target;
    learnFinished.store (false, std::memory_order_relaxed);
    learnActionId.store (actionId, std::memory_order_relaxed);
    hasLearnTarget.store (target != nullptr, std::memory_order_relaxed);
    // learnArmed is stored last with release, so once the audio thread sees it armed it also sees
    // the new action id and target flag.
    learnArmed.store (true, std::memory_order_release);
}

void MidiInputHandler::cancelLearn()
{
    // Disarming comes first, so the audio thread stops completing the learn before the target is
    // dropped.
    learnArmed.store (false, std::memory_order_release);
    hasLearnTarget.store (false, std::memory_order_relaxed);
    learnTarget = nullptr;
}

void MidiInputHandler::dispatchLearnResult()
{
    // The exchange consumes the flag, so one completed learn posts at most one command however
    // often this is called.
    if (! learnFinished.exchange (false, std::memory_order_acq_rel))
        return;
    // The SafePointer yields null once the dialog is gone, and then nothing is posted.
    if (auto* target = learnTarget.getComponent())
        target->postCommandMessage (learnFinishedCommand);
    learnTarget = nullptr;
}

void MidiInputHandler::completeLearn (int controller) noexcept
{
    // When armed without a target, controllers are swallowed without being recorded.
    if (! hasLearnTarget.load (std::memory_order_relaxed))
        return;
    auto* action = MIDIConfig::findAction (learnActionId.load (std::memory_order_relaxed));
    if (action == nullptr)
        return; // stays armed until cancelled
    // The controller is stored before learnArmed falls and learnFinished rises, both with release,
    // so a thread that sees the finish also sees the new number.
    action->ccNumber.store (controller, std::memory_order_relaxed);
    hasLearnTarget.store (false, std::memory_order_relaxed);
    learnArmed.store (false, std::memory_order_release);
    learnFinished.store (true, std::memory_order_release);
    processor.wakeMessageSide();
}

void MidiInputHandler::handleMessage (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();
    if (size < 1)
        return;
    // Masking drops the channel nibble, so messages on any of the 16 channels are handled alike;
    // 0xB5 becomes 0xB0.
    const int status = data[0] & 0xF0;
    // Missing data bytes of a short message read as 0.
    const int data1 = size > 1 ? data[1] : 0;
    const int data2 = size > 2 ? data[2] : 0;

    if (learnArmed.load (std::memory_order_acquire))
    {
        if (status == 0xB0)
            completeLearn (data1);
        return; // the completing controller does not also act
    }

    if (status == 0xC0)
    {
        if (juce::isPositiveAndBelow (data1, MIDIConfig::numPrograms))
        {
            const int presetId = MIDIConfig::programChanges()[static_cast<std::size_t> (data1)].presetId.load (std::memory_order_relaxed);
            // Both 0 (unmapped) and -1 (cleared) recall nothing.
            if (presetId > 0)
                processor.requestPresetLoad (presetId);
        }
        return;
    }

    if (status != 0xB0)
        return;

    // Every action mapped to this controller number runs, so one controller can drive several
    // actions.
    for (auto& action : MIDIConfig::controlChangeActions())
    {
        if (action.ccNumber.load (std::memory_order_relaxed) != data1)
            continue;
        switch (action.id)
        {
            case MIDIConfig::previousPreset:
            case MIDIConfig::nextPreset:
                if (data2 != 0) // a released footswitch does nothing, so one press steps once
                    processor.requestPresetStep (action.id == MIDIConfig::nextPreset ? 1 : -1);
                break;
            case MIDIConfig::outputVolume:
            {
                const double lo = action.min.load (std::memory_order_relaxed);
                const double hi = action.max.load (std::memory_order_relaxed);
                // Maps 0..127 linearly onto min..max: with a range of 0.2..0.8, 127 gives 0.8 and
                // 64 gives about 0.50.
                const auto v = static_cast<float> (data2 * ((hi - lo) / 127.0) + lo);
                processor.setOutputGain (ccValueToOutputGain (v), true);
                break;
            }
            default:
                break;
        }
    }
}

float MidiInputHandler::ccValueToOutputGain (float v) noexcept
{
    if (! std::isfinite (v))
        v = 0.0f;
    v = juce::jlimit (0.0f, 1.0f, v);
    // skew (about 4.96) is chosen so that v^(1/skew) maps 0.5 to 100/115, which the linear step v
    // * 115 - 100 turns into 0 dB; 1 stays 1 (+15 dB) and 0 skips the logarithm (-100 dB).
    const float r = 100.0f / 115.0f;
    const float skew = std::log (0.5f) / std::log (r);
    if (skew != 1.0f && v > 0.0f)
        v = std::exp (std::log (v) / skew);
    return v * 115.0f - 100.0f;
}

void MidiInputHandler::xmlToBinaryState (const juce::XmlElement& element, juce::MemoryBlock& dest)
{
    // Delegates to chainText::writeStateBlock with no conversion of its own.
    chainText::writeStateBlock (element, dest);
}
