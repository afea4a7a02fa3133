#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <memory>

// Which preset a program number recalls: 0 recalls nothing, -1 after the entry was cleared.
struct ProgramChangeMapping
{
    int program = 0;
    std::atomic<int> presetId { 0 };
};

// A controller-driven action: previous preset (1), next preset (2), output volume (3).
struct ControlChangeAction
{
    ControlChangeAction (juce::String actionName, int actionId, bool isContinuous, float minValue, float maxValue);

    juce::String name;
    std::atomic<int> ccNumber { -1 };
    int id = 0;
    std::atomic<float> min { 0.0f };
    std::atomic<float> max { 0.0f };
    bool continuous = false;

    // Stores a range kept inside 0..1 with max never below min.
    void setRange (float newMin, float newMax) noexcept;
};

// The MIDI map shared by every processor and editor in the process, stored in the settings
// file under "MIDISettings". The tables have a fixed size and are only ever overwritten in
// place, so the audio thread can read them at any time.
class MIDIConfig : private juce::DeletedAtShutdown
{
public:
    static constexpr int numPrograms = 128;
    static constexpr int numActions = 3;
    enum ActionId { previousPreset = 1, nextPreset = 2, outputVolume = 3 };

    // Created on first use (loading the settings). Create it on the message thread before audio
    // starts; later calls from any thread only read the instance pointer.
    static MIDIConfig* getInstance();
    ~MIDIConfig() override;

    static void loadSettings();
    // False (and the user told once) when the settings file could not be written.
    static bool saveSettings();
    static std::unique_ptr<juce::XmlElement> createXml();
    static void loadFromXml (const juce::XmlElement& element);
    static void setDefaults();
    static ControlChangeAction* findAction (int actionId) noexcept;
    static void clearProgramChange (int program) noexcept;

    static std::array<ProgramChangeMapping, numPrograms>& programChanges() noexcept;
    static std::array<ControlChangeAction, numActions>& controlChangeActions() noexcept;

private:
    MIDIConfig() = default;
};
