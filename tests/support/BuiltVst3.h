#pragma once

// The built VST3 bundle (QUARVO_VST3_PATH), hosted through the framework's own VST3 hosting, and
// the MIDI map its instances read, set for one test. For test programs that link the plug-in's
// core.

#include "core/MIDIConfig.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// An instance as a host makes it, before its buses are set up and it is prepared; null, and why
// in error, when the bundle gives none.
inline std::unique_ptr<juce::AudioPluginInstance> createBuiltVst3 (juce::VST3PluginFormat& format, double rate, int blockSize,
                                                                   juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, QUARVO_VST3_PATH);
    if (types.isEmpty())
    {
        error = "cannot load " + juce::String (QUARVO_VST3_PATH);
        return nullptr;
    }
    return format.createInstanceFromDescription (*types[0], rate, blockSize, error);
}

// Every bus on and prepared, as a host starts an instance.
inline void prepareLikeAHost (juce::AudioPluginInstance& instance, double rate, int blockSize)
{
    instance.enableAllBuses();
    instance.setRateAndBufferSizeDetails (rate, blockSize);
    instance.prepareToPlay (rate, blockSize);
}

// The MIDI map the plug-in's instances read, changed for one test. Each change is saved to the
// settings file, as the plug-in reads the map when its first instance starts; the map the test
// found is saved back when this goes, for every test of the process shares that file.
class MidiMapForATest
{
public:
    MidiMapForATest()
    {
        MIDIConfig::getInstance();
        found = MIDIConfig::createXml();
    }
    ~MidiMapForATest()
    {
        MIDIConfig::loadFromXml (*found);
        MIDIConfig::saveSettings();
    }

    // A MIDI program change to `program` recalls factory preset `presetId`.
    bool mapProgramToPreset (int program, int presetId)
    {
        MIDIConfig::programChanges()[static_cast<std::size_t> (program)].presetId = presetId;
        return MIDIConfig::saveSettings();
    }

    // Controller `controller` drives the action (MIDIConfig::ActionId).
    bool mapControllerToAction (int controller, int actionId)
    {
        MIDIConfig::findAction (actionId)->ccNumber = controller;
        return MIDIConfig::saveSettings();
    }

private:
    // Saving the settings file starts one of the framework's timers.
    const juce::ScopedJuceInitialiser_GUI framework;
    std::unique_ptr<juce::XmlElement> found;
};
