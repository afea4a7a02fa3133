// One thread plays the processor like a host's audio callback while others do what the message
// thread, the host and the editor do at the same time: restore and save state (valid and
// corrupt chunks), swap models through state, select programs, move parameters, build modules.
// Run under ThreadSanitizer by scripts/sanitize.sh tsan; plain builds catch crashes and NaN.
#include "core/ModuleFactories.h"
#include "core/PluginProcessor.h"
#include "dsp/IAudioProcessor.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 128;

std::chrono::milliseconds runTime()
{
    if (const char* s = std::getenv ("QUARVO_CONCURRENCY_SECONDS"))
        return std::chrono::milliseconds (static_cast<int> (std::atof (s) * 1000.0));
    return std::chrono::milliseconds (3000);
}

juce::MemoryBlock toBlock (const juce::XmlElement& e)
{
    juce::MemoryBlock b;
    juce::AudioProcessor::copyXmlToBinary (e, b);
    return b;
}

// A chain record with the given models, as the state chunk carries it.
std::unique_ptr<juce::XmlElement> chainXml (int amp, int channel, int cab, int pedal, const juce::String& knob)
{
    auto root = std::make_unique<juce::XmlElement> ("PluginState");
    root->setAttribute ("Version", 1);
    auto scalar = [&] (const char* tag, const juce::String& v) { root->createNewChildElement (tag)->setAttribute ("Value", v); };
    auto knobs = [&] (const char* tag, int n) {
        auto* list = root->createNewChildElement (tag);
        for (int i = n - 1; i >= 0; --i)
        {
            auto* k = list->createNewChildElement ("Knob");
            k->setAttribute ("Index", i);
            k->setAttribute ("Value", knob);
        }
    };
    scalar ("ReverbMix", knob);
    scalar ("ReverbBypass", "0");
    knobs ("DelayKnobValues", 3);
    scalar ("DelayBypass", "0");
    knobs ("PedalKnobValues", 3);
    scalar ("PedalBypass", "0");
    scalar ("PedalEffectID", juce::String (pedal));
    scalar ("MIDIReceivingChannel", "-1");
    if (cab == EffectID::userImpulseResponse)
    {
        auto* ir = root->createNewChildElement ("IRLoader");
        ir->setAttribute ("SampleRate", "44100.00");
        ir->setAttribute ("BitWidth", 24);
        ir->setAttribute ("FileName", "room.wav");
        auto* data = ir->createNewChildElement ("AudioBufferData");
        data->setAttribute ("NumSamples", 4);
        auto* ch = data->createNewChildElement ("Channel");
        ch->setAttribute ("Index", 0);
        ch->setAttribute ("Data", "AACAPwAAAD8AAIA+AAAAAA==");   // 1, 0.5, 0.25, 0
    }
    scalar ("CabBypass", "0");
    scalar ("AmpBypass", "0");
    knobs ("CabKnobValues", 3);
    knobs ("AmpKnobValues", 8);
    scalar ("CabEffectID", juce::String (cab));
    scalar ("AmpChannel", juce::String (channel));
    scalar ("AmpEffectID", juce::String (amp));
    scalar ("InputGain", "0.00");
    scalar ("OutputGain", "0.00");
    return root;
}

// Valid chunks that swap every model, and chunks a broken host or disk could hand over.
std::vector<juce::MemoryBlock> stateChunks()
{
    std::vector<juce::MemoryBlock> chunks;
    const int pedals[] = { EffectID::green9, EffectID::affinityBoost, EffectID::enhancer, 7 };
    for (int amp = EffectID::firstAmp; amp <= EffectID::lastAmp; ++amp)
    {
        const int cab = (amp % 5 == 0) ? EffectID::userImpulseResponse
                                       : EffectID::firstCabinet + amp % (EffectID::lastCabinet - EffectID::firstCabinet + 1);
        const juce::String knob = (amp % 7 == 0) ? "nan" : (amp % 11 == 0) ? "1e39" : juce::String (0.1 * (amp % 10), 2);
        chunks.push_back (toBlock (*chainXml (amp, amp % 4, cab, pedals[amp % 4], knob)));
    }
    const auto valid = chunks.front();
    chunks.emplace_back();                                                       // empty
    chunks.emplace_back (valid.getData(), 8);                                    // header only
    chunks.emplace_back (valid.getData(), valid.getSize() / 2);                  // truncated
    {
        auto flipped = valid;
        for (size_t i = 8; i < flipped.getSize(); i += 13)
            flipped[i] = static_cast<char> (flipped[i] ^ 0x5a);
        chunks.push_back (flipped);
    }
    {
        auto lying = valid;                                                      // length past the end
        lying[4] = lying[5] = lying[6] = static_cast<char> (0xff);
        lying[7] = 0x7f;
        chunks.push_back (lying);
    }
    {
        std::mt19937 rng (5);
        juce::MemoryBlock noise (300);
        for (size_t i = 0; i < noise.getSize(); ++i)
            noise[i] = static_cast<char> (rng());
        chunks.push_back (noise);
    }
    return chunks;
}

