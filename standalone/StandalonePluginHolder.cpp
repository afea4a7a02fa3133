#include "StandalonePluginHolder.h"
#include "SettingsComponent.h"

#include "core/PluginProcessor.h"
#include "gui/ProcessorEditorFactory.h"

namespace
{
const char* const filterStateKey = "filterState";
const char* const audioSetupKey = "audioSetup";
}

StandalonePluginHolder::StandalonePluginHolder (juce::PropertySet* settingsToUse,
                                                const juce::String& preferredDefaultDeviceName,
                                                const juce::Array<PluginInOuts>& channels)
    : settings (settingsToUse), channelConfiguration (channels)
{
    shouldMuteInput.addListener (&muteFollower);
    createPlugin();
    init (true, preferredDefaultDeviceName);
}

StandalonePluginHolder::~StandalonePluginHolder()
{
    deletePlugin();
    saveAudioDeviceState();
    deviceManager.removeMidiInputDeviceCallback ({}, &player);
    deviceManager.removeAudioCallback (this);
    shouldMuteInput.removeListener (&muteFollower);
}

void StandalonePluginHolder::createPlugin()
{
    installProcessorEditor();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    processor = std::make_unique<ZorvekAmpPluginAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    processor->disableNonMainBuses();
    processor->setRateAndBufferSizeDetails (44100.0, 512);
    processorHasPotentialFeedbackLoop = false;
}

void StandalonePluginHolder::deletePlugin()
{
    stopPlaying();
    processor = nullptr;
}

void StandalonePluginHolder::init (bool enableAudioInput, const juce::String& preferredDefaultDeviceName)
{
    deviceManager.addAudioCallback (this);
    deviceManager.addMidiInputDeviceCallback ({}, &player);
    reloadAudioDeviceState (enableAudioInput, preferredDefaultDeviceName);
    // The state is in place before the player first prepares the processor, so the first block
    // already plays the restored chain.
    reloadPluginState();
    startPlaying();
}

void StandalonePluginHolder::reloadAudioDeviceState (bool enableAudioInput,
                                                     const juce::String& preferredDefaultDeviceName)
{
    std::unique_ptr<juce::XmlElement> savedState;
    if (settings != nullptr)
        savedState = settings->getXmlValue (audioSetupKey);

    int ins = processor->getMainBusNumInputChannels();
    int outs = processor->getMainBusNumOutputChannels();
    if (! channelConfiguration.isEmpty())
    {
        ins = channelConfiguration.getReference (0).numIns;
        outs = channelConfiguration.getReference (0).numOuts;
    }

    // Without a usable device the manager stays closed; the user picks one in the dialog.
    deviceManager.initialise (enableAudioInput ? ins : 0, outs, savedState.get(), true,
                              preferredDefaultDeviceName, nullptr);

    // When no type has any device the manager settles on none, and the dialog would show an empty
    // type box and nothing else. With the first type chosen it shows that type's device boxes,
    // which say that no device is there. Not a choice of the user's, so nothing of it is saved.
    const auto& types = deviceManager.getAvailableDeviceTypes();
    if (deviceManager.getCurrentAudioDeviceType().isEmpty() && ! types.isEmpty())
        deviceManager.setCurrentAudioDeviceType (types.getFirst()->getTypeName(), false);
}

void StandalonePluginHolder::reloadPluginState()
{
    if (settings == nullptr)
        return;

    juce::MemoryBlock data;
    if (data.fromBase64Encoding (settings->getValue (filterStateKey)) && data.getSize() > 0)
        processor->setStateInformation (data.getData(), static_cast<int> (data.getSize()));
}

void StandalonePluginHolder::savePluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;

    juce::MemoryBlock data;
    processor->getStateInformation (data);
    settings->setValue (filterStateKey, data.toBase64Encoding());
}

void StandalonePluginHolder::saveAudioDeviceState()
{
    if (settings == nullptr)
        return;

    const auto xml = deviceManager.createStateXml();
    settings->setValue (audioSetupKey, xml.get());
}

void StandalonePluginHolder::startPlaying()
{
    player.setProcessor (processor.get());
}

void StandalonePluginHolder::stopPlaying()
{
    player.setProcessor (nullptr);
}

//==============================================================================
void StandalonePluginHolder::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs,
                                                               float* const* outputs, int numOutputs,
                                                               int numSamples,
                                                               const juce::AudioIODeviceCallbackContext& context)
{
    if (muteFollower.muted.load (std::memory_order_relaxed) && emptyBuffer.getNumChannels() >= numInputs
        && emptyBuffer.getNumSamples() >= numSamples)
    {
        emptyBuffer.clear();
        inputs = emptyBuffer.getArrayOfReadPointers();
    }

    player.audioDeviceIOCallbackWithContext (inputs, numInputs, outputs, numOutputs, numSamples, context);
}

void StandalonePluginHolder::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    emptyBuffer.setSize (device->getActiveInputChannels().countNumberOfSetBits(),
                         device->getCurrentBufferSizeSamples());
    emptyBuffer.clear();
    player.audioDeviceAboutToStart (device);
}

void StandalonePluginHolder::audioDeviceStopped()
{
    player.audioDeviceStopped();
    emptyBuffer.setSize (0, 0);
}

//==============================================================================
void StandalonePluginHolder::showAudioSettingsDialog()
{
    juce::DialogWindow::LaunchOptions options;

    auto* content = new SettingsComponent (*this, deviceManager);
    content->setSize (500, 350);
    options.content.setOwned (content);

    options.dialogTitle = TRANS ("Audio Settings");
    options.dialogBackgroundColour = juce::Colour (SettingsComponent::backgroundColour);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;

    // The dialog takes on its native title bar after its content, and the framework then lets the
    // content grow by the width of the frame it had until then; the content keeps its own size.
    if (auto* dialog = options.launchAsync())
    {
        dialog->setContentComponentSize (500, 350);
        dialog->centreAroundComponent (nullptr, dialog->getWidth(), dialog->getHeight());
    }
}
