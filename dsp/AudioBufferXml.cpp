// Placeholder until the buffer XML form and resampling land.
#include "AudioBufferXml.h"

std::unique_ptr<juce::XmlElement> audioBufferToXml (const juce::AudioBuffer<float>&)
{
    return std::make_unique<juce::XmlElement> ("AudioBufferData");
}

std::unique_ptr<juce::AudioBuffer<float>> audioBufferFromXml (const juce::XmlElement&) { return nullptr; }

std::unique_ptr<juce::AudioBuffer<float>> resampleAudioBuffer (const juce::AudioBuffer<float>& b, float, float)
{
    return std::make_unique<juce::AudioBuffer<float>> (b);
}
