#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include "dsp/ControlRanges.h"
#include "dsp/ImpulseResponseLimits.h"

#include <atomic>
#include <memory>
#include <vector>

// A scalar the audio thread reads while the message thread may write it: one relaxed atomic
// load or store, never torn, no ordering implied.
template <typename T>
class Relaxed
{
public:
    Relaxed (T v = T()) noexcept : value (v) {}
    Relaxed (const Relaxed&) = delete;
    Relaxed& operator= (const Relaxed& other) noexcept { return *this = other.get(); }
    Relaxed& operator= (T v) noexcept { value.store (v, std::memory_order_relaxed); return *this; }
    operator T() const noexcept { return get(); }
    T get() const noexcept { return value.load (std::memory_order_relaxed); }

private:
    std::atomic<T> value;
};

// Knob values by parameter index (iteration runs by slot, so ascending for small indices).
using KnobMap = juce::HashMap<int, float>;

// Every setting of the chain. Only the scalars are shared with the audio thread; the maps, the
// file name and the samples are touched on the message side alone.
class ChainState
{
public:
    ChainState();
    // Reads a "Preset" or "PluginState" document (any root). Never fails: what the document lacks
    // or carries in an unusable form keeps its pre-set.
    explicit ChainState (const juce::XmlElement& document);
    static std::unique_ptr<ChainState> fromXml (const juce::XmlElement& document);

    // "Preset" when asPreset, else "PluginState" with the per-instance settings.
    std::unique_ptr<juce::XmlElement> createXml (bool asPreset) const;

    Relaxed<bool> edited { false };
    Relaxed<int> ampId { 901 };
    Relaxed<int> ampChannel { 0 };
    Relaxed<int> cabId { 810 };
    Relaxed<float> inputGainDb { 0.0f };
    Relaxed<float> outputGainDb { 0.0f };
    Relaxed<bool> ampBypass { false };
    Relaxed<bool> cabBypass { false };
    Relaxed<float> noiseGateReduction { 0.0f };
    KnobMap ampKnobs;
    KnobMap cabKnobs;
    KnobMap irLoaderKnobs;
    Relaxed<bool> noiseGateOn { false };
    Relaxed<int> currentPresetIndex { 0 };
    Relaxed<float> irSampleRate { 0.0f };
    Relaxed<int> irBitWidth { 0 };
    juce::String irFileName;
    juce::AudioBuffer<float> irSamples;
    Relaxed<int> midiChannel { -1 };
    Relaxed<int> pedalId { 1002 };
    Relaxed<bool> pedalBypass { true };
    Relaxed<bool> delayBypass { true };
    Relaxed<bool> reverbBypass { true };
    KnobMap pedalKnobs;
    KnobMap delayKnobs;
    Relaxed<float> reverbMix { 0.5f };

private:
    void readDocument (const juce::XmlElement& document);
    // Every stored value inside what its control can set (files written through the controls
    // never hold anything else).
    void limitToControls();

    JUCE_DECLARE_NON_COPYABLE (ChainState)
};

namespace chainText
{
// Fixed point with exactly two decimals, rounded half up, locale-free ("20000.00", "-10.00").
juce::String formatTwoDecimals (float value);
// Fixed point with twenty decimals of the value as a double, locale-free.
juce::String formatTwentyDecimals (double value);

// The binary state block: "VC2!", the text length, the one-line XML without declaration, a 0.
void writeStateBlock (const juce::XmlElement& element, juce::MemoryBlock& dest);
// Null for anything that is not a complete, parseable block.
std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, int sizeInBytes);
}

// The identifiers a record may carry that the factories can build; others fall back.
int usableAmpId (int id) noexcept;
int usablePedalId (int id) noexcept;

// A stored user impulse response is used only with a sane shape, finite samples and a real rate.
bool isUsableImpulseResponse (const juce::AudioBuffer<float>& response, float sampleRate) noexcept;

// One value per entry, element i being the value under key i or 0, padded with 0 up to minSize.
std::vector<float> knobValuesByIndex (const KnobMap& knobs, int minSize);
