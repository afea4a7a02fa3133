#include "PluginProcessor.h"

#include "FactoryImpulseResponses.h"
#include "ModuleFactories.h"
#include "../dsp/ModuleHolders.h"

#include <QuarvoData.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace
{
// Marks the thread running this processor's audio callback for as long as the callback lasts.
struct CallbackScope
{
    explicit CallbackScope (std::atomic<std::thread::id>& t) noexcept : thread (t)
    {
        thread.store (std::this_thread::get_id(), std::memory_order_relaxed);
    }
    ~CallbackScope() { thread.store (std::thread::id(), std::memory_order_relaxed); }
    std::atomic<std::thread::id>& thread;
};

// Held on the message side only; the audio thread never waits for it.
struct MessageSideLock
{
    MessageSideLock (juce::CriticalSection& cs, bool take) : lock (take ? &cs : nullptr) { if (lock) lock->enter(); }
    ~MessageSideLock() { if (lock) lock->exit(); }
    juce::CriticalSection* lock;
};

std::atomic<int> liveInstances { 0 };

int bypassWord (bool bypassed) noexcept { return bypassed ? moduleStateWord::bypassed : 0; }

// Only the indices the module has: a stored map may be longer than the model's knob count.
void setKnobsInRange (IAudioProcessor& m, const KnobMap& knobs)
{
    const int n = m.getNumParameters();
    for (KnobMap::Iterator it (knobs); it.next();)
        if (it.getKey() >= 0 && it.getKey() < n)
            m.setParameter (it.getKey(), it.getValue());
}

void prepareWithKnobs (IAudioProcessor& m, float rate, std::uint8_t mode, const KnobMap& knobs)
{
    const auto values = knobValuesByIndex (knobs, m.getNumParameters());
    m.prepare (rate, values.data(), mode, 0, 0);
    setKnobsInRange (m, knobs);
}

// Prepares at the neutral 0.5, then sets and records every default.
void prepareWithDefaults (IAudioProcessor& m, float rate, std::uint8_t mode, KnobMap& knobs)
{
    const int n = m.getNumParameters();
    const std::vector<float> half (static_cast<std::size_t> (std::max (n, 1)), 0.5f);
    m.prepare (rate, half.data(), mode, 0, 0);
    for (int i = 0; i < n; ++i)
    {
        const float d = m.getDefaultParameter (i);
        m.setParameter (i, d);
        knobs.set (i, d);
    }
}

// A fresh start of a module's bypass fade, ending on the stored switch.
void restartFade (IAudioProcessor& m, bool bypassed)
{
    m.setStateWord (moduleStateWord::bypassed);
    m.setStateWord (0);
    m.setStateWord (bypassWord (bypassed));
}
}

//==============================================================================
struct ZorvekAmpPluginAudioProcessor::NewModules
{
    std::unique_ptr<IAudioProcessor> amp, pedal;
    std::unique_ptr<TapeDelay> delay;
    std::unique_ptr<ReziriZuzezed> reverb;
};

// Objects replaced inside the audio callback wait here until the message thread deletes them.
// The audio thread only raises a flag; a timer on the message thread looks for it.
class ZorvekAmpPluginAudioProcessor::Retirement : private juce::Timer
{
public:
    explicit Retirement (ZorvekAmpPluginAudioProcessor& p) : owner (p)
    {
        reserve();
        startTimer (250);
    }
    ~Retirement() override { stopTimer(); }

    void reserve()
    {
        modules.reserve (16);
        records.reserve (4);
    }

    ZorvekAmpPluginAudioProcessor& owner;
    std::vector<std::unique_ptr<IAudioProcessor>> modules; // guarded by the callback lock
    std::vector<std::unique_ptr<ChainState>> records;
    std::atomic<bool> pending { false };

private:
    void timerCallback() override
    {
        if (pending.exchange (false, std::memory_order_acq_rel))
            owner.releaseRetiredObjects();
    }
};

//==============================================================================
ZorvekAmpPluginAudioProcessor::ZorvekAmpPluginAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    retirement = std::make_unique<Retirement> (*this);
    delete chainState.exchange (new ChainState());
    cabinet = std::make_unique<CabProcessor>();
    noiseGate = std::make_unique<AudioProcessorDuplicator> (EffectID::noiseGate);
    inputMeterLevel.store (0.0f, std::memory_order_relaxed);
    outputMeterLevel.store (0.0f, std::memory_order_relaxed);
    ++liveInstances;
    startFactoryImpulseResponseInstaller();
}

