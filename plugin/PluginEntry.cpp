// The one creation function every deliverable calls.
#include "core/PluginProcessor.h"
#include "gui/ProcessorEditorFactory.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    installProcessorEditor();
    return new ZorvekAmpPluginAudioProcessor();
}