void fillInput (juce::AudioBuffer<float>& b, std::uint32_t& seed)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            b.setSample (ch, i, 0.6f * (static_cast<float> (seed >> 8) / 8388608.0f - 1.0f));
        }
}
}

TEST (Concurrency, ProcessBlockRunsWhileOtherThreadsRestoreSwapAndSet)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    ZorvekAmpPluginAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, kRate, kBlock);
    processor.prepareToPlay (kRate, kBlock);

    const auto chunks = stateChunks();
    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 }, nonFiniteBlocks { 0 };

    // The host's audio callback: holds the callback lock around processBlock and plays silence
    // while the processor is suspended, as the plug-in wrappers do.
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, kBlock);
        juce::MidiBuffer midi;
        std::uint32_t seed = 1;
        for (long n = 0; ! stop.load(); ++n)
        {
            fillInput (buffer, seed);
            midi.clear();
            if (n % 5 == 0)
                midi.addEvent (juce::MidiMessage::programChange (1 + static_cast<int> (n % 16), static_cast<int> (n % 128)), static_cast<int> (n % kBlock));
            if (n % 3 == 0)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, static_cast<int> (n % 128)), 0);
            {
                const juce::ScopedLock sl (processor.getCallbackLock());
                if (processor.isSuspended())
                    buffer.clear();
                else
                    processor.processBlock (buffer, midi);
            }
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < kBlock; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                    {
                        nonFiniteBlocks.fetch_add (1);
                        ch = 2;
                        break;
                    }
            blocks.fetch_add (1);
        }
    });

    // The host saving, restoring and resetting; every amplifier, cabinet and pedal comes and goes.
    std::thread state ([&] {
        juce::MemoryBlock saved;
        for (size_t n = 0; ! stop.load(); ++n)
        {
            const auto& chunk = chunks[n % chunks.size()];
            processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
            processor.getStateInformation (saved);
            if (n % 4 == 3 && saved.getSize() > 0)
                processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
            if (n % 3 == 1)
                processor.reset(); // a host's stop or locate
        }
    });

    // The editor and the host's generic interface: programs and every parameter.
    std::thread setters ([&] {
        for (int n = 0; ! stop.load(); ++n)
        {
            const int programs = processor.getNumPrograms();
            if (programs > 0)
            {
                processor.setCurrentProgram (n % programs);
                juce::ignoreUnused (processor.getProgramName (processor.getCurrentProgram()));
            }
            for (auto* p : processor.getParameters())
            {
                p->setValueNotifyingHost (static_cast<float> ((n * 37) % 101) / 100.0f);
                juce::ignoreUnused (p->getValue(), p->getCurrentValueAsText());
            }
            juce::ignoreUnused (processor.getTailLengthSeconds(), processor.getLatencySamples());
            std::this_thread::yield();
        }
    });

    // Models being built and tried on another thread while the chain plays (an editor
    // preparing a swap): the factories and any tables they share must be safe to use at once.
    std::thread models ([&] {
        std::vector<float> l (kBlock, 0.1f), r (kBlock, -0.1f);
        for (int n = 0; ! stop.load(); ++n)
        {
            const int amp = EffectID::firstAmp + n % (EffectID::lastAmp - EffectID::firstAmp + 1);
            const int stomps[] = { EffectID::green9, EffectID::affinityBoost, EffectID::enhancer };
            std::unique_ptr<IAudioProcessor> made[] = {
                std::unique_ptr<IAudioProcessor> (createAmpModel (amp)),
                std::unique_ptr<IAudioProcessor> (createStompModel (stomps[n % 3])),
                std::unique_ptr<IAudioProcessor> (createProcessorById (n % 2 == 0 ? EffectID::noiseGate : EffectID::equaliser)),
            };
            for (auto& m : made)
            {
                if (m == nullptr)
                    continue;
                std::vector<float> init (static_cast<size_t> (m->getNumParameters()) + 1, 0.5f);
                m->prepare (static_cast<float> (kRate), init.data(), 3, 0, 0);
                m->processStereo (l.data(), r.data(), l.data(), r.data(), kBlock);
            }
        }
    });

    std::this_thread::sleep_for (runTime());
    stop = true;
    for (auto* t : { &audio, &state, &setters, &models })
        t->join();

    EXPECT_GT (blocks.load(), 20) << "the audio thread hardly ran: something held it up";
    EXPECT_EQ (nonFiniteBlocks.load(), 0);
}