ZorvekAmpPluginAudioProcessor::~ZorvekAmpPluginAudioProcessor()
{
    releaseRetiredObjects();
    retirement.reset();
    delete chainState.exchange (nullptr);
    reverb.reset();
    delay.reset();
    cabinet.reset();
    amp.reset();
    pedal.reset();
    noiseGate.reset();
    if (--liveInstances == 0)
        finishFactoryImpulseResponseInstaller();
}

bool ZorvekAmpPluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet().size() <= out.size();
}

float ZorvekAmpPluginAudioProcessor::gainFactor (float dB) noexcept
{
    // Above the controls' range a stored gain is capped, so no state can drive the output to inf.
    constexpr float maxDb = 40.0f;
    return juce::Decibels::decibelsToGain (std::min (dB, maxDb), -100.0f);
}

std::uint8_t ZorvekAmpPluginAudioProcessor::chainChannelMode() const noexcept
{
    return getTotalNumOutputChannels() == 2 ? 3 : 2;
}

double ZorvekAmpPluginAudioProcessor::effectiveSampleRate (double requested) const noexcept
{
    return (requested > 0.0 && std::isfinite (requested)) ? requested : kProvisionalSampleRate;
}

bool ZorvekAmpPluginAudioProcessor::isInsideAudioCallback() const noexcept
{
    return callbackThread.load (std::memory_order_relaxed) == std::this_thread::get_id();
}

//==============================================================================
void ZorvekAmpPluginAudioProcessor::prepareStages (double sampleRate, int blockSize)
{
    const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (blockSize), 2 };
    cabinet->prepare (spec);
    irLoader.updateSampleRate (static_cast<float> (sampleRate), blockSize);
    irLoader.prepare (spec);
    preparedBlockSize.store (blockSize, std::memory_order_relaxed);
    stagesPrepared = true;
}

void ZorvekAmpPluginAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const juce::ScopedNoDenormals noDenormals;
    inputMeterLevel.store (0.0f, std::memory_order_relaxed);
    outputMeterLevel.store (0.0f, std::memory_order_relaxed);

    const double rate = effectiveSampleRate (sampleRate);
    const int blockSize = std::max (1, maximumExpectedSamplesPerBlock);
    bool firstPreparation = false;
    {
        const juce::ScopedLock sl (stateLock);
        prepareStages (rate, blockSize);
        firstPreparation = (amp == nullptr);
        rebuildChain (rate, nullptr, firstPreparation, firstPreparation);
    }
    releaseRetiredObjects();
    if (firstPreparation)
        loadFactoryPresetOnFirstPrepare();
}

