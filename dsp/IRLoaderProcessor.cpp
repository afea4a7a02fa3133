// Placeholder until the user impulse-response module lands: silent convolution, no filters.
#include "IRLoaderProcessor.h"

struct IRLoaderProcessor::Impl
{
    IRDataLoadListener* listener = nullptr;
    bool enabled = false;
    std::unique_ptr<juce::AudioBuffer<float>> loaded;
    int rate = 44100, bits = 24;
};

IRLoaderProcessor::IRLoaderProcessor (IRDataLoadListener* l) : impl (std::make_unique<Impl>()) { impl->listener = l; }
IRLoaderProcessor::~IRLoaderProcessor() = default;
void IRLoaderProcessor::setParameter (int, float) {}
void IRLoaderProcessor::setEnabled (bool e) { impl->enabled = e; }
bool IRLoaderProcessor::isEnabled() const noexcept { return impl->enabled; }
void IRLoaderProcessor::prepare (const juce::dsp::ProcessSpec&) {}
void IRLoaderProcessor::updateSampleRate (float, int) {}
bool IRLoaderProcessor::setImpulseResponse (const juce::AudioBuffer<float>& r, float sampleRate, int bitWidth)
{
    impl->loaded = std::make_unique<juce::AudioBuffer<float>> (r);
    impl->rate = static_cast<int> (sampleRate);
    impl->bits = bitWidth;
    return true;
}
bool IRLoaderProcessor::loadImpulseResponseFile (const juce::File&) { return false; }
void IRLoaderProcessor::convolve (const float*, const float*, float*, float*, int) noexcept {}
void IRLoaderProcessor::processFilters (const juce::dsp::ProcessContextReplacing<float>&) noexcept {}
const juce::AudioBuffer<float>* IRLoaderProcessor::getLoadedImpulseResponse() const noexcept { return impl->loaded.get(); }
int IRLoaderProcessor::getIRSampleRate() const noexcept { return impl->rate; }
int IRLoaderProcessor::getIRBitWidth() const noexcept { return impl->bits; }
