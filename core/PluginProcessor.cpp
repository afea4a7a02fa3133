#include "PluginProcessor.h"
#include "XmlSafety.h"

#include "FactoryImpulseResponses.h"
#include "MIDIConfig.h"
#include "ModuleFactories.h"
#include "PresetsManager.h"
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

std::atomic<ZorvekAmpPluginAudioProcessor::EditorFactory> editorFactory { nullptr };

int bypassWord (bool bypassed) noexcept { return bypassed ? moduleStateWord::bypassed : 0; }

// Only the indices the module has: a stored map may be longer than the model's knob count.
void setKnobsInRange (IAudioProcessor& m, const KnobMap& knobs)
{
    const int n = m.getNumParameters();
    for (KnobMap::Iterator it (knobs); it.next();)
        if (it.getKey() >= 0 && it.getKey() < n)
            m.setParameter (it.getKey(), it.getValue());
}

// No heap: it also runs while processing is suspended, which should last no longer than a swap.
void prepareWithKnobs (IAudioProcessor& m, float rate, std::uint8_t mode, const KnobMap& knobs)
{
    constexpr int kMaxKnobs = 64; // far more than any module has
    float values[kMaxKnobs] = {};
    const int n = std::min (m.getNumParameters(), kMaxKnobs);
    for (int i = 0; i < n; ++i)
        if (knobs.contains (i))
            values[i] = knobs[i];
    m.prepare (rate, values, mode, 0, 0);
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

// Serves what MIDI left for the message thread, a few milliseconds after the audio thread asked.
class ZorvekAmpPluginAudioProcessor::RequestPump : private juce::Timer
{
public:
    explicit RequestPump (ZorvekAmpPluginAudioProcessor& p) : owner (p) { startTimer (5); }
    ~RequestPump() override { stopTimer(); }

private:
    void timerCallback() override
    {
        if (owner.messageSideWork.exchange (false, std::memory_order_acq_rel))
            owner.dispatchPendingMidiActions();
    }
    ZorvekAmpPluginAudioProcessor& owner;
};

// Tells the host, on the message thread, that this instance's state changed: one notice a short
// while after the first change of a burst, covering every change made until then, so a knob drag
// does not flood the host (which may take each notice as an undo step or a save prompt).
class ZorvekAmpPluginAudioProcessor::HostNotice : private juce::Timer
{
public:
    explicit HostNotice (ZorvekAmpPluginAudioProcessor& p) : owner (p) {}
    ~HostNotice() override { stopTimer(); }

    // Message thread.
    void schedule()
    {
        pending.store (true, std::memory_order_release);
        if (! isTimerRunning())
            startTimer (kCoalesceMs);
    }

    // Any thread: the state that just replaced everything is the host's own, nothing to tell.
    void cancel() noexcept { pending.store (false, std::memory_order_release); }

private:
    static constexpr int kCoalesceMs = 200;

    void timerCallback() override
    {
        stopTimer();
        if (pending.exchange (false, std::memory_order_acq_rel))
            owner.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
    }

    ZorvekAmpPluginAudioProcessor& owner;
    std::atomic<bool> pending { false };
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
    // The shared stores exist before any audio runs, so the audio thread only ever reads them.
    PresetsManager::getInstance();
    MIDIConfig::getInstance();
    hostNotice = std::make_unique<HostNotice> (*this);
    requestPump = std::make_unique<RequestPump> (*this);
}

ZorvekAmpPluginAudioProcessor::~ZorvekAmpPluginAudioProcessor()
{
    requestPump.reset();
    hostNotice.reset();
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

void ZorvekAmpPluginAudioProcessor::setEditorFactory (EditorFactory factory) noexcept
{
    editorFactory.store (factory, std::memory_order_release);
}

bool ZorvekAmpPluginAudioProcessor::hasEditor() const
{
    return editorFactory.load (std::memory_order_acquire) != nullptr;
}

juce::AudioProcessorEditor* ZorvekAmpPluginAudioProcessor::createEditor()
{
    const auto factory = editorFactory.load (std::memory_order_acquire);
    return factory != nullptr ? factory (*this) : nullptr;
}

bool ZorvekAmpPluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    const auto in = layouts.getMainInputChannelSet();
    // Some VST3 hosts (Ardour 7.3 on a mono track) ask for a one-channel input yet go on passing
    // two channels, and the framework's wrapper then silences every output. Refused, the host
    // keeps the stereo input and plays the mono signal into its left side.
    if (wrapperType == wrapperType_VST3 && ! in.isDisabled() && in != juce::AudioChannelSet::stereo())
        return false;
    return in.size() <= out.size();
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
    stagesPrepared.store (true, std::memory_order_release);
}

void ZorvekAmpPluginAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const juce::ScopedNoDenormals noDenormals;
    inputMeterLevel.store (0.0f, std::memory_order_relaxed);
    outputMeterLevel.store (0.0f, std::memory_order_relaxed);

    const double rate = effectiveSampleRate (sampleRate);
    const int blockSize = std::max (1, maximumExpectedSamplesPerBlock);
    const HostPreparation wanted { rate, blockSize, chainChannelMode() };
    bool firstPreparation = false;
    {
        const juce::ScopedLock sl (stateLock);
        // Hosts re-activate a plug-in whose set-up has not changed, some on their audio thread
        // (Ardour 7.3 whenever a track's pin connections change): the chain already is what a
        // rebuild would make, so only its histories are cleared, as the rebuild's last step does.
        if (amp != nullptr && hostPreparation == wanted)
        {
            reset();
            return;
        }
        prepareStages (rate, blockSize);
        firstPreparation = (amp == nullptr);
        rebuildChain (rate, nullptr, firstPreparation, firstPreparation);
        hostPreparation = wanted;
    }
    releaseRetiredObjects();
    if (firstPreparation)
        loadFactoryPresetOnFirstPrepare();
    // Whatever ran before (another rate, another block size), playing starts from one state.
    reset();
}

