#include "ProcessorEditorFactory.h"
#include "ZorvekAmpPluginAudioProcessorEditor.h"

namespace
{
juce::AudioProcessorEditor* createZorvekEditor (ZorvekAmpPluginAudioProcessor& processor)
{
    return new ZorvekAmpPluginAudioProcessorEditor (processor);
}
}

void installProcessorEditor()
{
    ZorvekAmpPluginAudioProcessor::setEditorFactory (&createZorvekEditor);
}