void ZorvekAmpPluginAudioProcessor::rebuildChain (double requestedRate, std::unique_ptr<ChainState> newRecord,
                                                  bool newAmp, bool initialise)
{
    const juce::ScopedNoDenormals noDenormals;
    const float rate = static_cast<float> (effectiveSampleRate (requestedRate));
    const auto mode = chainChannelMode();
    ChainState& rec = newRecord != nullptr ? *newRecord : *getState();

    // Build and prepare the new modules while the old chain keeps playing.
    NewModules fresh;
    if (newAmp)
    {
        fresh.amp = std::make_unique<AudioProcessorDuplicator> (rec.ampId);
        if (initialise)
            prepareWithDefaults (*fresh.amp, rate, mode, rec.ampKnobs);
        else
            prepareWithKnobs (*fresh.amp, rate, mode, rec.ampKnobs);
        fresh.amp->setStateWord (bypassWord (rec.ampBypass));
    }

    fresh.delay.reset (createTapeDelay());
    fresh.pedal = std::make_unique<MonoAudioProcessorDuplicator> (rec.pedalId);
    fresh.reverb = std::make_unique<ReziriZuzezed>();
    if (initialise)
    {
        prepareWithDefaults (*fresh.delay, rate, mode, rec.delayKnobs);
        fresh.delay->setStateWord (bypassWord (rec.delayBypass));

        prepareWithDefaults (*fresh.pedal, rate, mode, rec.pedalKnobs);
        fresh.pedal->setStateWord (bypassWord (rec.pedalBypass));

        const float mix = 0.5f;
        fresh.reverb->prepare (rate, &mix, mode, 0, 0);
        fresh.reverb->setParameter (0, mix);
        rec.reverbMix = mix;
        fresh.reverb->setStateWord (bypassWord (rec.reverbBypass));
    }
    else
    {
        prepareWithKnobs (*fresh.delay, rate, mode, rec.delayKnobs);
        restartFade (*fresh.delay, rec.delayBypass);

        auto& pedalHolder = *fresh.pedal;
        const int numPedalKnobs = pedalHolder.getNumParameters();
        std::vector<float> defaults (static_cast<std::size_t> (std::max (numPedalKnobs, 1)), 0.0f);
        for (int i = 0; i < numPedalKnobs; ++i)
            defaults[static_cast<std::size_t> (i)] = pedalHolder.getDefaultParameter (i);
        pedalHolder.prepare (rate, defaults.data(), mode, 0, 0);
        pedalHolder.setSampleRate (rate);
        const int stored = std::min (rec.pedalKnobs.size(), numPedalKnobs);
        for (int i = 0; i < stored; ++i)
            pedalHolder.setParameter (i, rec.pedalKnobs.contains (i) ? rec.pedalKnobs[i] : 0.0f);
        pedalHolder.setStateWord (bypassWord (rec.pedalBypass));

        const float mix = rec.reverbMix;
        fresh.reverb->prepare (rate, &mix, mode, 0, 0);
        fresh.reverb->setSampleRate (rate);
        fresh.reverb->setParameter (0, mix);
        restartFade (*fresh.reverb, rec.reverbBypass);
    }

    // Swap with processing suspended, then bring the stages that stay up to date.
    std::unique_ptr<ChainState> oldRecord;
    const bool wasSuspended = isSuspended();
    suspendProcessing (true);
    {
        const juce::ScopedLock sl (getCallbackLock());
        if (newRecord != nullptr)
            oldRecord.reset (chainState.exchange (newRecord.release(), std::memory_order_acq_rel));
        if (fresh.amp != nullptr)
            std::swap (amp, fresh.amp);
        std::swap (delay, fresh.delay);
        std::swap (pedal, fresh.pedal);
        std::swap (reverb, fresh.reverb);
    }
    prepareLiveStages (*getState(), rate, mode, ! newAmp, initialise);
    suspendProcessing (wasSuspended);

    // What was replaced goes now, or, inside the audio callback, to the message thread.
    if (isInsideAudioCallback())
    {
        {
            const juce::ScopedLock sl (getCallbackLock());
            if (oldRecord != nullptr)
                retirement->records.push_back (std::move (oldRecord));
            for (auto* old : { static_cast<IAudioProcessor*> (fresh.amp.release()), fresh.pedal.release(),
                               static_cast<IAudioProcessor*> (fresh.delay.release()),
                               static_cast<IAudioProcessor*> (fresh.reverb.release()) })
                if (old != nullptr)
                    retirement->modules.emplace_back (old);
        }
        retirement->pending.store (true, std::memory_order_release);
    }
}