void ZorvekAmpPluginAudioProcessor::reset()
{
    const juce::ScopedLock sl (getCallbackLock());
    // While suspended the message side may be bringing stages up to date: they are cleared
    // at the start of the next block instead, before it plays.
    if (isSuspended())
        clearPending.store (true, std::memory_order_release);
    else
        clearStages();
}

void ZorvekAmpPluginAudioProcessor::updateTailLength() noexcept
{
    const ChainState& rec = *getState();
    const auto knob = [&rec] (int i) { return rec.delayKnobs.contains (i) ? rec.delayKnobs[i] : 0.0f; };
    const double echoes = rec.delayBypass ? 0.0 : TapeDelay::tailSeconds (knob (0), knob (1), knob (2));
    const double reverb = rec.reverbBypass ? 0.0 : ReziriZuzezed::tailSeconds (rec.reverbMix);
    // The reverb rings on after the last echo it was fed: an upper bound, never a cut tail.
    tailLength.store (echoes + reverb, std::memory_order_relaxed);
}

void ZorvekAmpPluginAudioProcessor::clearStages() noexcept
{
    if (! stagesPrepared.load (std::memory_order_acquire))
        return;
    for (auto* m : { noiseGate.get(), pedal.get(), amp.get(), static_cast<IAudioProcessor*> (delay.get()),
                     static_cast<IAudioProcessor*> (reverb.get()), static_cast<IAudioProcessor*> (cabinet.get()) })
        if (m != nullptr)
            m->clearState();
    irLoader.clearState();
    const ChainState& rec = *getState();
    lastInputGainDb = rec.inputGainDb;
    lastOutputGainDb = rec.outputGainDb;
    inputMeterLevel.store (0.0f, std::memory_order_relaxed);
    outputMeterLevel.store (0.0f, std::memory_order_relaxed);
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

    // The user impulse response and the cabinet are decoded, converted and partitioned while the
    // old chain plays: processing stops only for the swaps.
    if (initialise)
        setDefaultImpulseResponse (rec);
    auto impulseResponse = rec.irSamples.getNumSamples() > 0 && isUsableImpulseResponse (rec.irSamples, rec.irSampleRate)
                               ? irLoader.prepareResponse (rec.irSamples, rec.irSampleRate, rec.irBitWidth)
                               : nullptr;
    std::unique_ptr<CabProcessor::Engine> cabinetEngine;
    if (rec.cabId != EffectID::userImpulseResponse)
        cabinetEngine = cabinet->buildEngine (rec.cabId);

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
    const bool impulseResponseLoaded = prepareLiveStages (*getState(), rate, mode, ! newAmp, initialise, impulseResponse, cabinetEngine);
    suspendProcessing (wasSuspended);
    updateTailLength();
    if (impulseResponseLoaded)
    {
        const ChainState& now = *getState();
        irDataLoaded (now.irSamples, now.irFileName, now.irSampleRate, now.irBitWidth);
    }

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

void ZorvekAmpPluginAudioProcessor::setDefaultImpulseResponse (ChainState& rec)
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

bool ZorvekAmpPluginAudioProcessor::prepareLiveStages (ChainState& rec, float rate, std::uint8_t mode, bool ampKept,
                                                       bool initialise, IRLoaderProcessor::PreparedResponse& impulseResponse,
                                                       std::unique_ptr<CabProcessor::Engine>& cabinetEngine)
{
    noiseGate->prepare (rate, nullptr, 3, 0, 0);
    noiseGate->setParameter (0, rec.noiseGateReduction);

    if (ampKept && amp != nullptr)
    {
        prepareWithKnobs (*amp, rate, mode, rec.ampKnobs);
        amp->setStateWord (bypassWord (rec.ampBypass));
    }

    const bool impulseResponseLoaded = irLoader.install (impulseResponse);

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
        cabinet->installEngine (cabinetEngine);
    cabinet->setStateWord (bypassWord (rec.cabBypass));
    return impulseResponseLoaded;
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
    // Changes made before the host restored its state are gone with it.
    hostNoticeRequested.store (false, std::memory_order_release);
    hostNotice->cancel();
    if (! isInsideAudioCallback())
        postToEditor (EditorCommand::refreshAllCommand, true);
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
    if (! isInsideAudioCallback() || isNonRealtime())
        postToEditor (EditorCommand::refreshAllCommand, true);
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

void ZorvekAmpPluginAudioProcessor::irDataLoaded (const juce::AudioBuffer<float>&, juce::String fileName, float, int)
{
    if (isInsideAudioCallback())
        return; // a non-realtime preset load; the editor refreshes everything on command 3
    auto* display = dynamic_cast<ImpulseResponseDisplay*> (getActiveEditor());
    if (display == nullptr || ! display->isShowingImpulseResponsePanel())
        return;
    irDisplayName = fileName;
    postToEditor (EditorCommand::refreshIRInfoCommand, false);
}

void ZorvekAmpPluginAudioProcessor::postToEditor (int command, bool underNotifyLock)
{
    auto* editor = getActiveEditor();
    if (editor == nullptr)
        return;
    if (underNotifyLock)
    {
        const juce::ScopedLock sl (editorNotifyLock);
        editor->postCommandMessage (command);
    }
    else
    {
        editor->postCommandMessage (command);
    }
}

//==============================================================================
void ZorvekAmpPluginAudioProcessor::markStateChanged()
{
    getState()->edited = true;
    postToEditor (EditorCommand::presetEditedCommand, true);
    notifyHostOfStateChange();
}

void ZorvekAmpPluginAudioProcessor::notifyHostOfStateChange()
{
    // Posting and timers allocate and lock: away from the message thread (the audio thread
    // included) only a flag is raised, which the message side's pump passes on.
    if (! isInsideAudioCallback() && juce::MessageManager::existsAndIsCurrentThread())
    {
        hostNotice->schedule();
        return;
    }
    hostNoticeRequested.store (true, std::memory_order_release);
    wakeMessageSide();
}

void ZorvekAmpPluginAudioProcessor::setInputGain (float dB)
{
    getState()->inputGainDb = dB;
    notifyHostOfStateChange();
}

void ZorvekAmpPluginAudioProcessor::setOutputGain (float dB, bool notifyEditor)
{
    getState()->outputGainDb = dB;
    notifyHostOfStateChange();
    if (! notifyEditor)
        return;
    if (isInsideAudioCallback())
    {
        // Posting allocates: the message side posts it a moment later.
        outputGainNotifyPending.store (true, std::memory_order_release);
        wakeMessageSide();
    }
    else
    {
        postToEditor (EditorCommand::refreshBottomBarCommand, false);
    }
}

void ZorvekAmpPluginAudioProcessor::setNoiseGateEnabled (bool on)
{
    getState()->noiseGateOn = on;
    notifyHostOfStateChange();
}

void ZorvekAmpPluginAudioProcessor::setNoiseGateReduction (float value)
{
    getState()->noiseGateReduction = value;
    noiseGate->setParameter (0, value);
    notifyHostOfStateChange();
}

namespace
{
// Stores a knob in the record and forwards it to the module when the module has that index.
void setKnob (KnobMap& knobs, IAudioProcessor* module, int index, float value)
{
    knobs.set (index, value);
    if (module != nullptr && juce::isPositiveAndBelow (index, module->getNumParameters()))
        module->setParameter (index, value);
}

void setBypass (IAudioProcessor* module, bool enabled)
{
    if (module != nullptr)
        module->setStateWord (bypassWord (! enabled));
}
}

void ZorvekAmpPluginAudioProcessor::setAmpParameter (int index, float value)
{
    setKnob (getState()->ampKnobs, amp.get(), index, value);
    markStateChanged();
}

void ZorvekAmpPluginAudioProcessor::setAmpEnabled (bool enabled)
{
    getState()->ampBypass = ! enabled;
    setBypass (amp.get(), enabled);
    markStateChanged();
}

void ZorvekAmpPluginAudioProcessor::setAmpChannel (int index)
{
    getState()->ampChannel = index;
    if (amp != nullptr && amp->isMultiChannel() && juce::isPositiveAndBelow (index, amp->getNumChannels()))
        amp->selectChannel (index);
    markStateChanged();
}

void ZorvekAmpPluginAudioProcessor::setCabParameter (int index, float value)
{
    setKnob (getState()->cabKnobs, cabinet.get(), index, value);
    markStateChanged();
}

void ZorvekAmpPluginAudioProcessor::setCabEnabled (bool enabled)
{
    getState()->cabBypass = ! enabled;
    irLoader.setEnabled (enabled);
    setBypass (cabinet.get(), enabled);
    markStateChanged();
}

void ZorvekAmpPluginAudioProcessor::setIRLoaderParameter (int index, float value)
{
    getState()->irLoaderKnobs.set (index, value);
    if (juce::isPositiveAndBelow (index, 3))
        irLoader.setParameter (index, value);
    markStateChanged();
}

void ZorvekAmpPluginAudioProcessor::setPedalParameter (int index, float value)
{
    setKnob (getState()->pedalKnobs, pedal.get(), index, value);
    markStateChanged();
}

void ZorvekAmpPluginAudioProcessor::setPedalEnabled (bool enabled)
{
    getState()->pedalBypass = ! enabled;
    setBypass (pedal.get(), enabled);
    markStateChanged();
}

void ZorvekAmpPluginAudioProcessor::setDelayParameter (int index, float value)
{
    setKnob (getState()->delayKnobs, delay.get(), index, value);
    updateTailLength();
    markStateChanged();
}

void ZorvekAmpPluginAudioProcessor::setDelayEnabled (bool enabled)
{
    getState()->delayBypass = ! enabled;
    setBypass (delay.get(), enabled);
    updateTailLength();
    markStateChanged();
}

void ZorvekAmpPluginAudioProcessor::setReverbMix (float value)
{
    getState()->reverbMix = value;
    if (reverb != nullptr)
        reverb->setParameter (0, value);
    updateTailLength();
    markStateChanged();
}

void ZorvekAmpPluginAudioProcessor::setReverbEnabled (bool enabled)
{
    getState()->reverbBypass = ! enabled;
    setBypass (reverb.get(), enabled);
    updateTailLength();
    markStateChanged();
}

void ZorvekAmpPluginAudioProcessor::resetAmpParameters()
{
    if (amp != nullptr)
        amp->resetToDefaults();
}

template <typename Swap>
void ZorvekAmpPluginAudioProcessor::whileSuspended (Swap&& swap)
{
    const bool wasSuspended = isSuspended();
    suspendProcessing (true);
    {
        const juce::ScopedLock sl (getCallbackLock());
        swap();
    }
    suspendProcessing (wasSuspended);
}

template <typename Module>
void ZorvekAmpPluginAudioProcessor::swapInWhileSuspended (std::unique_ptr<Module>& live, std::unique_ptr<Module>& fresh)
{
    whileSuspended ([&] { std::swap (live, fresh); });
    fresh.reset(); // the old module, outside the callback lock
}

void ZorvekAmpPluginAudioProcessor::setAmpModel (int id, const ChainState* source)
{
    {
        const juce::ScopedLock sl (stateLock);
        ChainState& rec = *getState();
        rec.ampId = id;
        rec.ampKnobs.clear();
        const float rate = static_cast<float> (effectiveSampleRate (getSampleRate()));
        const auto mode = chainChannelMode();

        // Built and prepared while the old amplifier keeps playing.
        std::unique_ptr<IAudioProcessor> fresh = std::make_unique<AudioProcessorDuplicator> (id);
        if (source != nullptr)
        {
            const int n = source->ampKnobs.size();
            for (int i = 0; i < n; ++i)
                rec.ampKnobs.set (i, source->ampKnobs.contains (i) ? source->ampKnobs[i] : 0.0f);
            prepareWithKnobs (*fresh, rate, mode, rec.ampKnobs);
            rec.ampBypass = source->ampBypass.get();
            if (fresh->isMultiChannel() && juce::isPositiveAndBelow (rec.ampChannel.get(), fresh->getNumChannels()))
                fresh->selectChannel (rec.ampChannel);
        }
        else
        {
            prepareWithDefaults (*fresh, rate, mode, rec.ampKnobs);
        }
        swapInWhileSuspended (amp, fresh);
        amp->setStateWord (bypassWord (rec.ampBypass));
    }
    markStateChanged();
}

void ZorvekAmpPluginAudioProcessor::setPedalModel (int id)
{
    {
        const juce::ScopedLock sl (stateLock);
        ChainState& rec = *getState();
        rec.pedalId = id;
        rec.pedalKnobs.clear();
        const float rate = static_cast<float> (effectiveSampleRate (getSampleRate()));
        std::unique_ptr<IAudioProcessor> fresh = std::make_unique<MonoAudioProcessorDuplicator> (id);
        const int n = fresh->getNumParameters();
        std::vector<float> defaults (static_cast<std::size_t> (std::max (n, 1)), 0.0f);
        for (int i = 0; i < n; ++i)
            defaults[static_cast<std::size_t> (i)] = fresh->getDefaultParameter (i);
        fresh->prepare (rate, defaults.data(), chainChannelMode(), 0, 0);
        for (int i = 0; i < n; ++i)
        {
            fresh->setParameter (i, defaults[static_cast<std::size_t> (i)]);
            rec.pedalKnobs.set (i, defaults[static_cast<std::size_t> (i)]);
        }
        swapInWhileSuspended (pedal, fresh);
        pedal->setStateWord (bypassWord (rec.pedalBypass));
    }
    markStateChanged();
}

void ZorvekAmpPluginAudioProcessor::setCabModel (int id)
{
    if (id != EffectID::userImpulseResponse)
    {
        const juce::ScopedLock sl (stateLock);
        // Decoded while the old cabinet plays; processing stops only for the swap.
        auto engine = cabinet->buildEngine (id);
        whileSuspended ([&] { cabinet->installEngine (engine); });
    }
    getState()->cabId = id;
    markStateChanged();
}

bool ZorvekAmpPluginAudioProcessor::loadImpulseResponseFile (const juce::String& path)
{
    // Read, decoded, converted and partitioned outside every lock while the old response plays;
    // only regular files are read (a FIFO would block its reader for ever).
    auto prepared = juce::File::isAbsolutePath (path) ? irLoader.prepareFile (juce::File (path)) : nullptr;
    bool ok = false;
    if (prepared != nullptr)
    {
        const juce::ScopedLock sl (stateLock);
        whileSuspended ([&] { ok = irLoader.install (prepared); });
        if (ok)
        {
            ChainState& rec = *getState();
            // Cut at either separator: names stored on one platform may be read on another.
            const int cut = std::max (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/'));
            rec.irFileName = path.substring (cut + 1);
            rec.irSampleRate = static_cast<float> (irLoader.getIRSampleRate());
            rec.irBitWidth = irLoader.getIRBitWidth();
            if (const auto* loaded = irLoader.getLoadedImpulseResponse())
                rec.irSamples.makeCopyOf (*loaded);
        }
    }
    prepared.reset(); // the replaced response, outside the locks
    if (ok)
        irLoader.notifyLoaded (juce::File (path).getFileName());
    markStateChanged();
    return ok;
}

//==============================================================================
void ZorvekAmpPluginAudioProcessor::handleMidiMessage (const juce::MidiMessageMetadata& event)
{
    // Only channel messages act; building a message of a longer system message would allocate.
    if (event.numBytes < 1 || event.numBytes > 3 || event.data[0] >= 0xF0)
        return;
    midiInputHandler.handleMessage (juce::MidiMessage (event.data, event.numBytes, 0.0));
}

namespace
{
constexpr std::int64_t packRequest (int baseId, int steps) noexcept
{
    return (static_cast<std::int64_t> (baseId) << 32) | static_cast<std::uint32_t> (steps);
}
int requestBase (std::int64_t r) noexcept { return static_cast<int> (r >> 32); }
int requestSteps (std::int64_t r) noexcept { return static_cast<int> (static_cast<std::uint32_t> (r & 0xffffffff)); }
}

void ZorvekAmpPluginAudioProcessor::requestPresetLoad (int presetId)
{
    if (presetId <= 0)
        return;
    if (isNonRealtime())
    {
        // An offline render waits for nothing: the preset plays from this block on.
        servePresetRequest (packRequest (presetId, 0));
        return;
    }
    pendingPresetRequest.store (packRequest (presetId, 0), std::memory_order_release);
    wakeMessageSide();
}

void ZorvekAmpPluginAudioProcessor::requestPresetStep (int steps)
{
    if (isNonRealtime())
    {
        servePresetRequest (packRequest (0, steps));
        return;
    }
    // Steps add up on whatever is still pending (a recall, or earlier steps).
    auto current = pendingPresetRequest.load (std::memory_order_relaxed);
    while (! pendingPresetRequest.compare_exchange_weak (current, packRequest (requestBase (current), requestSteps (current) + steps),
                                                         std::memory_order_acq_rel, std::memory_order_relaxed))
    {
    }
    wakeMessageSide();
}

void ZorvekAmpPluginAudioProcessor::dispatchPendingMidiActions()
{
    midiInputHandler.dispatchLearnResult();
    if (outputGainNotifyPending.exchange (false, std::memory_order_acq_rel))
        postToEditor (EditorCommand::refreshBottomBarCommand, false);
    if (const auto request = pendingPresetRequest.exchange (0, std::memory_order_acq_rel); request != 0)
        servePresetRequest (request);
    if (hostNoticeRequested.exchange (false, std::memory_order_acq_rel))
        hostNotice->schedule();
}

void ZorvekAmpPluginAudioProcessor::servePresetRequest (std::int64_t request)
{
    auto* store = PresetsManager::getInstanceWithoutCreating();
    if (store == nullptr)
        return;
    bool loaded = false;
    if (const int base = requestBase (request); base > 0)
        loaded = loadPresetFromStore (base);

    // Each step goes from the preset the previous one reached; no wrap-around at the ends.
    const int steps = requestSteps (request);
    int target = getState()->currentPresetIndex;
    bool moved = false;
    for (int i = 0; i < std::abs (steps); ++i)
    {
        const int neighbour = store->getNeighbourPresetId (target, steps > 0);
        if (neighbour <= 0)
            break;
        target = neighbour;
        moved = true;
    }
    if (moved)
        loaded = loadPresetFromStore (target) || loaded;
    if (loaded)
        notifyHostOfStateChange();
}

bool ZorvekAmpPluginAudioProcessor::loadPresetFromStore (int presetId)
{
    auto* store = PresetsManager::getInstanceWithoutCreating();
    if (store == nullptr || ! store->presetExists (presetId))
        return false;
    const auto content = store->getPresetContent (presetId);
    const auto xml = parseXmlUtf8 (content.toRawUTF8(), content.getNumBytesAsUTF8());
    if (xml == nullptr)
        return false;
    juce::MemoryBlock block;
    MidiInputHandler::xmlToBinaryState (*xml, block);
    return loadState (block.getData(), static_cast<int> (block.getSize()), presetId);
}

void ZorvekAmpPluginAudioProcessor::loadFactoryPresetOnFirstPrepare()
{
    loadPresetFromStore (1);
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

    if (clearPending.exchange (false, std::memory_order_acq_rel))
        clearStages();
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

    const bool monoInput = numIn == 1 || (numIn == 2 && isRightInputAbsent (buffer, n));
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
        const float* inR = buffer.getReadPointer (monoInput ? 0 : 1);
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

bool ZorvekAmpPluginAudioProcessor::isRightInputAbsent (const juce::AudioBuffer<float>& buffer, int n) noexcept
{
    // A plug-in host plays a mono track into the left input alone and feeds the right one exact
    // zeros (Ardour 7.3, whose mono input this plug-in must refuse). Processed as a stereo pair,
    // the guitar would come out of the left side only: such a block is played as a mono input,
    // to both outputs. A block silent on both sides keeps the last decision.
    if (wrapperType != wrapperType_VST3)
        return false;
    if (buffer.getMagnitude (1, 0, n) > 0.0f)
        rightInputSilent = false;
    else if (buffer.getMagnitude (0, 0, n) > 0.0f)
        rightInputSilent = true;
    return rightInputSilent;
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
