// The one creation function every deliverable calls.
#include "core/PluginProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZorvekAmpPluginAudioProcessor();
}
