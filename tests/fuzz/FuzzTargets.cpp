#include "FuzzTargets.h"

#include "core/PluginProcessor.h"
#include "core/XmlSafety.h"
#include "dsp/AudioBufferXml.h"
#include "dsp/IRLoaderProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace fuzz
{
const Target kTargets[4] = {
    { "state", stateBlock },
    { "preset", presetXml },
    { "audiobuffer", audioBufferXml },
    { "irfile", impulseResponseFile },
};

namespace
{
[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "fuzz target: %s\n", what);
    std::abort();
}

bool finite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}

constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

// One processor for the whole run, prepared like a host does; every input is a new state for
// it, so a state that leaves it broken shows up in the block that follows.
struct ProcessorRig
{
    juce::ScopedJuceInitialiser_GUI framework;
    ZorvekAmpPluginAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, kBlock };
    juce::MidiBuffer midi;

    ProcessorRig()
    {
        processor.setPlayConfigDetails (2, 2, kRate, kBlock);
        processor.prepareToPlay (kRate, kBlock);
    }

    void restoreAndPlay (const void* data, int size)
    {
        processor.setStateInformation (data, size);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < kBlock; ++i)
                buffer.setSample (ch, i, 0.5f * std::sin (0.05f * static_cast<float> (i + ch)));
        midi.clear();
        processor.processBlock (buffer, midi);
        if (! finite (buffer))
            fail ("non-finite output after a state restore");
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
    }
};

ProcessorRig& rig()
{
    static ProcessorRig r;
    return r;
}

// The way a preset reaches the chain. Today through the host's binary state form; once the
// chain-state reader is public, read the element with it here as well.
void readPreset (const juce::XmlElement& preset)
{
    juce::MemoryBlock block;
    xmlToStateBlock (preset, block);
    rig().restoreAndPlay (block.getData(), static_cast<int> (block.getSize()));
}

std::unique_ptr<juce::XmlElement> parseText (const std::uint8_t* data, std::size_t size)
{
    return parseXmlUtf8 (reinterpret_cast<const char*> (data), size);
}

struct IgnoreLoads : IRDataLoadListener
{
    void irDataLoaded (const juce::AudioBuffer<float>& ir, juce::String, float, int) override
    {
        if (ir.getNumSamples() < 0 || ir.getNumChannels() < 0)
            fail ("impulse response with a negative size");
    }
};

// Chooses the file name extension from the content, as a user's file would carry it.
const char* extensionFor (const std::uint8_t* data, std::size_t size)
{
    auto starts = [&] (const char* magic) { return size >= 4 && std::memcmp (data, magic, 4) == 0; };
    if (starts ("FORM")) return ".aiff";
    if (starts ("fLaC")) return ".flac";
    if (starts ("OggS")) return ".ogg";
    return ".wav";
}
}

int stateBlock (const std::uint8_t* data, std::size_t size)
{
    // The processor gets the bytes as a host hands them over; it must read them through
    // xmlFromStateBlock, as the framework's own reader is not safe on them.
    if (auto element = xmlFromStateBlock (data, static_cast<int> (size)))
    {
        juce::MemoryBlock again;
        xmlToStateBlock (*element, again);
    }
    rig().restoreAndPlay (data, static_cast<int> (size));
    return 0;
}

int presetXml (const std::uint8_t* data, std::size_t size)
{
    if (auto element = parseText (data, size))
        readPreset (*element);
    return 0;
}

int audioBufferXml (const std::uint8_t* data, std::size_t size)
{
    auto element = parseText (data, size);
    if (element == nullptr)
        return 0;
    auto buffer = audioBufferFromXml (*element);
    if (buffer == nullptr)
        return 0;
    // What is read must write and read back to the same bits.
    auto again = audioBufferFromXml (*audioBufferToXml (*buffer));
    if (again == nullptr || again->getNumChannels() != buffer->getNumChannels()
        || again->getNumSamples() != buffer->getNumSamples())
        fail ("buffer does not read back with its shape");
    for (int ch = 0; ch < buffer->getNumChannels(); ++ch)
        if (std::memcmp (buffer->getReadPointer (ch), again->getReadPointer (ch),
                         sizeof (float) * static_cast<std::size_t> (buffer->getNumSamples())) != 0)
            fail ("buffer does not read back to the same samples");
    return 0;
}

int impulseResponseFile (const std::uint8_t* data, std::size_t size)
{
    static const juce::ScopedJuceInitialiser_GUI framework;
    static IgnoreLoads listener;
    static IRLoaderProcessor loader (&listener);
    static const bool prepared = [] {
        loader.prepare ({ kRate, static_cast<juce::uint32> (kBlock), 2 });
        loader.setEnabled (true);
        return true;
    }();
    juce::ignoreUnused (prepared);

    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("quarvo-fuzz-" + juce::String (getpid()) + extensionFor (data, size));
    if (! file.replaceWithData (data, size))
        return 0;
    loader.loadImpulseResponseFile (file);
    file.deleteFile();

    juce::AudioBuffer<float> in (2, kBlock), out (2, kBlock);
    for (int i = 0; i < kBlock; ++i)
        in.setSample (0, i, i == 0 ? 1.0f : 0.0f), in.setSample (1, i, i == 0 ? 1.0f : 0.0f);
    out.clear();
    loader.convolve (in.getReadPointer (0), in.getReadPointer (1), out.getWritePointer (0), out.getWritePointer (1), kBlock);
    if (! finite (out))
        fail ("non-finite convolution output");
    return 0;
}
}
