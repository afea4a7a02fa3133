#pragma once

// MIDI played into a processor as a host plays it: inside one audio block.

#include <juce_audio_processors/juce_audio_processors.h>

#include <initializer_list>

// One block of 128 silent stereo samples carrying the messages, one a sample from the start.
inline void playMidi (juce::AudioProcessor& processor, std::initializer_list<juce::MidiMessage> messages)
{
    juce::AudioBuffer<float> buffer (2, 128);
    buffer.clear();
    juce::MidiBuffer midi;
    int position = 0;
    for (const auto& m : messages)
        midi.addEvent (m, position++);
    processor.processBlock (buffer, midi);
}
