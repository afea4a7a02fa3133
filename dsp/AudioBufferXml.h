#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <memory>

// The XML form "AudioBufferData" of an audio buffer, as the chain state stores a user impulse
// response. Reading validates everything (untrusted input) and returns null when it cannot.
std::unique_ptr<juce::XmlElement> audioBufferToXml (const juce::AudioBuffer<float>& buffer);
std::unique_ptr<juce::AudioBuffer<float>> audioBufferFromXml (const juce::XmlElement& element);

// Converts a buffer to another sample rate (band-limited, linear phase, aligned in time).
std::unique_ptr<juce::AudioBuffer<float>> resampleAudioBuffer (const juce::AudioBuffer<float>& buffer,
                                                               float fromRate, float toRate);
