#pragma once

#include "ChainState.h"
#include "MidiInputHandler.h"
#include "../dsp/CabProcessor.h"
#include "../dsp/IAudioProcessor.h"
#include "../dsp/IRLoaderProcessor.h"
#include "../dsp/ReziriZuzezed.h"
#include "../dsp/TapeDelay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// What the processor asks of its editor beyond command messages: whether the impulse-response
// panel is showing (it is told about loaded impulse responses only then).
class ImpulseResponseDisplay
{
public:
    virtual ~ImpulseResponseDisplay() = default;
    virtual bool isShowingImpulseResponsePanel() const = 0;
};

// The command messages posted to an open editor.
namespace EditorCommand
{
    constexpr int refreshAllCommand = 3;
    constexpr int refreshBottomBarCommand = 4;
    constexpr int refreshIRInfoCommand = 5;
    constexpr int showUpdateCommand = 6;   // the editor's own, from its update check
    constexpr int presetEditedCommand = 7;
}

// The plug-in processor: owns the chain record and every module of the chain, runs the chain
// on the audio thread, and keeps its whole state in one host chunk.
//
// Threads: records and modules are replaced only on the message side, built before processing
// is suspended and deleted after it resumes. A replacement started inside the audio callback
// hands the old objects to the message thread instead of deleting them there.
class ZorvekAmpPluginAudioProcessor : public juce::AudioProcessor,
                                      public IRDataLoadListener
{
public:
    ZorvekAmpPluginAudioProcessor();
    ~ZorvekAmpPluginAudioProcessor() override;

    //==========================================================================
    const juce::String getName() const override { return "Quarvo Amp"; }
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    // Every stage to its defined state for the current record (any thread, the audio thread
    // included: clears in place under the callback lock, allocates nothing).
    void reset() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    // The editor lives in the GUI library, which this library does not link: the deliverables
    // install its factory before they create a processor. Without one there is no editor.
    using EditorFactory = juce::AudioProcessorEditor* (*) (ZorvekAmpPluginAudioProcessor&);
    static void setEditorFactory (EditorFactory factory) noexcept;
    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    // How long the delay's echoes (to -90 dB) and then the reverb ring on with the current settings.
    double getTailLengthSeconds() const override { return tailLength.load (std::memory_order_relaxed); }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==========================================================================
    // Loads a preset given as a state block, keeping this instance's gains and noise gate.
    // Returns false (and changes nothing) when the block cannot be read.
    bool loadState (const void* data, int sizeInBytes, int presetIndex);

    // The current record; valid on the message thread until the next state or preset load.
    ChainState* getState() const noexcept { return chainState.load (std::memory_order_acquire); }

    float getInputMeterLevel() const noexcept { return inputMeterLevel.load (std::memory_order_relaxed); }
    float getOutputMeterLevel() const noexcept { return outputMeterLevel.load (std::memory_order_relaxed); }
    const std::atomic<float>* getInputMeter() const noexcept { return &inputMeterLevel; }
    const std::atomic<float>* getOutputMeter() const noexcept { return &outputMeterLevel; }

    IRLoaderProcessor& getIRLoader() noexcept { return irLoader; }

    // The live modules (message thread; valid until the next rebuild). Null until the chain exists.
    const IAudioProcessor* getNoiseGateModule() const noexcept { return noiseGate.get(); }
    const IAudioProcessor* getPedalModule() const noexcept { return pedal.get(); }
    const IAudioProcessor* getAmpModule() const noexcept { return amp.get(); }
    const CabProcessor* getCabinetModule() const noexcept { return cabinet.get(); }
    const TapeDelay* getDelayModule() const noexcept { return delay.get(); }
    const ReziriZuzezed* getReverbModule() const noexcept { return reverb.get(); }

    void irDataLoaded (const juce::AudioBuffer<float>& impulseResponse, juce::String fileName,
                       float sampleRate, int bitWidth) override;

    //==========================================================================
    // Setters of the editor (message thread). Each writes the record and the live module; all but
    // the gains and the noise gate then mark the state edited.
    void setInputGain (float dB);
    void setOutputGain (float dB, bool notifyEditor); // also from the audio thread (MIDI)
    void setNoiseGateEnabled (bool on);
    void setNoiseGateReduction (float value);
    void setAmpParameter (int index, float value);
    void setAmpEnabled (bool enabled);
    void setAmpChannel (int index);
    void setCabParameter (int index, float value);
    void setCabEnabled (bool enabled);
    void setIRLoaderParameter (int index, float value);
    void setPedalParameter (int index, float value);
    void setPedalEnabled (bool enabled);
    void setDelayParameter (int index, float value);
    void setDelayEnabled (bool enabled);
    void setReverbMix (float value);
    void setReverbEnabled (bool enabled);
    void resetAmpParameters();

    // Model and file operations (message thread).
    void setAmpModel (int id, const ChainState* source);
    void setPedalModel (int id);
    void setCabModel (int id);
    bool loadImpulseResponseFile (const juce::String& path);
    void markStateChanged();
    // Tells the host that the state it keeps for this instance changed (a user's edit, a preset
    // recalled by the editor or by MIDI). Any thread; the host hears it on the message thread a
    // moment later, once for a burst of changes such as a knob drag.
    void notifyHostOfStateChange();
    std::unique_ptr<juce::XmlElement> createPresetXml() const { return getState()->createXml (true); }

    MidiInputHandler& getMidiInputHandler() noexcept { return midiInputHandler; }
    juce::String getIRDisplayName() const { return irDisplayName; }
    bool irChooserAtFactoryFolder = true;

    //==========================================================================
    // Preset recalls asked for by MIDI (audio thread, lock- and allocation-free): a preset id, or
    // a number of steps through the preset list. The message thread serves them a few
    // milliseconds later; a non-realtime render serves them at once, before the block's audio.
    void requestPresetLoad (int presetId);
    void requestPresetStep (int steps);
    // Lets the message side know that MIDI left work for it.
    void wakeMessageSide() noexcept { messageSideWork.store (true, std::memory_order_release); }
    // Serves pending MIDI work: preset recalls, editor notifications, a completed learn
    // (message thread; also run by a timer every few milliseconds).
    void dispatchPendingMidiActions();
    // Loads preset id from the preset store; false when it has no usable row.
    bool loadPresetFromStore (int presetId);

    // The rate the chain is built for when the host has not given one (rate 0, or a state set
    // before the first preparation).
    static constexpr double kProvisionalSampleRate = 44100.0;
    static constexpr int kProvisionalBlockSize = 512;

    // The linear factor of a gain in dB: 0 at -100 dB or below.
    static float gainFactor (float dB) noexcept;

    // Deletes the objects that replacements inside the audio callback handed over (message thread).
    void releaseRetiredObjects();

protected:
    // Every MIDI message of a block that passes the receive-channel filter (audio thread).
    virtual void handleMidiMessage (const juce::MidiMessageMetadata&);

    // The first preparation of an instance whose state nobody set: starts on factory preset 1.
    virtual void loadFactoryPresetOnFirstPrepare();

private:
    struct NewModules;
    class Retirement;
    class RequestPump;
    class HostNotice;

    void postToEditor (int command, bool underNotifyLock);
    void servePresetRequest (std::int64_t request);
    // Runs swap with processing suspended and the callback lock held (message side).
    template <typename Swap>
    void whileSuspended (Swap&& swap);
    template <typename Module>
    void swapInWhileSuspended (std::unique_ptr<Module>& live, std::unique_ptr<Module>& fresh);

    void handleIncomingMidi (const juce::MidiBuffer& midi);
    void prepareStages (double sampleRate, int blockSize);
    void clearStages() noexcept;
    void updateTailLength() noexcept;
    void rebuildChain (double sampleRate, std::unique_ptr<ChainState> newRecord, bool newAmp, bool initialise);
    bool prepareLiveStages (ChainState&, float rate, std::uint8_t mode, bool ampKept, bool initialise,
                            IRLoaderProcessor::PreparedResponse& impulseResponse,
                            std::unique_ptr<CabProcessor::Engine>& cabinetEngine);
    static void setDefaultImpulseResponse (ChainState&);
    bool isInsideAudioCallback() const noexcept;
    std::uint8_t chainChannelMode() const noexcept;
    double effectiveSampleRate (double requested) const noexcept;
    // Whether a two-channel input block is a mono signal on the left side alone (audio thread).
    bool isRightInputAbsent (const juce::AudioBuffer<float>& buffer, int n) noexcept;
    template <typename Sample>
    void bypassBlock (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi);

    //==========================================================================
    std::atomic<float> inputMeterLevel { 0.0f };
    std::atomic<float> outputMeterLevel { 0.0f };
    IRLoaderProcessor irLoader { this };
    std::atomic<ChainState*> chainState { nullptr };

    // Chain order: noise gate, pedal, amplifier, cabinet, delay, reverb.
    std::unique_ptr<IAudioProcessor> noiseGate;
    std::unique_ptr<IAudioProcessor> pedal;
    std::unique_ptr<IAudioProcessor> amp;
    std::unique_ptr<CabProcessor> cabinet;
    std::unique_ptr<TapeDelay> delay;
    std::unique_ptr<ReziriZuzezed> reverb;

    // Audio thread only.
    float lastInputGainDb = 0.0f;
    float lastOutputGainDb = 0.0f;
    // The host's right input carried exact zeros while the left one carried sound.
    bool rightInputSilent = false;

    // The thread inside this processor's audio callback, if any.
    std::atomic<std::thread::id> callbackThread {};

    // The largest block the stages were prepared for (0 until they were prepared at all).
    std::atomic<int> preparedBlockSize { 0 };
    std::atomic<bool> stagesPrepared { false };
    // What the host's last preparation built the chain for (rate 0: none yet). A host that
    // prepares again with the same rate, block size and outputs gets a reset instead of a rebuild.
    struct HostPreparation
    {
        double rate = 0.0;
        int blockSize = 0;
        std::uint8_t channelMode = 0;
        bool operator== (const HostPreparation& o) const noexcept
        {
            return rate == o.rate && blockSize == o.blockSize && channelMode == o.channelMode;
        }
    };
    HostPreparation hostPreparation; // guarded by stateLock
    // A host's reset that came while a swap held processing suspended.
    std::atomic<bool> clearPending { false };

    // Orders the message-side operations that replace or read whole records (host threads).
    juce::CriticalSection stateLock;
    juce::CriticalSection editorNotifyLock;
    std::unique_ptr<Retirement> retirement;

    MidiInputHandler midiInputHandler { *this };
    juce::String irDisplayName;
    // A MIDI preset request: base preset id in the high half (0: the current preset), signed
    // steps in the low half; 0 when none.
    std::atomic<std::int64_t> pendingPresetRequest { 0 };
    std::atomic<bool> outputGainNotifyPending { false };
    std::atomic<bool> messageSideWork { false };
    std::atomic<double> tailLength { 0.0 };
    std::unique_ptr<RequestPump> requestPump;
    // A host notice asked for away from the message thread (the pump passes it on).
    std::atomic<bool> hostNoticeRequested { false };
    std::unique_ptr<HostNotice> hostNotice;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorvekAmpPluginAudioProcessor)
};