void ZorvekAmpPluginAudioProcessor::prepareLiveStages (ChainState& rec, float rate, std::uint8_t mode,
                                                       bool ampKept, bool initialise)
{
    noiseGate->prepare (rate, nullptr, 3, 0, 0);
    noiseGate->setParameter (0, rec.noiseGateReduction);

    if (ampKept && amp != nullptr)
    {
        prepareWithKnobs (*amp, rate, mode, rec.ampKnobs);
        amp->setStateWord (bypassWord (rec.ampBypass));
    }

    if (initialise)
    {
        rec.irSamples.setSize (1, QuarvoData::defaultImpulseResponseSize);
        auto* samples = rec.irSamples.getWritePointer (0);
        for (int i = 0; i < QuarvoData::defaultImpulseResponseSize; ++i)
            samples[i] = static_cast<float> (QuarvoData::defaultImpulseResponse[i]);
        rec.irFileName = "Default";
        rec.irSampleRate = 44100.0f;
        rec.irBitWidth = 24;
        rec.irLoaderKnobs.clear();
        rec.irLoaderKnobs.set (1, 20.0f);
        rec.irLoaderKnobs.set (0, 20000.0f);
        rec.irLoaderKnobs.set (2, -10.0f);
        rec.cabKnobs.clear();
        rec.cabKnobs.set (0, 0.0f);
        rec.cabKnobs.set (1, 20000.0f);
        rec.cabKnobs.set (2, 20.0f);
    }
    if (rec.irSamples.getNumSamples() > 0 && isUsableImpulseResponse (rec.irSamples, rec.irSampleRate)
        && irLoader.setImpulseResponse (rec.irSamples, rec.irSampleRate, rec.irBitWidth))
        irDataLoaded (rec.irSamples, rec.irFileName, rec.irSampleRate, rec.irBitWidth);

    if (! initialise && amp != nullptr && amp->isMultiChannel())
    {
        const int channel = rec.ampChannel;
        if (channel >= 0 && channel < amp->getNumChannels())
            amp->selectChannel (channel);
    }

    for (KnobMap::Iterator it (rec.irLoaderKnobs); it.next();)
        if (it.getKey() >= 0 && it.getKey() < 3)
            irLoader.setParameter (it.getKey(), it.getValue());
    irLoader.setEnabled (! rec.cabBypass);

    prepareWithKnobs (*cabinet, rate, mode, rec.cabKnobs);
    if (rec.cabId != EffectID::userImpulseResponse)
        cabinet->loadCabinet (rec.cabId);
    cabinet->setStateWord (bypassWord (rec.cabBypass));
}

//==============================================================================
void ZorvekAmpPluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const MessageSideLock sl (stateLock, ! isInsideAudioCallback());
    const auto xml = getState()->createXml (false);
    chainText::writeStateBlock (*xml, destData);
}

void ZorvekAmpPluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = chainText::readStateBlock (data, sizeInBytes);
    if (xml == nullptr)
        return;
    auto record = ChainState::fromXml (*xml);
    {
        const MessageSideLock sl (stateLock, ! isInsideAudioCallback());
        if (! stagesPrepared)
            prepareStages (kProvisionalSampleRate, kProvisionalBlockSize);
        rebuildChain (getSampleRate(), std::move (record), true, false);
    }
}

bool ZorvekAmpPluginAudioProcessor::loadState (const void* data, int sizeInBytes, int presetIndex)
{
    const auto xml = chainText::readStateBlock (data, sizeInBytes);
    if (xml == nullptr)
        return false;
    auto record = ChainState::fromXml (*xml);
    {
        const MessageSideLock sl (stateLock, ! isInsideAudioCallback());
        const ChainState& current = *getState();
        record->inputGainDb = current.inputGainDb;
        record->outputGainDb = current.outputGainDb;
        record->noiseGateOn = current.noiseGateOn;
        record->noiseGateReduction = current.noiseGateReduction;
        record->currentPresetIndex = presetIndex;
        record->edited = false;
        if (! stagesPrepared)
            prepareStages (kProvisionalSampleRate, kProvisionalBlockSize);
        rebuildChain (getSampleRate(), std::move (record), true, false);
        getState()->edited = false;
    }
    return true;
}

void ZorvekAmpPluginAudioProcessor::releaseRetiredObjects()
{
    if (retirement == nullptr)
        return;
    // Held while the old objects die, so a reader on another host thread never sees one go.
    const juce::ScopedLock sl (stateLock);
    std::vector<std::unique_ptr<IAudioProcessor>> modules;
    std::vector<std::unique_ptr<ChainState>> records;
    {
        const juce::ScopedLock cl (getCallbackLock());
        std::swap (modules, retirement->modules);
        std::swap (records, retirement->records);
        retirement->reserve();
    }
    // The old objects die here, outside the callback lock and never on the audio thread.
}

void ZorvekAmpPluginAudioProcessor::irDataLoaded (const juce::AudioBuffer<float>&, juce::String, float, int)
{
    // Reported to the editor once it exists.
}

//==============================================================================
void ZorvekAmpPluginAudioProcessor::handleIncomingMidi (const juce::MidiBuffer& midi)
{
    for (const auto event : midi)
    {
        // An earlier message may have replaced the record.
        const int receiveChannel = getState()->midiChannel;
        if (receiveChannel != -1)
        {
            if (event.numBytes < 1)
                continue;
            const int status = event.data[0];
            const int channel = status < 0xF0 ? (status & 0x0F) + 1 : 0;
            if (channel != receiveChannel)
                continue;
        }
        handleMidiMessage (event);
    }
}

void ZorvekAmpPluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const CallbackScope inCallback (callbackThread);

    handleIncomingMidi (midi);

    const ChainState& rec = *chainState.load (std::memory_order_acquire);
    const int n = buffer.getNumSamples();
    if (n <= 0)
        return;
    const int numChannels = buffer.getNumChannels();
    const int numIn = std::min (getTotalNumInputChannels(), numChannels);
    const int numOut = std::min (getTotalNumOutputChannels(), numChannels);
    for (int ch = numIn; ch < numOut; ++ch)
        buffer.clear (ch, 0, n);

    const auto applyGain = [&buffer, n] (float& lastDb, float targetDb)
    {
        if (lastDb == targetDb)
        {
            buffer.applyGain (0, n, gainFactor (lastDb));
        }
        else
        {
            buffer.applyGainRamp (0, n, gainFactor (lastDb), gainFactor (targetDb));
            lastDb = targetDb;
        }
    };

    applyGain (lastInputGainDb, rec.inputGainDb);
    inputMeterLevel.store (buffer.getMagnitude (0, n), std::memory_order_relaxed);

    const int chunk = preparedBlockSize.load (std::memory_order_relaxed);
    if (numIn > 0 && numOut > 0 && chunk > 0)
    {
        const bool gateOn = rec.noiseGateOn;
        const bool userImpulseResponse = rec.cabId == EffectID::userImpulseResponse;
        const bool cabBypassed = rec.cabBypass;

        float* outL = buffer.getWritePointer (0);
        float* outR = buffer.getWritePointer (numOut > 1 ? 1 : 0);
        const float* inL = outL;
        const float* inR = buffer.getReadPointer (numIn > 1 ? 1 : 0);
        juce::dsp::AudioBlock<float> whole (buffer.getArrayOfWritePointers(), static_cast<size_t> (numOut),
                                            static_cast<size_t> (n));

        // Stages never see more samples at once than they were prepared for.
        for (int pos = 0; pos < n; pos += chunk)
        {
            const int len = std::min (chunk, n - pos);
            auto part = whole.getSubBlock (static_cast<size_t> (pos), static_cast<size_t> (len));
            const juce::dsp::ProcessContextReplacing<float> context (part);
            const float* iL = inL + pos;
            const float* iR = inR + pos;
            float* oL = outL + pos;
            float* oR = outR + pos;

            if (gateOn)
                noiseGate->processStereo (iL, iR, oL, oR, len);
            if (pedal != nullptr)
                pedal->processStereo (iL, iR, oL, oR, len);
            if (amp != nullptr)
                amp->processStereo (iL, iR, oL, oR, len);
            if (userImpulseResponse)
            {
                if (irLoader.isEnabled())
                    irLoader.convolve (oL, oR, oL, oR, len);
                if (! cabBypassed)
                    irLoader.processFilters (context);
            }
            else if (! cabBypassed)
            {
                cabinet->process (context);
            }
            if (delay != nullptr)
                delay->processStereo (oL, oR, oL, oR, len);
            if (reverb != nullptr)
                reverb->processStereo (oL, oR, oL, oR, len);
        }
    }

    applyGain (lastOutputGainDb, rec.outputGainDb);
    outputMeterLevel.store (buffer.getMagnitude (0, n), std::memory_order_relaxed);
}

template <typename Sample>
void ZorvekAmpPluginAudioProcessor::bypassBlock (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const CallbackScope inCallback (callbackThread);

    handleIncomingMidi (midi);

    const int n = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    const int numIn = std::min (getTotalNumInputChannels(), numChannels);
    const int numOut = std::min (getTotalNumOutputChannels(), numChannels);
    for (int ch = numIn; ch < numOut; ++ch)
        buffer.clear (ch, 0, n);

    const auto magnitude = n > 0 ? static_cast<float> (buffer.getMagnitude (0, n)) : 0.0f;
    inputMeterLevel.store (magnitude, std::memory_order_relaxed);
    outputMeterLevel.store (magnitude, std::memory_order_relaxed);
}

void ZorvekAmpPluginAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    bypassBlock (buffer, midi);
}

void ZorvekAmpPluginAudioProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    bypassBlock (buffer, midi);
}
